#include "core/make_move.h"

#include "core/attacks.h"
#include "core/castling.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/psq.h"

namespace varnok {

namespace {

// A pawn move that leaves its file for an empty square takes en passant.
inline bool takes_en_passant(int from, int to, int captured) { return captured == EMPTY && ((from ^ to) & 7) != 0; }

// The key after castling, without the side and en-passant keys: king and rook
// to their landing squares; the rook's move also brings in the empty-square
// keys of its start and landing squares.
inline uint64_t castled_key(const board_t& b, uint64_t key, int from, int to) {
  const z_keys_t& z = shared_z_keys;
  const int us = b.side, r = castling_right(b, from, to), rook = b.castle_rook[r];
  const int kd = castled_king_sq(r), rd = castled_rook_sq(r), kp = 8 * us + KING, rp = 8 * us + ROOK;
  key ^= z.piece_keys[from][kp] ^ z.piece_keys[kd][kp];
  key ^= z.piece_keys[rook][rp] ^ z.piece_keys[rook][EMPTY] ^ z.piece_keys[rd][EMPTY] ^ z.piece_keys[rd][rp];
  return key ^ rights_change_key(b, b.c_flag & ~colour_rights(us));
}

// Castling played on b (the state after the copy): king and rook leave their
// squares, then land on theirs (either may land where the other stood). The
// rook's own piece-square values stay counted on its start square; the move
// earns CASTLING_BONUS. Returns the change of score_mid and sets *dend.
inline int castle(board_t& b, int from, int to, int* dend) {
  const int us = b.side, r = castling_right(b, from, to), rook = b.castle_rook[r];
  const int kd = castled_king_sq(r), rd = castled_rook_sq(r), king = 8 * us + KING;
  b.squares[from] = b.squares[rook] = EMPTY;
  b.squares[kd] = static_cast<uint8_t>(king);
  b.squares[rd] = static_cast<uint8_t>(8 * us + ROOK);
  b.occ[us] = (b.occ[us] & ~(bit(from) | bit(rook))) | bit(kd) | bit(rd);
  b.piece_occ[ROOK] = (b.piece_occ[ROOK] & ~bit(rook)) | bit(rd);
  b.k_sq[us] = static_cast<uint8_t>(kd);
  b.c_flag &= ~colour_rights(us);
  *dend = pst_end[king][kd] - pst_end[king][from];
  return pst_mid[king][kd] - pst_mid[king][from] + CASTLING_BONUS;
}

// Shared by make_move and key_after_move, inlined into both.
inline uint64_t moved_key(const board_t& b, uint64_t key, move_t m) {
  const z_keys_t& z = shared_z_keys;
  const int to = move_to(m), from = move_from(m), promo = move_promo(m);
  const int us = b.side, piece = b.squares[from], type = piece & 7, captured = b.squares[to];

  key ^= z.side_key;
  if (b.ep != NO_SQ) key ^= z.piece_keys[b.ep][EP_KEY];
  if (type == KING && castles(b, from, to)) return castled_key(b, key, from, to);
  key ^= z.piece_keys[from][piece] ^ z.piece_keys[to][piece];
  if (captured != EMPTY) key ^= z.piece_keys[to][captured];
  // The rights the move takes away leave the key.
  if (b.c_flag) {
    int c_flag = b.c_flag & ~rights_lost_at(b, from, to);
    if (type == KING) c_flag &= ~colour_rights(us);
    if (c_flag != b.c_flag) key ^= rights_change_key(b, c_flag);
  }
  if (type == PAWN) {
    if (promo) {
      key ^= z.piece_keys[to][piece] ^ z.piece_keys[to][promo + 8 * us];
    } else if (to - from == 16 || to - from == -16) {
      key ^= z.piece_keys[to ^ 8][EP_KEY];
    } else if (takes_en_passant(from, to, captured)) {
      const int c = to ^ 8;  // the pawn taken en passant
      key ^= z.piece_keys[c][b.squares[c]] ^ z.piece_keys[c][EMPTY];
    }
  }
  return key;
}

// Shared by make_move and pawn_key_after_move: only pawn and king moves and
// captures of pawns change the pawn key.
inline uint64_t moved_pawn_key(const board_t& b, move_t m) {
  const z_keys_t& z = shared_z_keys;
  const int to = move_to(m), from = move_from(m);
  const int piece = b.squares[from], type = piece & 7, captured = b.squares[to];
  uint64_t key = b.phash_key;
  if (type == KING) {
    // Only a castling word onto the rook's square names another landing square.
    const int kd = (b.occ[b.side] & bit(to)) ? castled_king_sq(castling_right(b, from, to)) : to;
    if ((captured & 7) == PAWN) key ^= z.piece_keys[to][captured];
    return key ^ z.piece_keys[from][piece] ^ z.piece_keys[kd][piece];
  }
  if ((captured & 7) == PAWN) key ^= z.piece_keys[to][captured];
  if (type != PAWN) return key;
  key ^= z.piece_keys[from][piece];
  if (move_promo(m)) return key;  // the pawn does not reach the destination as a pawn
  key ^= z.piece_keys[to][piece];
  if (takes_en_passant(from, to, captured)) key ^= z.piece_keys[to ^ 8][b.squares[to ^ 8]];
  return key;
}

}  // namespace

uint64_t key_after_move(const board_t& b, uint64_t key, move_t m) { return moved_key(b, key, m); }

uint64_t pawn_key_after_move(const board_t& b, move_t m) { return moved_pawn_key(b, m); }

namespace {

// The move on a pushed copy. With `full` false the position key, the key
// history, the pawn key, the piece-square sums and the node count are left as
// they were: what a move-path count (perft) never reads.
template <bool full>
void play_move(position_t& pos, move_t m, uint64_t key) {
  const int to = move_to(m), from = move_from(m), promo = move_promo(m);
  board_t* b = pos.board + 1;
  *b = *pos.board;
  if constexpr (full) b->phash_key = moved_pawn_key(*pos.board, m);
  pos.board = b;
  if constexpr (full) count_node(pos);
  b->last_move = m;

  const int us = b->side;
  const int piece = b->squares[from], type = piece & 7;
  const int captured = b->squares[to];

  // Saturates rather than wrapping: a long game without captures or pawn moves
  // must not look fresh to the fifty-move rule and the repetition scan.
  if (b->fifty_cnt < UINT8_MAX) ++b->fifty_cnt;
  b->ep = NO_SQ;

  int dmid, dend;
  if (type == KING && castles(*b, from, to)) {
    dmid = castle(*b, from, to, &dend);
  } else {
    dmid = pst_mid[piece][to] - pst_mid[piece][from];
    dend = pst_end[piece][to] - pst_end[piece][from];
    b->squares[from] = EMPTY;
    b->squares[to] = static_cast<uint8_t>(piece);
    if (b->c_flag) b->c_flag &= ~rights_lost_at(*b, from, to);
    b->occ[us] ^= bit(from) | bit(to);

    if (captured != EMPTY) {
      b->fifty_cnt = 0;
      b->occ[us ^ 1] ^= bit(to);
      b->piece_occ[captured & 7] ^= bit(to);
      dmid += pst_mid[captured][to];
      dend += pst_end[captured][to];
      // Saturate: captures of promoted men could otherwise wrap the byte past 255.
      const int phase = b->phase + piece_phase[captured & 7];
      b->phase = static_cast<uint8_t>(phase < 255 ? phase : 255);
    }

    if (type == KING) {
      b->k_sq[us] = static_cast<uint8_t>(to);
      b->c_flag &= ~colour_rights(us);
    } else {
      b->piece_occ[type] ^= bit(from) | bit(to);
    }
  }

  if (type == PAWN) {
    b->fifty_cnt = 0;
    if (promo) {
      const int pc = 8 * us, np = promo + pc;
      b->squares[to] = static_cast<uint8_t>(np);
      b->piece_occ[promo] |= bit(to);
      b->piece_occ[PAWN] &= ~bit(to);
      dmid += pst_mid[np][to] - pst_mid[pc][to];
      dend += pst_end[np][to] - pst_end[pc][to];
    } else if (to - from == 16 || to - from == -16) {
      b->ep = static_cast<uint8_t>(to ^ 8);
    } else if (takes_en_passant(from, to, captured)) {
      // En passant: the captured pawn stands beside the origin, on the destination's file.
      const int c = to ^ 8, ec = 8 * (us ^ 1);
      dmid += pst_mid[ec][c];
      dend += pst_end[ec][c];
      b->squares[c] = EMPTY;
      b->occ[us ^ 1] &= ~bit(c);
      b->piece_occ[PAWN] &= ~bit(c);
    }
  }

  if constexpr (full) {
    if (us == WHITE) {
      b->score_mid = static_cast<int16_t>(b->score_mid + dmid);
      b->score_end = static_cast<int16_t>(b->score_end + dend);
    } else {
      b->score_mid = static_cast<int16_t>(b->score_mid - dmid);
      b->score_end = static_cast<int16_t>(b->score_end - dend);
    }
    pos.hash_key = key;
    pos.hash_keys[++pos.hash_keys_idx] = key;
  }
  b->side ^= 1;
  set_pins_and_checks(*b);
}

}  // namespace

void make_move(position_t& pos, move_t m) { play_move<true>(pos, m, moved_key(*pos.board, pos.hash_key, m)); }

void make_move(position_t& pos, move_t m, uint64_t key) { play_move<true>(pos, m, key); }

void make_move_board_only(position_t& pos, move_t m) { play_move<false>(pos, m, 0); }

void make_null_move(position_t& pos) {
  board_t* b = pos.board + 1;
  *b = *pos.board;
  pos.board = b;
  uint64_t key = pos.hash_key;
  if (b->ep != NO_SQ) {
    key ^= shared_z_keys.piece_keys[b->ep][EP_KEY];
    b->ep = NO_SQ;
  }
  b->side ^= 1;
  b->last_move = 0;
  key ^= shared_z_keys.side_key;
  pos.hash_key = key;
  pos.hash_keys[++pos.hash_keys_idx] = key;
  set_pins_and_checks(*b);
}

}  // namespace varnok
