// The piece-square tables behind the incremental sums: material included,
// black's codes the mirror of white's, unused codes zero.
#include <gtest/gtest.h>

#include "core/psq.h"
#include "test_support.h"

namespace varnok {
namespace {

using varnok_test::sq;

TEST(Psq, TablesIncludeMaterialAndMirrorForBlack) {
  EXPECT_EQ(pst_mid[PAWN][sq("e2")], 76);
  EXPECT_EQ(pst_mid[8 + PAWN][sq("e7")], 76);
  EXPECT_EQ(pst_mid[KING][sq("g1")], 20025);
  EXPECT_EQ(pst_end[KING][sq("h1")], 19965);
  EXPECT_EQ(pst_mid[KNIGHT][sq("a8")], 310 - 159);
  EXPECT_EQ(pst_end[8 + QUEEN][sq("h8")], 1000 - 17);  // white value of h1
  for (int code : {6, 7, 14, 15})
    for (int s = 0; s < 64; ++s) {
      ASSERT_EQ(pst_mid[code][s], 0);
      ASSERT_EQ(pst_end[code][s], 0);
    }
  for (int t = 0; t < 6; ++t)
    for (int s = 0; s < 64; ++s) {
      ASSERT_EQ(pst_mid[t + 8][s], pst_mid[t][s ^ 56]);
      ASSERT_EQ(pst_end[t + 8][s], pst_end[t][s ^ 56]);
    }
}

}  // namespace
}  // namespace varnok
