// Shared search records: score texts, thread records and the lmr table.
#include <gtest/gtest.h>

#include <string>

#include "search/info_line.h"
#include "search/reductions.h"
#include "search/search_control.h"
#include "search/search_env.h"
#include "search/search_state.h"

using namespace varnok;

// A mate score is 30000 less the plies to mate, and the text counts moves: 29995 is 5 plies, hence
// mate 3. The two sides leave the mate range at different scores: 29864 is the lowest positive
// mate, -29880 the highest negative one.
TEST(SearchState, ScoreTexts) {
  struct {
    int score;
    const char* text;
  } cases[] = {{29999, "mate 1"},    {29997, "mate 2"},   {29995, "mate 3"},  {-29998, "mate -1"},
               {-30000, "mate 0"},   {29863, "cp 29863"}, {29864, "mate 68"}, {-29879, "cp -29879"},
               {-29880, "mate -60"}, {0, "cp 0"},         {-45, "cp -45"}};
  for (const auto& c : cases) {
    char buf[32];
    score_text(c.score, buf, sizeof buf);
    EXPECT_STREQ(buf, c.text) << c.score;
  }
}

// Index 0 on either side gives no reduction, whatever the other index is.
TEST(SearchState, LateMoveReductionTable) {
  EXPECT_EQ(lmr[3][3], 1);
  EXPECT_EQ(lmr[10][10], 3);
  EXPECT_EQ(lmr[20][30], 8);
  EXPECT_EQ(lmr[8][64], 8);
  EXPECT_EQ(lmr[99][255], 56);
  EXPECT_EQ(lmr[0][200], 0);
  EXPECT_EQ(lmr[50][0], 0);
}

// Requests are clamped to 1 through 128. The final case puts the count back to one thread, which
// later node counts rely on.
TEST(SearchState, ThreadCountIsClampedAndRecordsStartAtTheirRoot) {
  struct {
    int asked, got;
  } cases[] = {{0, 1}, {-7, 1}, {3, 3}, {500, 128}, {1, 1}};
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    set_threads_option(c.asked);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "threads=" + std::to_string(c.got) + "\n");
    EXPECT_EQ(search_settings.max_threads, c.got);
    // The last record is the one to check, since it exists only if the array covers the full
    // count.
    const position_t& last = search_settings.thread_positions[c.got - 1];
    EXPECT_EQ(last.board, &last.board_stack[0]);
  }
}
