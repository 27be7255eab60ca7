#include "core/legality.h"

#include "core/attacks.h"
#include "core/castling.h"

namespace varnok {

bool square_attacked(const board_t& b, int s, uint64_t occ, uint64_t enemy) {
  const uint64_t* po = b.piece_occ;
  return (po[PAWN] & enemy & _b_piece_area[8 * b.side][s]) || (po[KNIGHT] & enemy & _b_piece_area[KNIGHT][s]) ||
         (_b_piece_area[KING][s] & bit(b.k_sq[b.side ^ 1])) ||
         (bishop_attacks(s, occ) & (po[BISHOP] | po[QUEEN]) & enemy) ||
         (rook_attacks(s, occ) & (po[ROOK] | po[QUEEN]) & enemy);
}

void set_pins_and_checks(board_t& b) {
  const int k = b.k_sq[b.side];
  if (k == NO_SQ) return;
  const uint64_t own = b.occ[b.side], enemy = b.occ[b.side ^ 1], all = own | enemy;
  const uint64_t* po = b.piece_occ;
  const uint64_t enemy_diag = enemy & (po[BISHOP] | po[QUEEN]);
  const uint64_t enemy_straight = enemy & (po[ROOK] | po[QUEEN]);

  bool check = (po[PAWN] & enemy & _b_piece_area[8 * b.side][k]) || (po[KNIGHT] & enemy & _b_piece_area[KNIGHT][k]) ||
               (_b_piece_area[KING][k] & bit(b.k_sq[b.side ^ 1]));

  // Per direction, only when an enemy slider of that kind stands on one of the
  // king's lines at all: the attack set gives the check, and the x-ray (what
  // becomes visible once the first own man on each ray is lifted) the pinners.
  uint64_t pinners = 0;
  if (enemy_diag & _b_piece_area[BISHOP][k]) {
    const uint64_t diag = bishop_attacks(k, all);
    check = check || (diag & enemy_diag);
    pinners |= enemy_diag & bishop_attacks(k, all & ~(own & diag)) & ~diag;
  }
  if (enemy_straight & _b_piece_area[ROOK][k]) {
    const uint64_t straight = rook_attacks(k, all);
    check = check || (straight & enemy_straight);
    pinners |= enemy_straight & rook_attacks(k, all & ~(own & straight)) & ~straight;
  }
  uint64_t between = 0;
  while (pinners) between |= _b_line[k][pop_lsb(pinners)];
  b.pinned = own & between;
  b.in_check = check;
}

bool king_step_safe(const board_t& b, int from, int to) {
  const uint64_t own = b.occ[b.side], enemy = b.occ[b.side ^ 1];
  // Lift the king so that a checking slider's ray passes through its origin.
  const uint64_t enemy_left = enemy & ~bit(to);
  return !square_attacked(b, to, ((own & ~bit(from)) | bit(to)) | enemy_left, enemy_left);
}

bool legal_move(const board_t& b, move_t m) {
  const int k = b.k_sq[b.side];
  if (k == NO_SQ) return false;
  const int to = move_to(m), from = move_from(m);
  const uint64_t own = b.occ[b.side], enemy = b.occ[b.side ^ 1];

  if ((b.squares[from] & 7) == KING)
    return castles(b, from, to) ? castling_legal(b, from, to) : king_step_safe(b, from, to);

  const bool en_passant = to == b.ep && (b.squares[from] & 7) == PAWN;
  if (b.in_check || en_passant) {
    const int victim = en_passant ? to ^ 8 : to;
    const uint64_t enemy_left = enemy & ~bit(victim);
    return !square_attacked(b, k, ((own & ~bit(from)) | bit(to)) | enemy_left, enemy_left);
  }
  if (!(b.pinned & bit(from))) return true;
  // A pinned man may only move along the line through its king.
  return (_b_line[k][to] & bit(from)) || (_b_line[k][from] & bit(to));
}

bool is_pseudo_legal(const board_t& b, move_t m) {
  const int to = move_to(m), from = move_from(m);
  const int p = b.squares[from], q = b.squares[to];
  if (p == EMPTY || (p >> 3) != b.side) return false;
  // An own man on the destination: only the king taking its own rook (castling).
  if (q != EMPTY && (q >> 3) == (p >> 3)) return (p & 7) == KING && castling_pseudo_legal(b, from, to);
  const uint64_t all = b.occ[0] | b.occ[1];

  switch (p & 7) {
    case PAWN: {
      const int row = row_of(to);
      if (move_promo(m) == 0 && (row == 0 || row == 7)) return false;
      if (b.side == WHITE) {
        if (to == from - 8 && q == EMPTY) return true;
        if (to == from - 16 && row == 4 && b.squares[from - 8] == EMPTY && q == EMPTY) return true;
      } else {
        if (to == from + 8 && q == EMPTY) return true;
        if (to == from + 16 && row == 3 && b.squares[from + 8] == EMPTY && q == EMPTY) return true;
      }
      if (_b_piece_area[8 * b.side][from] & bit(to)) return q != EMPTY || to == b.ep;
      return false;
    }
    case KNIGHT: return (_b_piece_area[KNIGHT][from] & bit(to)) != 0;
    case BISHOP:
    case ROOK:
    case QUEEN: return (_b_piece_area[p & 7][from] & bit(to)) && !(_b_line[from][to] & all);
    default:  // king: a step, or the word of a castling it may make
      if (_b_piece_area[KING][from] & bit(to)) return true;
      return castles(b, from, to) && castling_pseudo_legal(b, from, to);
  }
}

}  // namespace varnok
