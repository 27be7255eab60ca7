// eval/eval_tables.cpp: the evaluation's constant parameters and the builders
// of its derived tables (pawn masks, file masks, king zones, distances, pawn
// hash block). The piece-square tables are the rules core's (core/psq.cpp).
#include "eval/eval_tables.h"

#include <algorithm>
#include <cstdlib>

#include "core/attacks.h"
#include "core/large_pages.h"
#include "core/types.h"

namespace varnok {

// passed pawn, by relative rank
const int32_t passer_bonus[8] = {0, -6, -6, 6, 27, 68, 103, 0};

// connected pawn, by relative rank (halved when an enemy pawn faces it on its file)
const int32_t connected_bonus_mid[8] = {0, 13, 21, 23, 35, 42, 82, 0};

const int32_t connected_bonus_end[8] = {0, -4, 6, 5, 13, 50, 69, 0};

// king-attack weight multiplier, by attacker count (capped at 7)
const int32_t k_cnt_mul[8] = {0, 1, 7, 12, 16, 18, 20, 22};

// [relative rank of the rearmost own pawn on the file, 7 = none][file]
// clang-format off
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
// clang-format on

// [unopposed][relative rank of the enemy pawn, seen by the defender][file]
// clang-format off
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
// clang-format on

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

}  // namespace

void init_eval_tables() {
  init_pawn_masks();
  init_file_masks();
  init_king_zones();
  init_distance();
  advise_large_pages(phash_block, sizeof phash_block);
  shared_phash = phash_block;
}

}  // namespace varnok
