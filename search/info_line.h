// search/info_line.h: the progress lines the main search thread prints: the
// info line of a root line after each iteration and at the end of its search,
// the score text in it, and the root move being searched.
#pragma once
#include "core/board.h"

namespace varnok {

struct root_line_t;

// Score text of the info line: "cp N", or "mate N" (N moves, negative when
// the side to move is mated).
void score_text(int score, char* out, int size);

// Print the info line of `line`, played from the current state of pos (the
// moves are written in the notation of the search settings; pos is left as it
// was), with the nodes of all thread records, the time and speed. multipv 0 prints the plain line
//   info depth D score S nodes N time T nps R pv M1 M2 ... (a blank at the end)
// multipv K (1 and up) the extended one
//   info depth D seldepth SD multipv K score S nodes N time T nps R hashfull H pv M1 M2 ...
void uci_info(position_t& pos, const root_line_t& line, int multipv);

// Once the search has run CURRMOVE_AFTER_MS: "info currmove M currmovenumber N"
// for the root move of b the main search thread is about to search.
constexpr int CURRMOVE_AFTER_MS = 1000;
void report_current_move(const board_t& b, move_t m, int number);

}  // namespace varnok
