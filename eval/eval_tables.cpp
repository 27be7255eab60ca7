// eval/eval_tables.cpp: the evaluation's constant parameters and the builders
// of its derived tables (pawn masks, file masks, king zones, distances, pawn
// hash block, piece-square tables with material).
#include "eval/eval_tables.h"

#include <algorithm>
#include <cstdlib>

#include "core/attacks.h"
#include "core/large_pages.h"
#include "core/types.h"

namespace varnok {

// by piece type: pawn, knight, bishop, rook, queen, king
const int32_t piece_value[6] = {100, 310, 330, 500, 1000, 20000};

// weight of each piece type in the game phase
const int32_t piece_phase[6] = {0, 6, 6, 13, 28, 0};

// passed pawn, by relative rank
const int32_t passer_bonus[8] = {0, -6, -6, 6, 27, 68, 103, 0};

// connected pawn, by relative rank (halved when an enemy pawn faces it on its file)
const int32_t connected_bonus_mid[8] = {0, 13, 21, 23, 35, 42, 82, 0};

const int32_t connected_bonus_end[8] = {0, -4, 6, 5, 13, 50, 69, 0};

// king-attack weight multiplier, by attacker count (capped at 7)
const int32_t k_cnt_mul[8] = {0, 1, 7, 12, 16, 18, 20, 22};

// [relative rank of the rearmost own pawn on the file, 7 = none][file]
const int32_t pawn_shield[8][8] = {
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  4,  15,  15,   6,   2,  15,  11,   1},
    {  8,  16,   2,   3,   7,   7,   8,   8},
    {  7, -10,   1,   4,  -1,  -1,  -4,   6},
    { 23,  -1,   8,  -1,  -1,  -2,  -9,   3},
    { 35,  53,  14, -13, -17,  -1,   7,  -4},
    {-15, -12,   8,  28,  17,  13, -31,  -4},
    {-19, -24, -12,  -8,  -6, -10, -13, -11},
};

// [unopposed][relative rank of the enemy pawn, seen by the defender][file]
const int32_t pawn_storm[2][7][8] = {
    {
        {  0,   0,   0,   0,   0,   0,   0,   0},
        {  0,   0,   0,   0,   0,   0,   0,   0},
        { -6, -26, -16, -26,  -8, -17, -17, -14},
        {  5,   5,  -2, -12,  -4,  -6,   4,   8},
        {  8,   1,  -4,   6,   3,  -6,  -2,   3},
        {  1,  21,  -2,   0,   5,  -6,   2,   5},
        { -1,   7,   4,   5,  -1,   3,   0,   1},
    },
    {
        {  0,   0,   0,   0,   0,   0,   0,   0},
        {-17,   5,   9, -14, -22, -25,  -1,  -3},
        { -6, -26,   1,   3, -16, -19,  -5,  18},
        { -3,  21, -16,  -5, -12,  -9, -12,  13},
        {-16,   6,  -8,  -6, -17,  -4, -13,  -3},
        { 14,  17,   3,   2,   3,  -5,  15,   2},
        { -8,  -1,  -1,  -2, -12,   9,   4,  -1},
    },
};

