// search/mate_line.h: mate lines shown whole. The principal variation of a
// mate score often ends before the mate (at the iteration's depth, where the
// quiescence search keeps no line); the table usually still holds the moves
// that lead on to it.
#pragma once
#include "core/board.h"

namespace varnok {

// When `score` is a mate score and `moves` (ended by 0, played from the current
// position of pos) is shorter than the mate, continue it with the table's moves
// up to the mate, as far as the entries go: each move must be legal where it is
// played, and no position of the continuation may repeat or be a draw. pos is
// left as it was, its node count included; the table is only read.
void complete_mate_line(position_t& pos, move_t* moves, int score);

}  // namespace varnok
