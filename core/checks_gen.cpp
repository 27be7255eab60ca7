/*
 * Lists captures, promotions and quiet checks for the side to move. Checking squares are found by
 * looking outwards from the enemy king, then intersected with each man's reach. Men whose
 * departure uncovers a slider form a group of their own, and the last stage skips them. Pins and
 * attacked squares are not consulted, so the moves are pseudo-legal.
 */
#include "core/checks_gen.h"

#include "core/attacks.h"
#include "core/pawn_sets.h"

namespace varnok {

namespace {

template <int c>
move_t* checks_and_material(const board_t& b, move_t* out) {
  const uint64_t own = b.occ[c], enemy = b.occ[c ^ 1], all = own | enemy, empty = ~all;
  const uint64_t* po = b.piece_occ;
  const int e = b.k_sq[c ^ 1], k = b.k_sq[c];

  // Squares from which a man of ours gives check with the current occupancy.
  const uint64_t diag_checks = bishop_attacks(e, all), straight_checks = rook_attacks(e, all);
  const uint64_t knight_checks = _b_piece_area[KNIGHT][e];
  // Seen in reverse: our pawn attacks e from the squares an enemy pawn on e would attack. With
  // White to move and the black king on e8, these are d7 and f7.
  const uint64_t pawn_checks = _b_piece_area[8 * (c ^ 1)][e];

  // Discoverers: our sliders that see the enemy king through exactly one man of ours.
  // Candidates: our men standing between a discoverer and the king.
  uint64_t discoverers =
      (own & (po[BISHOP] | po[QUEEN]) & bishop_attacks(e, all & ~(own & diag_checks)) & ~diag_checks) |
      (own & (po[ROOK] | po[QUEEN]) & rook_attacks(e, all & ~(own & straight_checks)) & ~straight_checks);
  // With our rook on e1, knight on e4 and their king on e8, the king's ray stops at e4; lifting
  // the knight lets it reach e1. The line e2 to e7, cut down to our own men, leaves e4.
  uint64_t candidates = 0;
  while (discoverers) candidates |= _b_line[e][pop_lsb(discoverers)];
  candidates &= own;

  // 1. Queens, candidates or not: captures and direct checks.
  for (uint64_t p = own & po[QUEEN]; p;) {
    int s = pop_lsb(p);
    // Attack sets include the first man hit, even our own, so checking squares are limited to
    // empty ones.
    out = add_moves(out, s, queen_attacks(s, all) & (((diag_checks | straight_checks) & empty) | enemy));
  }

  // 2. Candidates: any move off the line uncovers a check.
  if (candidates) {
    for (uint64_t p = candidates & po[KNIGHT]; p;) {
      int s = pop_lsb(p);
      // A knight move cannot stay on the line, so no line mask is needed.
      out = add_moves(out, s, _b_piece_area[KNIGHT][s] & ~own);
    }
    const uint64_t capture_targets = enemy | (b.ep != NO_SQ ? bit(b.ep) : 0);
    for (uint64_t p = candidates & po[PAWN]; p;) {
      int s = pop_lsb(p);
      // A push onto these squares still blocks the slider: with a rook on e1, pawn on e4 and king
      // on e8, e5 is dropped. Captures are kept regardless.
      const uint64_t keep_line = _b_line[e][s];
      const uint64_t captures = _b_piece_area[8 * c][s] & capture_targets;
      out = add_moves(out, s, captures & ~promotion_row<c>());
      for (uint64_t t = captures & promotion_row<c>(); t;) out = add_promotions(out, s, pop_lsb(t), true);
      const uint64_t single = push<c>(bit(s)) & empty;
      out = add_moves(out, s, single & ~PROMOTION_ROWS & ~keep_line);
      out = add_moves(out, s, push<c>(single) & empty & double_push_row<c>() & ~keep_line);
      for (uint64_t t = single & promotion_row<c>() & ~keep_line; t;) out = add_promotions(out, s, pop_lsb(t), true);
    }
    if (candidates & bit(k)) out = add_moves(out, k, _b_piece_area[KING][k] & ~own & ~_b_line[e][k]);
    for (uint64_t p = candidates & po[BISHOP]; p;) {
      int s = pop_lsb(p);
      out = add_moves(out, s, bishop_attacks(s, all) & ~own & ~_b_line[e][s]);
    }
    for (uint64_t p = candidates & po[ROOK]; p;) {
      int s = pop_lsb(p);
      out = add_moves(out, s, rook_attacks(s, all) & ~own & ~_b_line[e][s]);
    }
    for (uint64_t p = candidates & po[QUEEN]; p;) {
      int s = pop_lsb(p);
      out = add_moves(out, s, queen_attacks(s, all) & ~own & ~_b_line[e][s]);
    }
  }

  // 3. The other men: captures and direct checks.
  if (!(candidates & bit(k))) out = add_moves(out, k, enemy & _b_piece_area[KING][k]);

  // Candidates already had their captures and pushes listed above; keeping them here would list
  // moves twice.
  const uint64_t pawns = own & po[PAWN] & ~candidates;
  out = pawn_captures<c>(pawns, enemy | (b.ep != NO_SQ ? bit(b.ep) : 0), out, true);
  // Not yet filtered for checks, because double pushes build on it: against a king on e5, d2-d3
  // gives no check but d2-d4 does.
  const uint64_t single = push<c>(pawns) & empty;
  for (uint64_t t = single & pawn_checks & ~PROMOTION_ROWS; t;) {
    int to = pop_lsb(t);
    *out++ = make_move_code(behind<c>(to), to);
  }
  for (uint64_t t = push<c>(single) & empty & double_push_row<c>() & pawn_checks; t;) {
    int to = pop_lsb(t);
    *out++ = make_move_code(behind<c>(behind<c>(to)), to);
  }
  for (uint64_t t = single & promotion_row<c>(); t;) {
    int to = pop_lsb(t);
    out = add_promotions(out, behind<c>(to), to, true);
  }

  for (uint64_t p = own & po[KNIGHT] & ~candidates; p;) {
    int s = pop_lsb(p);
    out = add_moves(out, s, _b_piece_area[KNIGHT][s] & ((knight_checks & empty) | enemy));
  }
  for (uint64_t p = own & po[BISHOP] & ~candidates; p;) {
    int s = pop_lsb(p);
    out = add_moves(out, s, bishop_attacks(s, all) & ((diag_checks & empty) | enemy));
  }
  for (uint64_t p = own & po[ROOK] & ~candidates; p;) {
    int s = pop_lsb(p);
    out = add_moves(out, s, rook_attacks(s, all) & ((straight_checks & empty) | enemy));
  }
  return out;
}

}  // namespace

void checks_and_material_moves(const board_t& b, move_t* list, int* count) {
  if (b.in_check) return;
  move_t* end = b.side == WHITE ? checks_and_material<WHITE>(b, list) : checks_and_material<BLACK>(b, list);
  *count = static_cast<int>(end - list);
}

}  // namespace varnok