// [piece type][square], a white piece's view; rows run from rank 8 to rank 1.
const int32_t pst_mid_base[6][64] = {
    {  // pawn
           0,    0,    0,    0,    0,    0,    0,    0,
         -28,   -6,  -21,   17,   23,   64,    4,  -26,
         -13,  -31,    6,  -15,   27,   56,   20,  -16,
         -23,   -4,  -22,    4,    1,   -6,  -17,  -31,
         -26,  -36,  -11,   -5,   -3,  -17,  -35,  -39,
         -35,  -26,  -36,  -27,  -23,  -31,  -14,  -37,
         -34,  -21,  -25,  -38,  -24,  -10,   -4,  -36,
           0,    0,    0,    0,    0,    0,    0,    0,
    },
    {  // knight
        -159,  -91,  -88,  -37,  -15, -112,  -73, -125,
         -50,  -34,   97,   18,   32,   75,   22,  -38,
         -12,   74,   43,   54,   79,  103,   84,   32,
          31,   50,   38,   64,   57,   61,   47,   35,
          35,   51,   53,   55,   66,   60,   52,   46,
          16,   20,   27,   36,   45,   42,   48,   21,
          12,   -2,   17,   20,   32,   36,   27,   27,
         -39,   27,   -9,    9,   38,   11,   21,   17,
    },
    {  // bishop
          -9,   -6, -102,  -90,  -76,  -84,    0,    4,
         -31,   14,  -17,  -33,    6,   34,   28,  -60,
           8,   25,   56,   30,   46,   52,   33,   31,
           1,   39,   21,   50,   38,   40,   34,    9,
          22,   18,   25,   38,   51,   26,   28,   40,
          14,   31,   21,   20,   25,   40,   32,   24,
          21,   35,   29,    3,   15,   26,   50,   23,
          -2,   21,   17,    9,   17,    9,   -7,    6,
    },
    {  // rook
         -10,   17,  -27,   24,   26,  -27,    0,  -24,
          -5,    8,   24,   32,   34,   29,   -6,    2,
         -18,   13,    9,    7,    3,    9,   40,  -22,
         -25,    1,    9,   22,   21,   29,  -16,  -18,
         -32,  -12,   -4,    3,   10,   -5,   12,  -22,
         -33,   -5,   -6,   -2,   -4,    0,  -12,  -28,
         -30,   -8,   -8,    0,    6,    0,  -10,  -59,
         -10,   -5,    6,   18,   15,    7,  -25,   -5,
    },
    {  // queen
         -10,   -5,   30,   24,   46,   39,   17,   37,
         -35,  -71,  -14,  -27,  -56,   -2,  -23,   -5,
           3,    1,   11,  -17,    5,   22,   23,   36,
         -30,   -6,  -24,  -31,   -9,    4,    7,    2,
          14,  -19,    5,  -14,    5,    9,   12,    8,
          -5,   20,   -6,    8,    7,    7,   28,    6,
           0,   15,   31,   11,   21,   29,    5,   28,
          19,    5,   15,   29,   12,    2,   10,   -9,
    },
    {  // king
         -30,   30,   27,  -33,  -66,  -24,   29,   22,
           3,   33,   18,   19,   12,   11,   -4,  -17,
         -34,   41,   96,   21,   41,   92,   50,  -44,
         -59,   27,   43,  -15,    3,   26,   20,  -78,
         -78,    5,   11,  -16,  -19,    5,    0,  -92,
         -53,   -1,  -13,  -17,  -37,  -17,   -3,  -49,
           3,    9,   -7,  -49,  -38,   -3,   12,   15,
         -19,   22,    9,  -49,    9,  -33,   25,    8,
    },
};

// [piece type][square], a white piece's view; rows run from rank 8 to rank 1.
const int32_t pst_end_base[6][64] = {
    {  // pawn
           0,    0,    0,    0,    0,    0,    0,    0,
          -8,   11,   18,   30,   56,   34,   46,   34,
          12,   13,    9,    3,    6,    8,   19,   18,
           0,   -9,  -10,  -15,  -12,   -8,   -2,   -2,
          -7,   -9,  -15,  -16,  -13,  -13,  -10,  -13,
         -16,  -15,  -15,  -12,  -10,  -12,  -17,  -19,
         -11,  -13,   -7,   -9,   -3,   -6,  -12,  -20,
           0,    0,    0,    0,    0,    0,    0,    0,
    },
    {  // knight
         -53,  -37,   -9,  -26,  -14,  -37,  -52,  -81,
         -27,  -10,  -20,    2,   -7,  -21,  -16,  -42,
         -26,  -11,   -2,    0,   -3,   -8,  -15,  -33,
          -9,    3,   14,   14,   12,    6,    0,   -9,
          -5,   -6,    9,   15,   13,   11,    7,   -9,
         -15,   -2,   -1,    9,    6,   -2,  -13,   -7,
         -25,  -17,   -6,    1,    0,  -10,  -15,  -30,
         -25,  -26,  -18,    0,  -12,   -9,  -24,  -41,
    },
    {  // bishop
         -13,  -16,  -21,  -19,  -12,  -12,  -13,  -18,
          -7,   -6,   -6,  -13,   -5,   -7,   -7,  -18,
          -4,   -7,   -5,   -8,   -5,    2,   -3,   -3,
          -4,   -1,    2,    3,    2,    3,   -4,   -1,
          -6,   -2,    3,    6,   -1,    2,   -5,   -8,
          -9,   -4,    2,    3,    4,    0,   -2,   -8,
         -10,  -14,   -9,   -3,    0,   -8,  -10,  -25,
         -24,   -6,   -8,   -7,   -8,   -9,   -7,  -12,
    },
    {  // rook
          28,   26,   33,   31,   33,   34,   31,   26,
          25,   26,   25,   22,   18,   26,   32,   24,
          24,   26,   21,   25,   20,   18,   22,   15,
          25,   22,   30,   20,   21,   24,   20,   25,
          27,   29,   31,   23,   23,   22,   21,   19,
          24,   23,   20,   21,   19,   18,   23,   13,
          22,   20,   23,   24,   19,   16,   17,   19,
          18,   22,   19,   15,   14,   16,   20,    7,
    },
    {  // queen
           2,   31,   23,   25,   36,   23,   28,   46,
           6,   11,    8,   38,   41,   32,   36,   22,
           2,   -3,  -12,   30,   35,   16,   16,   21,
          35,   19,   18,   18,   27,   22,   40,   41,
          10,   35,   23,   30,   22,   21,   44,   39,
          24,    7,   27,   18,   20,   26,   23,   43,
          10,   -2,   -2,   16,   17,   -7,   -4,   13,
          -3,   -4,   -4,  -16,    7,   -6,    9,  -17,
    },
    {  // king
         -81,  -40,   -1,  -21,   -3,    5,  -12,  -15,
         -19,    7,   11,   15,   10,   24,    4,    3,
           3,    9,   11,    5,    7,   32,   32,    4,
          -2,   14,   17,   10,    7,   15,   14,   -1,
          -5,    1,   16,    9,    9,   12,    4,   -6,
          -1,    7,   12,    8,    9,   11,    9,   -1,
         -17,   -1,   11,    4,    6,    8,    2,  -11,
         -45,  -17,   -6,   -6,  -14,    0,  -12,  -35,
    },
};

