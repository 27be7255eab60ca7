// The key generator gives one sequence on every platform: the one the GNU C
// library's rand() gives for the same seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "core/key_random.h"

using namespace varnok;

TEST(KeyRandom, FirstDrawsAreTheKnownSequence) {
  // Seeds below and above 2^31 (the latter enters the seeding as a negative word).
  struct {
    uint32_t seed;
    uint32_t draws[4];
  } cases[] = {
      {1, {1804289383, 846930886, 1681692777, 1714636915}},
      {0, {1804289383, 846930886, 1681692777, 1714636915}},  // 0 is taken as 1
      {2024, {742133555, 1180362363, 1165600424, 1892020700}},
      {4000000000u, {1111130805, 1380198982, 1306113867, 1557021840}},
  };
  for (const auto& c : cases) {
    key_random_t r;
    seed_key_random(r, c.seed);
    for (uint32_t want : c.draws) EXPECT_EQ(next_key_random(r), want) << "seed " << c.seed;
  }
}

#ifdef __GLIBC__
TEST(KeyRandom, LongRunsMatchTheCLibraryHere) {
  for (uint32_t seed : {7u, 1766000000u, 0x80000000u, 0xffffffffu}) {
    key_random_t r;
    seed_key_random(r, seed);
    std::srand(seed);
    for (int i = 0; i < 20000; ++i)
      ASSERT_EQ(next_key_random(r), static_cast<uint32_t>(std::rand())) << seed << " " << i;
  }
}
#endif
