// core/pawn_sets.h: set-wise pawn geometry and the list writers
// shared by the move generators and perft (internal to core).
#pragma once
#include "core/attacks.h"
#include "core/board.h"

namespace varnok {

constexpr uint64_t PROMOTION_ROWS = row_squares(0) | row_squares(7);

template <int c>
constexpr int behind(int to) {
  return c == WHITE ? to + 8 : to - 8;
}
template <int c>
constexpr uint64_t promotion_row() {
  return c == WHITE ? row_squares(0) : row_squares(7);
}

// A generated promotion: (type - 16) as its ordering score, so that it sorts
// after every other generated move, queen first.
constexpr move_t promotion_entry(int from, int to, int type) {
  return static_cast<move_t>((static_cast<uint32_t>(type - 16) << 16) | (type << 13) | (from << 6) | to);
}

inline move_t* add_promotions(move_t* out, int from, int to, bool all) {
  *out++ = promotion_entry(from, to, QUEEN);
  if (all) {
    *out++ = promotion_entry(from, to, ROOK);
    *out++ = promotion_entry(from, to, BISHOP);
    *out++ = promotion_entry(from, to, KNIGHT);
  }
  return out;
}

inline move_t* add_moves(move_t* out, int from, uint64_t targets) {
  while (targets) *out++ = make_move_code(from, pop_lsb(targets));
  return out;
}

// Captures of `pawns` (of colour c) onto `targets`, by destination then origin; the promotion row
// gets promotion entries after every other capture.
template <int c>
move_t* pawn_captures(uint64_t pawns, uint64_t targets, move_t* out, bool all_promotions) {
  targets &= pawn_attack_set<c>(pawns);
  for (uint64_t t = targets & ~promotion_row<c>(); t;) {
    int to = pop_lsb(t);
    for (uint64_t from = pawns & _b_piece_area[8 * (c ^ 1)][to]; from;) *out++ = make_move_code(pop_lsb(from), to);
  }
  for (uint64_t t = targets & promotion_row<c>(); t;) {
    int to = pop_lsb(t);
    for (uint64_t from = pawns & _b_piece_area[8 * (c ^ 1)][to]; from;)
      out = add_promotions(out, pop_lsb(from), to, all_promotions);
  }
  return out;
}

}  // namespace varnok
