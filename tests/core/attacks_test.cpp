/*
 * Checks the attack tables and slider lookups against independent answers. Bishop and rook attacks
 * are compared with a slow ray walk over random occupancies; piece areas, mask sizes and
 * between-square lines are compared with squares and counts written out by hand.
 */
#include <gtest/gtest.h>

#include <random>

#include "core/attacks.h"
#include "core/core_fixture.h"

using namespace varnok;
using varnok_test::sq;
using varnok_test::squares;

namespace {

// Slow reference: walk each ray square by square.
uint64_t walk(int s, uint64_t occ, const int (*dirs)[2]) {
  uint64_t set = 0;
  for (int d = 0; d < 4; ++d)
    for (int y = row_of(s) + dirs[d][0], x = col_of(s) + dirs[d][1]; y >= 0 && y < 8 && x >= 0 && x < 8;
         y += dirs[d][0], x += dirs[d][1]) {
      // The square is added before the occupancy test, so the first blocker counts as attacked,
      // whichever side owns it.
      set |= bit(y * 8 + x);
      if (occ & bit(y * 8 + x)) break;
    }
  return set;
}

const int diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
const int straight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

}  // namespace

TEST(Attacks, SlidersMatchRayWalkOnRandomOccupancies) {
  std::mt19937_64 rng(2024);
  for (int s = 0; s < 64; ++s)
    for (int i = 0; i < 400; ++i) {
      // ANDing two draws leaves each bit set with chance 1/4, about 16 occupied squares. The
      // slider's own square may be among them and must not change the result, since the walk
      // starts one step away.
      uint64_t occ = rng() & rng();
      ASSERT_EQ(bishop_attacks(s, occ), walk(s, occ, diagonal)) << s;
      ASSERT_EQ(rook_attacks(s, occ), walk(s, occ, straight)) << s;
    }
}

TEST(Attacks, EmptyBoardAreasAndMasks) {
  EXPECT_EQ(_b_piece_area[PAWN][sq("e2")], squares({"d3", "f3"}));
  EXPECT_EQ(_b_piece_area[8 + PAWN][sq("e7")], squares({"d6", "f6"}));
  EXPECT_EQ(_b_piece_area[PAWN][sq("a2")], squares({"b3"}));
  EXPECT_EQ(_b_piece_area[KNIGHT][sq("g1")], squares({"e2", "f3", "h3"}));
  EXPECT_EQ(_b_piece_area[KING][sq("e1")], squares({"d1", "f1", "d2", "e2", "f2"}));
  EXPECT_EQ(_b_piece_area[8 + QUEEN][sq("d4")], _b_piece_area[QUEEN][sq("d4")]);
  EXPECT_EQ(_b_piece_area[6][sq("d4")] | _b_piece_area[EMPTY][sq("d4")], 0u);

  // Masks leave out the last square of each ray: from a1, b1-g1 and a2-a7 make 12.
  EXPECT_EQ(popcount(rook_attack_lookup[sq("a1")].mask), 12);
  EXPECT_EQ(popcount(rook_attack_lookup[sq("h8")].mask), 12);
  EXPECT_EQ(popcount(rook_attack_lookup[sq("e4")].mask), 10);
  EXPECT_EQ(popcount(bishop_attack_lookup[sq("e4")].mask), 9);
  EXPECT_EQ(popcount(bishop_attack_lookup[sq("d5")].mask), 9);
  EXPECT_EQ(popcount(bishop_attack_lookup[sq("a1")].mask), 6);
  // From b1 only c2-g6 count; a2 and h7 are edge squares.
  EXPECT_EQ(popcount(bishop_attack_lookup[sq("b1")].mask), 5);
  EXPECT_EQ(rook_attacks(sq("a1"), squares({"b1", "a3"})), squares({"b1", "a2", "a3"}));
  EXPECT_EQ(popcnt_lookup[65535], 16);
}

TEST(Attacks, LinesBetweenSquares) {
  EXPECT_EQ(_b_line[sq("a1")][sq("h8")], squares({"b2", "c3", "d4", "e5", "f6", "g7"}));
  EXPECT_EQ(_b_line[sq("h8")][sq("a1")], _b_line[sq("a1")][sq("h8")]);
  // Squares that share no rank, file or diagonal give an empty set, as do equal or adjacent ones
  // below.
  EXPECT_EQ(_b_line[sq("a1")][sq("b3")], 0u);
  EXPECT_EQ(_b_line[sq("e1")][sq("e8")], squares({"e2", "e3", "e4", "e5", "e6", "e7"}));
  EXPECT_EQ(_b_line[sq("c4")][sq("c4")], 0u);
  EXPECT_EQ(_b_line[sq("a4")][sq("b4")], 0u);
}
