// Shared search records: score texts, thread records, the lmr table
// and the clock budget.
#include <gtest/gtest.h>

#include <string>

#include "search/info_line.h"
#include "search/reductions.h"
#include "search/search_control.h"
#include "search/search_env.h"
#include "search/search_state.h"

using namespace varnok;

TEST(SearchState, ScoreTexts) {
  struct {
    int score;
    const char* text;
  } cases[] = {{29999, "mate 1"},   {29997, "mate 2"},      {29995, "mate 3"},     {-29998, "mate -1"},
               {-30000, "mate 0"},  {29863, "cp 29863"},    {29864, "mate 68"},    {-29879, "cp -29879"},
               {-29880, "mate -60"}, {0, "cp 0"},           {-45, "cp -45"}};
  for (const auto& c : cases) {
    char buf[32];
    score_text(c.score, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text) << c.score;
  }
}

TEST(SearchState, LateMoveReductionTable) {
  EXPECT_EQ(lmr[3][3], 1);
  EXPECT_EQ(lmr[10][10], 3);
  EXPECT_EQ(lmr[20][30], 8);
  EXPECT_EQ(lmr[8][64], 8);
  EXPECT_EQ(lmr[99][255], 56);
  EXPECT_EQ(lmr[0][200], 0);
  EXPECT_EQ(lmr[50][0], 0);
}

TEST(SearchState, ThreadCountIsClampedAndRecordsStartAtTheirRoot) {
  struct {
    int asked, got;
  } cases[] = {{0, 1}, {-7, 1}, {3, 3}, {500, 128}, {1, 1}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    set_threads_option(c.asked);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "threads=" + std::to_string(c.got) + "\n");
    EXPECT_EQ(search_settings.max_threads, c.got);
    const position_t& last = search_settings.thread_positions[c.got - 1];
    EXPECT_EQ(last.board, &last.board_stack[0]);
  }
}

// The worked examples of the clock budget.
TEST(SearchControl, ClockBudget) {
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
