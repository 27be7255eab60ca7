// core/castling.h: castling for every start position: the rights and their
// rooks, where king and rook land, the move words, and the tests that
// generation, legality and move making share (internal to core).
//
// The standard game is the start with the king on the e-file and the rooks in
// the corners; Chess960 starts put them on other files of the first rank, and
// board_t::castle_rook says where each right's rook stands. Whatever the
// start, the king lands on the c- or g-file and its rook on the d- or f-file.
//
// A castling move word names the king's square and, as its destination, the
// king's landing square when that lies two or more files away (every castling
// of the standard game: e1g1), else the rook's square (the king taking its own
// rook: g1h1, b1a1). No other king move leaves a neighbouring square or lands
// on an own man, so each word names one move.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/attacks.h"
#include "core/board.h"
#include "core/legality.h"

namespace varnok {

// A right by its index: the bit index of its CASTLE_* flag (white queen side
// 0, white king side 1, black queen side 2, black king side 3).
constexpr int CASTLING_RIGHTS = 4;
constexpr int right_index(int colour, bool king_side) { return 2 * colour + (king_side ? 1 : 0); }
constexpr int right_colour(int r) { return r >> 1; }
constexpr bool king_side_right(int r) { return (r & 1) != 0; }
constexpr uint8_t colour_rights(int colour) { return colour == WHITE ? CASTLE_WQ | CASTLE_WK : CASTLE_BQ | CASTLE_BK; }

// Row of a colour's first rank.
constexpr int home_row(int colour) { return colour == WHITE ? 7 : 0; }
// Landing squares: king on the c- or g-file, rook on the d- or f-file.
constexpr int castled_king_sq(int r) { return 8 * home_row(right_colour(r)) + (king_side_right(r) ? 6 : 2); }
constexpr int castled_rook_sq(int r) { return 8 * home_row(right_colour(r)) + (king_side_right(r) ? 5 : 3); }
// The standard game's start squares.
constexpr int standard_king_sq(int colour) { return 8 * home_row(colour) + 4; }
constexpr int standard_rook_sq(int r) { return 8 * home_row(right_colour(r)) + (king_side_right(r) ? 7 : 0); }

// The word of castling with right r, the king on k and its rook on rook.
constexpr move_t castling_word(int k, int r, int rook) {
  const int to = castled_king_sq(r), files = to > k ? to - k : k - to;
  return make_move_code(k, files >= 2 ? to : rook);
}

// Is the king move from -> to (the king of the side to move on from) a castling word?
// (No step of a king goes 2 to 6 squares along the board's numbering.)
inline bool castles(const board_t& b, int from, int to) {
  const int d = to > from ? to - from : from - to;
  return static_cast<unsigned>(d - 2) <= 4u || (b.occ[b.side] & bit(to));
}

// The right a castling word of the side to move castles with: the rook stands
// on the king's side of the destination.
inline int castling_right(const board_t& b, int from, int to) { return right_index(b.side, to > from); }

// The rights taken away by a move from `from` to `to`: those whose rook leaves
// or is taken there. The four rook squares are compared at once, one byte
// each: a byte of rooks ^ (s in every byte) is 0 where that rook stands on s,
// and as squares are below 64, adding 0x7f to a byte sets its top bit exactly
// when it is not 0 (no carry leaves the byte). The multiplication gathers the
// four top bits into bits 28 to 31.
inline int rights_lost_at(const board_t& b, int from, int to) {
  uint32_t rooks;
  std::memcpy(&rooks, b.castle_rook, sizeof rooks);
  const uint32_t off_from = rooks ^ (0x01010101u * static_cast<uint32_t>(from));
  const uint32_t off_to = rooks ^ (0x01010101u * static_cast<uint32_t>(to));
  const uint32_t hit = ~((off_from + 0x7f7f7f7fu) & (off_to + 0x7f7f7f7fu)) & 0x80808080u;
  return static_cast<int>(((hit >> 7) * 0x10204080u) >> 28) & b.c_flag;
}

// The squares that must be empty for castling with right r: those the king
// and its rook pass or land on, but for the two of them.
inline uint64_t castling_path(const board_t& b, int r) {
  const int k = b.k_sq[right_colour(r)], rook = b.castle_rook[r];
  const int kd = castled_king_sq(r), rd = castled_rook_sq(r);
  return (_b_line[k][kd] | bit(kd) | _b_line[rook][rd] | bit(rd)) & ~(bit(k) | bit(rook));
}

// Castling moves of the side to move, king side first. Only the right and the
// empty path are tested: a right exists only while its king and rook stand on
// their start squares, and attacks are left to legal_move.
inline move_t* castling_moves(const board_t& b, move_t* out) {
  if (!(b.c_flag & colour_rights(b.side))) return out;
  const uint64_t all = b.occ[0] | b.occ[1];
  for (int r = right_index(b.side, true); r >= right_index(b.side, false); --r)
    if ((b.c_flag & (1 << r)) && !(castling_path(b, r) & all))
      *out++ = castling_word(b.k_sq[b.side], r, b.castle_rook[r]);
  return out;
}

// A word from elsewhere (the table, a killer) that castles (castles() holds) is
// a castling move of b: its right is held, it is that right's word and the path is empty.
inline bool castling_pseudo_legal(const board_t& b, int from, int to) {
  const int r = castling_right(b, from, to);
  if (!(b.c_flag & (1 << r)) || from != b.k_sq[b.side]) return false;
  if (!same_move(castling_word(from, r, b.castle_rook[r]), make_move_code(from, to))) return false;
  return !(castling_path(b, r) & (b.occ[0] | b.occ[1]));
}

// A pseudo-legal castling move is legal when the king is not in check and no
// square it crosses or lands on is attacked once king and rook have left
// their squares (the rook may have been shielding the landing square).
inline bool castling_legal(const board_t& b, int from, int to) {
  if (b.in_check) return false;
  const int r = castling_right(b, from, to), kd = castled_king_sq(r);
  const uint64_t enemy = b.occ[b.side ^ 1];
  const uint64_t occ = (b.occ[0] | b.occ[1]) & ~(bit(from) | bit(b.castle_rook[r]));
  for (uint64_t path = _b_line[from][kd] | bit(kd); path;)
    if (square_attacked(b, pop_lsb(path), occ, enemy)) return false;
  return true;
}

}  // namespace varnok
