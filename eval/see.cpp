// eval/see.cpp: static exchange evaluation with x-ray discovery.
#include "eval/see.h"

#include <algorithm>

#include "core/attacks.h"
#include "core/psq.h"
#include "eval/eval_tables.h"

namespace varnok {

namespace {

constexpr int PROMOTION_GAIN = 900;  // a queen in place of the pawn, whatever the move names

// One gain per capture. Set-up admits at most 16 men a side, and neither the
// mover nor the man on the destination is ever chosen as a capturer, so at most
// 30 captures follow the first.
constexpr int MAX_GAINS = 32;

}  // namespace

int SEE(const board_t& b, move_t m) {
  const int to = move_to(m), from = move_from(m);
  const int mover = b.squares[from];
  const int target = b.squares[to];
  int a = piece_value[mover & 7];  // value of the man standing on `to`
  int c = 0;                       // value won by the first capture
  if (target != EMPTY) {
    c = piece_value[target & 7];
    if (a <= c) return 0;
  }

  const uint64_t pawns = b.piece_occ[PAWN];
  const uint64_t diagonal = b.piece_occ[BISHOP] | b.piece_occ[QUEEN];
  const uint64_t straight = b.piece_occ[ROOK] | b.piece_occ[QUEEN];
  const uint64_t kings = bit(b.k_sq[WHITE]) | bit(b.k_sq[BLACK]);
  uint64_t occ = (b.occ[WHITE] | b.occ[BLACK]) & ~bit(from);

  const bool is_pawn = (mover & 7) == PAWN;
  const bool promotion = is_pawn && move_promo(m) != 0;
  if (promotion) {
    c += PROMOTION_GAIN;
    a += PROMOTION_GAIN;
  } else if (is_pawn && to == b.ep) {
    c = piece_value[PAWN];
    occ &= ~bit(to ^ 8);  // the pawn taken en passant
  }

  // Attackers of both colours; the mover is no longer in occ, so sliders
  // behind it already count.
  uint64_t attackers = (_b_piece_area[PAWN][to] & pawns & b.occ[BLACK]) |
                       (_b_piece_area[8 + PAWN][to] & pawns & b.occ[WHITE]) |
                       (_b_piece_area[KNIGHT][to] & b.piece_occ[KNIGHT]) | (_b_piece_area[KING][to] & kings) |
                       (bishop_attacks(to, occ) & diagonal) | (rook_attacks(to, occ) & straight);
  attackers &= occ;

  int side = (mover >> 3) ^ 1;
  if (!(attackers & b.occ[side])) return c;

  int gain[MAX_GAINS];
  gain[0] = c;
  int value = a;
  int d = 1;
  for (;;) {
    gain[d] = value - gain[d - 1];

    // The least valuable attacker of `side`, lowest square first.
    const uint64_t mine = attackers & b.occ[side];
    int type = PAWN;
    uint64_t set = 0;
    for (; type < KING; ++type)
      if ((set = mine & b.piece_occ[type])) break;
    if (type == KING) set = mine & kings;
    value = piece_value[type];
    occ &= ~bit(lsb(set));

    // Men lined up behind the capturer join in.
    if (type == PAWN || type == BISHOP || type == QUEEN) attackers |= bishop_attacks(to, occ) & diagonal;
    if (type == ROOK || type == QUEEN) attackers |= rook_attacks(to, occ) & straight;
    attackers &= occ;

    // A pawn recapturing on the promotion square promotes as well.
    if (type == PAWN && promotion) {
      value += PROMOTION_GAIN;
      gain[d] += PROMOTION_GAIN;
    }

    if (!attackers) break;
    side ^= 1;
    if (!(attackers & b.occ[side])) break;
    ++d;
  }

  while (--d >= 0) gain[d] = std::min(gain[d], -gain[d + 1]);
  return gain[0];
}

}  // namespace varnok