int32_t pst_mid[16][64];
int32_t pst_end[16][64];

uint64_t _b_file[8];
uint64_t _b_isolated_pawn_area[8];
uint64_t _b_passer_area[2][64];
uint64_t _b_doubled_pawn_area[2][64];
uint64_t _b_connected_pawn_area[2][64];
uint64_t _b_king_zone[64];
uint8_t distance[64][64];

phash_entry_t* shared_phash = nullptr;

namespace {

// The pawn hash lives in static storage, zero from the start, so obtaining it
// cannot fail; shared_phash points at it once the tables are built. It starts
// on a 2 MB boundary where the object format allows, so that it can be backed
// by large pages like the transposition table: probes land anywhere in its 6 MB.
alignas(STATIC_BLOCK_ALIGN) phash_entry_t phash_block[PHASH_ENTRIES];

}  // namespace

void clear_pawn_hash() {
  for (phash_entry_t& e : phash_block) {
    e.verify.store(0, std::memory_order_relaxed);
    e.scores.store(0, std::memory_order_relaxed);
    e.passers.store(0, std::memory_order_relaxed);
  }
}

namespace {

void init_pawn_masks() {
  for (int c = 0; c < 2; ++c) {
    const int dir = c == WHITE ? -1 : 1;  // rows travelled per step
    for (int s = 0; s < 64; ++s) {
      const int y = row_of(s), x = col_of(s);
      uint64_t passer = 0, doubled = 0, connected = 0;
      for (int row = y + dir; row >= 0 && row < 8; row += dir) {
        for (int col = x - 1; col <= x + 1; ++col) {
          if (!on_board(row, col)) continue;
          passer |= bit(row * 8 + col);
          if (col == x) doubled |= bit(row * 8 + col);
        }
      }
      for (int col = x - 1; col <= x + 1; col += 2) {
        if (on_board(y, col)) connected |= bit(y * 8 + col);
        if (on_board(y - dir, col)) connected |= bit((y - dir) * 8 + col);
      }
      _b_passer_area[c][s] = passer;
      _b_doubled_pawn_area[c][s] = doubled;
      _b_connected_pawn_area[c][s] = connected;
    }
  }
}

void init_file_masks() {
  for (int x = 0; x < 8; ++x) _b_file[x] = FILE_A << x;
  for (int x = 0; x < 8; ++x) {
    uint64_t area = _b_file[x];
    if (x > 0) area |= _b_file[x - 1];
    if (x < 7) area |= _b_file[x + 1];
    _b_isolated_pawn_area[x] = area;
  }
}

void init_king_zones() {
  const uint64_t* king_steps = _b_piece_area[KING];
  for (int s = 0; s < 64; ++s) {
    uint64_t zone = bit(s) | king_steps[s];
    const int y = row_of(s);
    if (y == 0 || y == 7) zone |= king_steps[s ^ 8];  // one rank deeper on a back rank
    _b_king_zone[s] = zone;
  }
  // A corner king gets the zone of its neighbour on the rank: three files wide.
  _b_king_zone[0] = _b_king_zone[1];
  _b_king_zone[7] = _b_king_zone[6];
  _b_king_zone[56] = _b_king_zone[57];
  _b_king_zone[63] = _b_king_zone[62];
}

void init_distance() {
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      const int d = std::max(std::abs(col_of(a) - col_of(b)), std::abs(row_of(a) - row_of(b)));
      distance[a][b] = static_cast<uint8_t>(std::min(5, d));
    }
}

void init_piece_square_tables() {
  for (int p = 0; p < 16; ++p)
    for (int s = 0; s < 64; ++s) pst_mid[p][s] = pst_end[p][s] = 0;
  for (int t = 0; t < 6; ++t)
    for (int s = 0; s < 64; ++s) {
      pst_mid[t][s] = pst_mid[t + 8][s ^ 56] = piece_value[t] + pst_mid_base[t][s];
      pst_end[t][s] = pst_end[t + 8][s ^ 56] = piece_value[t] + pst_end_base[t][s];
    }
}

}  // namespace

void init_eval_tables() {
  init_pawn_masks();
  init_file_masks();
  init_king_zones();
  init_distance();
  advise_large_pages(phash_block, sizeof phash_block);
  shared_phash = phash_block;
  init_piece_square_tables();
}

}  // namespace varnok
