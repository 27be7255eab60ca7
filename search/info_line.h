// search/info_line.h: the progress line the main search thread prints after
// each iteration and at the end of its search, and the score text in it.
#pragma once

namespace varnok {

// Score text of the info line: "cp N", or "mate N" (N moves, negative when
// the side to move is mated).
void score_text(int score, char* out, int size);

// Print one info line: depth, score, the nodes of all thread records, time,
// speed and the principal variation (main search thread only).
void uci_info();

}  // namespace varnok
