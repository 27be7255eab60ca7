// The time rules: the worked examples of the clock budget, the Move Overhead,
// the movetime reserve and the depth floor's share of the clock.
#include <gtest/gtest.h>

#include "search/time_control.h"

using namespace varnok;

// The worked examples of the clock budget.
TEST(TimeControl, ClockBudget) {
  time_budget_t b = clock_budget(60000, 0, 0, 0);
  const uint64_t want[10] = {1177, 1360, 1543, 1726, 1909, 2092, 2275, 2458, 2641, 2824};
  for (int j = 0; j < 10; ++j) EXPECT_EQ(b.time_targets[j], want[j]) << j;
  EXPECT_EQ(b.max_time, 19616u);

  b = clock_budget(60000, 0, 0, 1);
  const uint64_t ponder[10] = {1471, 1700, 1928, 2157, 2386, 2615, 2844, 3073, 3302, 3531};
  for (int j = 0; j < 10; ++j) EXPECT_EQ(b.time_targets[j], ponder[j]) << j;

  b = clock_budget(10000, 100, 0, 0);  // reserve 650, t 9350, base 474
  EXPECT_EQ(b.max_time, 3216u);
  EXPECT_EQ(b.time_targets[0], 237u);
  EXPECT_EQ(b.time_targets[9], 568u);

  b = clock_budget(5000, 0, 1, 0);  // t 4600, base 4600
  EXPECT_EQ(b.max_time, 4600u);
  EXPECT_EQ(b.time_targets[6], 4446u);
  for (int j = 7; j < 10; ++j) EXPECT_EQ(b.time_targets[j], 4600u);

  b = clock_budget(0, 0, 0, 0);  // no clock: t 1, base 0
  for (uint64_t t : b.time_targets) EXPECT_EQ(t, 0u);
  EXPECT_EQ(b.max_time, 0u);

  // movestogo above 25 or not positive counts as 25; negative times and increments as 0.
  EXPECT_EQ(clock_budget(60000, 0, 40, 0).max_time, 19616u);
  EXPECT_EQ(clock_budget(60000, 0, -3, 0).time_targets[0], 1177u);
  EXPECT_EQ(clock_budget(60000, -500, 0, 0).max_time, 19616u);
  EXPECT_EQ(clock_budget(-100, 0, 0, 0).max_time, 0u);
}

TEST(TimeControl, OverheadMovetimeAndFloor) {
  struct {
    int32_t time, overhead, after;
  } overheads[] = {{10000, 0, 10000}, {10000, 1000, 9000}, {300, 5000, 1}, {1, 5000, 1}, {0, 5000, 0}, {-7, 100, -7}};
  for (const auto& c : overheads)
    EXPECT_EQ(clock_after_overhead(c.time, c.overhead), c.after) << c.time << " " << c.overhead;
  EXPECT_EQ(movetime_limit(1000), 850u);
  EXPECT_EQ(movetime_limit(150), 1u);
  EXPECT_EQ(movetime_limit(1), 1u);
  EXPECT_EQ(clock_floor_time(60000), 15000u);
  EXPECT_EQ(clock_floor_time(-5), 0u);
}
