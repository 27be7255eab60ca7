/*
 * Generates pseudo-legal moves from bitboards: sets of target squares are popped bit by bit into
 * move words, appended at an end pointer that each step hands to the next. Outside check, material
 * and quiet moves split the work without overlap; in check, one evasion generator replaces both.
 * The public wrappers pick the colour's template instance and turn the end pointer into a count.
 * King steps into attack and moves of pinned men stay in the lists until legal_moves filters them
 * through legal_move.
 */
#include "core/movegen.h"

#include "core/attacks.h"
#include "core/castling.h"
#include "core/legality.h"
#include "core/pawn_sets.h"

namespace varnok {

namespace {

// The en-passant square is empty, so the enemy men alone would miss it. For pawn captures only:
// other pieces would list a quiet move there as a capture.
inline uint64_t capture_targets(const board_t& b, int us) {
  uint64_t t = b.occ[us ^ 1];
  if (b.ep != NO_SQ) t |= bit(b.ep);
  return t;
}

// Knights, bishops, rooks and queens of the side to move onto `targets`.
inline move_t* piece_moves(const board_t& b, uint64_t targets, move_t* out) {
  const uint64_t own = b.occ[b.side], all = b.occ[0] | b.occ[1];
  for (uint64_t p = own & b.piece_occ[KNIGHT]; p;) {
    int s = pop_lsb(p);
    out = add_moves(out, s, _b_piece_area[KNIGHT][s] & targets);
  }
  for (uint64_t p = own & b.piece_occ[BISHOP]; p;) {
    int s = pop_lsb(p);
    out = add_moves(out, s, bishop_attacks(s, all) & targets);
  }
  for (uint64_t p = own & b.piece_occ[ROOK]; p;) {
    int s = pop_lsb(p);
    out = add_moves(out, s, rook_attacks(s, all) & targets);
  }
  for (uint64_t p = own & b.piece_occ[QUEEN]; p;) {
    int s = pop_lsb(p);
    out = add_moves(out, s, queen_attacks(s, all) & targets);
  }
  return out;
}

template <int c>
move_t* material(const board_t& b, move_t* out, bool all_promotions) {
  const uint64_t enemy = b.occ[c ^ 1], all = b.occ[0] | b.occ[1];
  const int k = b.k_sq[c];
  out = add_moves(out, k, enemy & _b_piece_area[KING][k]);
  out = pawn_captures<c>(b.occ[c] & b.piece_occ[PAWN], capture_targets(b, c), out, all_promotions);
  out = piece_moves(b, enemy, out);
  const uint64_t pawns = b.occ[c] & b.piece_occ[PAWN];
  // Promotions by a plain push belong here although they take nothing; quiet leaves these rows
  // out, so none is listed twice.
  for (uint64_t t = push<c>(pawns) & ~all & promotion_row<c>(); t;) {
    int to = pop_lsb(t);
    out = add_promotions(out, behind<c>(to), to, all_promotions);
  }
  return out;
}

template <int c>
move_t* quiet(const board_t& b, move_t* out) {
  const uint64_t all = b.occ[0] | b.occ[1], empty = ~all;
  out = castling_moves(b, out);
  const int k = b.k_sq[c];
  out = add_moves(out, k, _b_piece_area[KING][k] & empty);

  const uint64_t pawns = b.occ[c] & b.piece_occ[PAWN];
  const uint64_t single = push<c>(pawns) & empty;
  for (uint64_t t = single & ~PROMOTION_ROWS; t;) {
    int to = pop_lsb(t);
    *out++ = make_move_code(behind<c>(to), to);
  }
  // Starting from `single` ensures that the square passed over is empty too. For White to e4 (36),
  // behind gives 44, then the origin 52 (e2).
  for (uint64_t t = push<c>(single) & empty & double_push_row<c>(); t;) {
    int to = pop_lsb(t);
    *out++ = make_move_code(behind<c>(behind<c>(to)), to);
  }
  return piece_moves(b, empty, out);
}

template <int c>
move_t* evasions(const board_t& b, move_t* out) {
  const uint64_t own = b.occ[c], enemy = b.occ[c ^ 1], all = own | enemy;
  const uint64_t* po = b.piece_occ;
  const int k = b.k_sq[c];
  out = add_moves(out, k, _b_piece_area[KING][k] & ~own);

  // Looks outward from the king with each piece's own attack pattern: an enemy man of that kind
  // standing on a square so reached gives check. The pawn pattern is that of the king's own
  // colour, since pawn attacks mirror each other.
  const uint64_t checkers =
      enemy & ((po[PAWN] & _b_piece_area[8 * c][k]) | (bishop_attacks(k, all) & (po[BISHOP] | po[QUEEN])) |
               (rook_attacks(k, all) & (po[ROOK] | po[QUEEN])) | (po[KNIGHT] & _b_piece_area[KNIGHT][k]));
  // Against two checkers no single capture or block answers both, so the king moves already
  // written are all there is.
  if (popcount(checkers) != 1) return out;

  const int checker = lsb(checkers);
  const uint64_t target = checkers | _b_line[checker][k];

  // An en-passant capture can remove a checking pawn that does not stand on the destination, so
  // that square is added whether or not it lies in `target`; legal_move settles whether the check
  // is really met.
  uint64_t captures = checkers;
  if (b.ep != NO_SQ) captures |= bit(b.ep);
  out = pawn_captures<c>(own & po[PAWN], captures, out, true);

  const uint64_t pawns = own & po[PAWN];
  const uint64_t single = push<c>(pawns) & ~all;
  for (uint64_t t = single & target & promotion_row<c>(); t;) {
    int to = pop_lsb(t);
    out = add_promotions(out, behind<c>(to), to, true);
  }
  for (uint64_t t = single & target & ~PROMOTION_ROWS; t;) {
    int to = pop_lsb(t);
    *out++ = make_move_code(behind<c>(to), to);
  }
  // `target` is applied only to the landing square: the first step need not block the check
  // itself.
  for (uint64_t t = push<c>(single) & ~all & double_push_row<c>() & target; t;) {
    int to = pop_lsb(t);
    *out++ = make_move_code(behind<c>(behind<c>(to)), to);
  }
  return piece_moves(b, target, out);
}

}  // namespace

void material_moves(const board_t& b, move_t* list, int* count, bool all_promotions) {
  move_t* end = b.side == WHITE ? material<WHITE>(b, list, all_promotions) : material<BLACK>(b, list, all_promotions);
  *count = static_cast<int>(end - list);
}

void quiet_moves(const board_t& b, move_t* list, int* count) {
  move_t* end = b.side == WHITE ? quiet<WHITE>(b, list) : quiet<BLACK>(b, list);
  *count = static_cast<int>(end - list);
}

void check_evasion_moves(const board_t& b, move_t* list, int* count) {
  move_t* end = b.side == WHITE ? evasions<WHITE>(b, list) : evasions<BLACK>(b, list);
  *count = static_cast<int>(end - list);
}

int pseudo_legal_moves(const board_t& b, move_t* list) {
  int count = 0;
  if (b.in_check) {
    check_evasion_moves(b, list, &count);
  } else {
    int material = 0;
    material_moves(b, list, &material, true);
    // The quiet moves go straight after the material ones, and their count starts from zero, so
    // the material count is added afterwards.
    quiet_moves(b, list + material, &count);
    count += material;
  }
  return count;
}

int legal_moves(const board_t& b, move_t* list) {
  move_t pseudo[MAX_MOVES];
  const int count = pseudo_legal_moves(b, pseudo);
  int legal = 0;
  for (int i = 0; i < count; ++i)
    if (legal_move(b, pseudo[i])) list[legal++] = pseudo[i];
  return legal;
}

}  // namespace varnok
