// Derived evaluation tables: masks, king zones and distances.
#include <gtest/gtest.h>

#include "core/attacks.h"
#include "eval/eval_tables.h"
#include "test_support.h"

namespace varnok {
namespace {

using varnok_test::sq;
using varnok_test::squares;

// Every square of the files from `first` to `last` on rows from `top` to `bottom`.
uint64_t block(char first, char last, char top_rank, char bottom_rank) {
  uint64_t set = 0;
  // Rows count down from rank 8: a8 is square 0, h1 is 63 and e2 is 4 + 6 * 8 = 52. Bounds in the
  // wrong order give an empty set.
  for (char f = first; f <= last; ++f)
    for (char r = bottom_rank; r <= top_rank; ++r) set |= bit((f - 'a') + ('8' - r) * 8);
  return set;
}

TEST(EvalTables, Distance) {
  EXPECT_EQ(distance[sq("a8")][sq("h1")], 5);  // capped, not 7
  EXPECT_EQ(distance[sq("e4")][sq("e4")], 0);
  EXPECT_EQ(distance[sq("e4")][sq("e6")], 2);
  // The larger of the file and rank differences counts: 1 file and 2 ranks give 2, not 3.
  EXPECT_EQ(distance[sq("b1")][sq("c3")], 2);
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) ASSERT_EQ(distance[a][b], distance[b][a]);
}

// The zone holds the king's square and its neighbours. On rank 1 or 8 it gains a third rank
// towards the centre, and in a corner a third file too: h1 takes f to h, while h5 keeps g and h.
TEST(EvalTables, KingZones) {
  EXPECT_EQ(_b_king_zone[sq("a8")], block('a', 'c', '8', '6'));
  EXPECT_EQ(_b_king_zone[sq("b8")], block('a', 'c', '8', '6'));
  EXPECT_EQ(_b_king_zone[sq("h1")], block('f', 'h', '3', '1'));
  EXPECT_EQ(_b_king_zone[sq("e1")], block('d', 'f', '3', '1'));
  EXPECT_EQ(_b_king_zone[sq("e8")], block('d', 'f', '8', '6'));
  EXPECT_EQ(_b_king_zone[sq("a4")], block('a', 'b', '5', '3'));
  EXPECT_EQ(_b_king_zone[sq("e4")], block('d', 'f', '5', '3'));
  EXPECT_EQ(_b_king_zone[sq("h5")], block('g', 'h', '6', '4'));
}

TEST(EvalTables, PawnMasks) {
  // The pawn's own file is part of the area, and edge files have one neighbour, without wrapping
  // round the board.
  EXPECT_EQ(_b_isolated_pawn_area[0], 0x0303030303030303ULL);
  EXPECT_EQ(_b_isolated_pawn_area[3], _b_file[2] | _b_file[3] | _b_file[4]);
  EXPECT_EQ(_b_isolated_pawn_area[7], 0xc0c0c0c0c0c0c0c0ULL);

  EXPECT_EQ(_b_passer_area[WHITE][sq("e2")], block('d', 'f', '8', '3'));
  EXPECT_EQ(_b_passer_area[BLACK][sq("e7")], block('d', 'f', '6', '1'));
  EXPECT_EQ(_b_passer_area[WHITE][sq("e7")], squares({"d8", "e8", "f8"}));
  EXPECT_EQ(_b_passer_area[WHITE][sq("a3")], block('a', 'b', '8', '4'));
  EXPECT_EQ(_b_passer_area[WHITE][sq("c8")], 0u);
  EXPECT_EQ(_b_passer_area[BLACK][sq("c1")], 0u);

  // Only squares ahead count, so of two pawns on a file just the rear one finds the other.
  EXPECT_EQ(_b_doubled_pawn_area[WHITE][sq("e2")], block('e', 'e', '8', '3'));
  EXPECT_EQ(_b_doubled_pawn_area[BLACK][sq("e7")], block('e', 'e', '6', '1'));

  // The squares beside the pawn and diagonally behind it, where behind means a higher rank for
  // Black: e5 looks at d6 and f6.
  EXPECT_EQ(_b_connected_pawn_area[WHITE][sq("e4")], squares({"d4", "f4", "d3", "f3"}));
  EXPECT_EQ(_b_connected_pawn_area[BLACK][sq("e5")], squares({"d5", "f5", "d6", "f6"}));
  EXPECT_EQ(_b_connected_pawn_area[WHITE][sq("a4")], squares({"b4", "b3"}));
  EXPECT_EQ(_b_connected_pawn_area[BLACK][sq("h7")], squares({"g7", "g8"}));
}

}  // namespace
}  // namespace varnok
