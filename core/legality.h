// core/legality.h: check and pin detection, the legality test for generated
// moves and the pseudo-legality test for moves from elsewhere (table, killers).
#pragma once
#include "core/board.h"

namespace varnok {

// Fill in_check and pinned for the side to move.
void set_pins_and_checks(board_t& b);

// Is square s attacked by the side not to move, with occupancy occ and the
// enemy men `enemy` taken as still present?
bool square_attacked(const board_t& b, int s, uint64_t occ, uint64_t enemy);

// The pseudo-legal move leaves the own king safe.
bool legal_move(const board_t& b, move_t m);

// The king of the side to move, stepping from `from` to `to` (an empty square
// or an enemy man), is not attacked there; the last test of legal_move for any
// king move.
bool king_step_safe(const board_t& b, int from, int to);

// m is pseudo-legal in b (any move word is accepted as input).
bool is_pseudo_legal(const board_t& b, move_t m);

// A move word from elsewhere (the table, a stored line) names a move that is
// legal in b: not "no move", pseudo-legal, and leaving the own king safe.
inline bool playable_move(const board_t& b, move_t m) {
  return (m & MOVE_MASK) && is_pseudo_legal(b, m) && legal_move(b, m);
}

}  // namespace varnok
