// core/movegen.h: pseudo-legal move generators. Each writes from list[0] on and
// stores the number written in *count; callers give room for MAX_MOVES entries.
#pragma once
#include "core/board.h"

namespace varnok {

// Generated promotions carry (type - 16) in bits 16-31 so that they sort after
// every other generated move, queen first.
constexpr move_t promotion_entry(int from, int to, int type) {
  return static_cast<move_t>((static_cast<uint32_t>(type - 16) << 16) | (type << 13) | (from << 6) | to);
}

// Captures (en passant included) and promotions; with all_promotions == 0 only
// the queen promotion is written.
void material_moves(const board_t& b, move_t* list, int* count, int all_promotions);

// Castling, king moves, non-promoting pushes, and piece moves to empty squares.
void quiet_moves(const board_t& b, move_t* list, int* count);

// In check: king moves, and against a single checker its captures and blocks.
void check_evasion_moves(const board_t& b, move_t* list, int* count);

// Every pseudo-legal move of b, in generator order (evasions in check, else
// material moves with all promotions followed by quiet moves); returns the
// count. For set-up, tests and tools; the searches generate in stages instead.
int pseudo_legal_moves(const board_t& b, move_t* list);

// The legal ones of those, in the same order; returns the count.
int legal_moves(const board_t& b, move_t* list);

}  // namespace varnok
