// "go", "stop" and "ponderhit" driven through the engine binary over pipes:
// the info line, bestmove with its ponder move, stopping, pondering, a "go"
// over a running search, answers while 128 threads search, and "quit".
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "uci/engine_process.h"
#include "uci/protocol_lines.h"

using namespace varnok_test;

// Each test runs against its own engine, quit at the end.
using GoProtocol = engine_test_t;

namespace {

long long ms_since(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

TEST_F(GoProtocol, DepthOneGivesOneIterationLineTheFinalLineAndTheMove) {
  send(e, "position startpos moves e2e4\ngo depth 1\n");
  std::vector<std::string> seen;
  std::string best;
  ASSERT_TRUE(read_until(e, "bestmove", &best, &seen));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_TRUE(is_info_line(seen[0])) << seen[0];
  EXPECT_EQ(seen[0].rfind("info depth 1 ", 0), 0u) << seen[0];
  EXPECT_EQ(seen[1].substr(0, seen[1].find(" nodes")), seen[0].substr(0, seen[0].find(" nodes")));
  EXPECT_TRUE(is_bestmove_line(best)) << best;
}

TEST_F(GoProtocol, DeeperSearchPrintsTheExpectedReply) {
  send(e, "position startpos\ngo depth 6\n");
  std::vector<std::string> seen;
  std::string best;
  ASSERT_TRUE(read_until(e, "bestmove", &best, &seen));
  for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_TRUE(is_info_line(seen[i])) << seen[i];
  EXPECT_TRUE(is_bestmove_line(best)) << best;
  EXPECT_NE(best.find(" ponder "), std::string::npos) << best;
}

TEST_F(GoProtocol, PromotionsAndPositionsWithoutMoves) {
  send(e, "position fen 8/4P3/8/8/8/8/k7/7K w - -\ngo depth 6\n");
  std::string best;
  ASSERT_TRUE(read_until(e, "bestmove", &best));
  EXPECT_EQ(best.rfind("bestmove e7e8q", 0), 0u) << best;
  // Checkmated and stalemated: no move to give.
  for (const char* fen : {"7k/6Q1/6K1/8/8/8/8/8 b - -", "7k/5Q2/6K1/8/8/8/8/8 b - -"}) {
    send(e, std::string("position fen ") + fen + "\ngo depth 3\n");
    ASSERT_TRUE(read_until(e, "bestmove", &best));
    EXPECT_EQ(best, "bestmove (none)") << fen;
  }
}

TEST_F(GoProtocol, InfiniteSearchEndsOnStopAndIdleStopPrintsNothing) {
  std::string line;
  send(e, "stop\nponderhit\nisready\n");
  ASSERT_TRUE(read_line(e, line));
  EXPECT_EQ(line, "readyok");
  send(e, "position startpos\ngo infinite\n");
  ASSERT_TRUE(read_until(e, "info depth 5 ", &line));
  send(e, "stop\n");
  std::string best;
  ASSERT_TRUE(read_until(e, "bestmove", &best, nullptr, 2000));
  EXPECT_TRUE(is_bestmove_line(best)) << best;
  EXPECT_NE(best, "bestmove (none)");
}

TEST_F(GoProtocol, GoDuringAnInfiniteOrPonderSearchDoesNotHang) {
  std::string best;
  for (const char* first : {"go infinite\n", "go ponder wtime 1000 btime 1000\n"}) {
    send(e, std::string("position startpos\n") + first);
    send(e, "go depth 3\n");
    std::vector<std::string> seen;
    ASSERT_TRUE(read_until(e, "bestmove", &best, &seen, 3000)) << first;  // the old search's move
    ASSERT_TRUE(read_until(e, "bestmove", &best, &seen, 3000)) << first;  // the new one's
    EXPECT_TRUE(is_bestmove_line(best)) << best;
  }
}

TEST_F(GoProtocol, PonderhitAndStopEndAPonderSearch) {
  std::string best;
  // Finished pondering (depth 2 is reached at once): no bestmove before ponderhit.
  send(e, "position startpos\ngo ponder depth 2\n");
  ASSERT_TRUE(read_until(e, "info depth 2 ", &best));
  send(e, "isready\n");
  std::vector<std::string> seen;
  ASSERT_TRUE(read_until(e, "readyok", &best, &seen, 2000));
  for (const auto& l : seen) EXPECT_NE(l.rfind("bestmove", 0), 0u) << l;
  send(e, "ponderhit\n");
  ASSERT_TRUE(read_until(e, "bestmove", &best, nullptr, 2000));
  // Ponderhit before the end: the clock of the search takes over.
  send(e, "position startpos moves e2e4\ngo ponder wtime 2000 btime 2000\n");
  send(e, "ponderhit\n");
  auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(read_until(e, "bestmove", &best, nullptr, 3000));
  EXPECT_LT(ms_since(t0), 2000);
  // Stop while pondering.
  send(e, "position startpos\ngo ponder wtime 60000 btime 60000\n");
  ASSERT_TRUE(read_until(e, "info depth 3 ", &best));
  send(e, "stop\n");
  ASSERT_TRUE(read_until(e, "bestmove", &best, nullptr, 2000));
  EXPECT_TRUE(is_bestmove_line(best)) << best;
}

// The answer comes before the side's clock runs out, with the reserve the
// budget keeps for it: the hard limit of each case is well inside its clock
// (wtime 300: 45 ms; movestogo 1: 800 ms of 1000; movetime 300: 150 ms; no
// clock at all: the answer after depth 4). Sanitizer builds get SLOW times
// the clock.
TEST_F(GoProtocol, ClockSearchesAnswerWithinTheirTime) {
  std::string best;
  struct {
    const char* go;
    long long clock_ms;
  } cases[] = {{"go wtime 300 btime 300\n", 300},
               {"go wtime 1000 btime 1000 winc 10 binc 10 movestogo 1\n", 1000},
               {"go movetime 300\n", 300},
               {"go wtime 2000 btime 2000 movestogo -3\n", 2000},
               {"go depth\n", 300},
               {"go wtime\n", 300}};
  for (const auto& c : cases) {
    send(e, "position startpos moves e2e4 e7e5\n");
    auto t0 = std::chrono::steady_clock::now();
    send(e, c.go);
    ASSERT_TRUE(read_until(e, "bestmove", &best, nullptr, 10000)) << c.go;
    EXPECT_LT(ms_since(t0), c.clock_ms * SLOW) << c.go;
    EXPECT_TRUE(is_bestmove_line(best)) << best;
    EXPECT_NE(best, "bestmove (none)") << c.go;
  }
}

TEST_F(GoProtocol, ReadyokAtOnceWhile128ThreadsSearchAndQuitEndsTheSearch) {
  std::string line;
  send(e, "setoption name Threads value 128\n");
  ASSERT_TRUE(read_line(e, line));
  EXPECT_EQ(line, "threads=128");
  // The first iteration's line: every thread searches by then. (On two
  // processors a thread of 128 gets little time, the main one included.)
  send(e, "position startpos\ngo infinite\n");
  ASSERT_TRUE(read_until(e, "info depth 1 ", &line, nullptr, 20000 * SLOW));
  for (int i = 0; i < 5; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    send(e, "isready\n");
    ASSERT_TRUE(read_until(e, "readyok", &line, nullptr, 5000 * SLOW));
    EXPECT_LT(ms_since(t0), 2000 * SLOW);
  }
  send(e, "stop\n");
  ASSERT_TRUE(read_until(e, "bestmove", &line, nullptr, 5000 * SLOW));
  EXPECT_TRUE(is_bestmove_line(line)) << line;
  // Quit in the middle of a search ends the process at once.
  send(e, "go infinite\n");
  ASSERT_TRUE(read_until(e, "info depth 1 ", &line, nullptr, 20000 * SLOW));
  quit_ms = 5000 * SLOW;
}
