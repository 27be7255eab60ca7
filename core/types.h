// core/types.h: the numbers every part of the engine shares: squares, colours,
// piece codes, castling bits and the packed 32-bit move.
#pragma once
#include <cstdint>

namespace varnok {

// Squares run from a8 (0) to h1 (63); row = s / 8 (row 0 is rank 8), column = s % 8.
// A white pawn advances from s to s - 8. 64 stands for "no square".
constexpr int NO_SQ = 64;

enum colour_t : int { WHITE = 0, BLACK = 1 };
enum piece_type_t : int { PAWN = 0, KNIGHT = 1, BISHOP = 2, ROOK = 3, QUEEN = 4, KING = 5 };

// Piece code = type | colour << 3; 15 marks an empty square (6, 7 and 14 never occur).
constexpr int EMPTY = 15;

// Castling rights, the bits of board_t::c_flag.
constexpr int CASTLE_WQ = 1, CASTLE_WK = 2, CASTLE_BQ = 4, CASTLE_BK = 8;

// A move, a signed 32-bit word:
//   bits  0-5   destination square
//   bits  6-11  origin square
//   bit  12     quiet mark (set by move ordering and the picker, kept by the table)
//   bits 13-15  promotion type (1 knight .. 4 queen), 0 for none
//   bits 16-31  signed 16-bit ordering score
// Two moves are the same move when bits 0-11 agree; 0 is "no move".
// Castling is the king's two-square step, en passant the pawn's diagonal step onto ep.
using move_t = int32_t;

constexpr move_t QUIET_MARK = 1 << 12;
constexpr move_t MOVE_MASK = 0xfff;

constexpr int move_to(move_t m) { return m & 63; }
constexpr int move_from(move_t m) { return (m >> 6) & 63; }
constexpr int move_promo(move_t m) { return (m >> 13) & 7; }
constexpr move_t make_move_code(int from, int to) { return from << 6 | to; }
constexpr bool same_move(move_t a, move_t b) { return ((a ^ b) & MOVE_MASK) == 0; }
// The same move with the same promotion (e7e8q and e7e8n differ): moves as the interface names them.
constexpr bool same_move_text(move_t a, move_t b) { return ((a ^ b) & (MOVE_MASK | 7 << 13)) == 0; }
// The ordering score of a list word, and bits 0-15 of m with `score` as its ordering score.
constexpr int move_score(move_t m) { return static_cast<int16_t>(static_cast<uint32_t>(m) >> 16); }
constexpr move_t with_score(move_t m, int score) {
  return static_cast<move_t>((static_cast<uint32_t>(static_cast<uint16_t>(score)) << 16) |
                             static_cast<uint32_t>(m & 0xffff));
}

// Search limits shared by the position record and the searches.
constexpr int MAX_PLY = 128;    // board states per position record
constexpr int MAX_KEYS = 1024;  // key history per position record
// The searches evaluate instead of searching on at this ply, so that a line
// never outgrows the board stack.
constexpr int MAX_SEARCH_PLY = 120;
// Room every move list provides: 15 queens and a king (at most 16 men a side)
// have fewer than 416 pseudo-legal moves, so no position set-up accepts can overflow it.
constexpr int MAX_MOVES = 512;

constexpr int row_of(int s) { return s >> 3; }
constexpr int col_of(int s) { return s & 7; }
constexpr uint64_t bit(int s) { return uint64_t(1) << s; }
constexpr bool on_board(int row, int col) { return row >= 0 && row < 8 && col >= 0 && col < 8; }

// Square sets of the edge files and of a row (row 0 is rank 8, row 7 rank 1).
constexpr uint64_t FILE_A = 0x0101010101010101ull;
constexpr uint64_t FILE_H = FILE_A << 7;
constexpr uint64_t row_squares(int row) { return uint64_t(0xff) << (8 * row); }

// Relative rank of square s for colour c: 0 on c's back rank, 7 on the far rank.
constexpr int relative_rank(int c, int s) { return c == WHITE ? 7 - row_of(s) : row_of(s); }

}  // namespace varnok
