// core/movegen.h: pseudo-legal move generators. Each writes from list[0] on and
// stores the number written in *count; callers give room for MAX_MOVES entries.
// Promotions carry (type - 16) as their ordering score, so that they sort after
// every other generated move, queen first (core/pawn_sets.h writes the entries).
#pragma once
#include "core/board.h"

namespace varnok {

// Captures (en passant included) and promotions; with all_promotions false only
// the queen promotion is written.
void material_moves(const board_t& b, move_t* list, int* count, bool all_promotions);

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
