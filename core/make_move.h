// core/make_move.h: playing a move on a position record (copy-make).
#pragma once
#include "core/board.h"

namespace varnok {

// Push a copy of the current state and play `m` on it, updating the mailbox,
// bitboards, rights, ep, counters, phase, piece-square sums and both keys, then
// set_pins_and_checks. `m` must be legal in the current state.
void make_move(position_t& pos, move_t m);

// make_move when the caller already has key_after_move(*pos.board, pos.hash_key, m).
void make_move(position_t& pos, move_t m, uint64_t key);

// make_move for counting move paths (perft): the same board, pins and check,
// but the keys, the key history, the piece-square sums and the node count stay
// stale. Undone by take_back_board, never by take_back.
void make_move_board_only(position_t& pos, move_t m);

// Push a copy of the current state with the other side to move: no en-passant
// square, no last move, the keys updated, no node counted. Undone by take_back.
void make_null_move(position_t& pos);

// The position key after `m` in state b whose key is `key`: what make_move will
// compute, known before the move is made (to start loading the child's table
// entry early).
uint64_t key_after_move(const board_t& b, uint64_t key, move_t m);

// The pawn key after `m` in state b, likewise known before the move is made:
// only pawn and king moves and captures of pawns change it.
uint64_t pawn_key_after_move(const board_t& b, move_t m);

}  // namespace varnok
