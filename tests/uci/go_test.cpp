// The "go" command: the words of a line read into a request, and the limits
// of the search it starts, read from the search record while the search runs.
#include <gtest/gtest.h>

#include <string>

#include "search/search_env.h"
#include "search/time_control.h"
#include "uci/go.h"

using namespace varnok;
using varnok_test::set_game;

namespace {

const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ";

}  // namespace

// The clock words of the side to move, depth, movetime, ponder and infinite:
// the request read (time, inc, movestogo) and the limits of the search it starts.
TEST(Go, ClockDepthMovetimePonderAndInfinite) {
  struct {
    const char* fen;
    const char* args;
    int time, inc, movestogo, max_depth;
    uint64_t max_time;
    int infinite, pondering;
  } cases[] = {
      {START, "wtime 10000 btime 20000 winc 100 binc 300", 10000, 100, 0, 99, 3216, 0, 0},
      {"4k3/8/8/8/8/8/8/R3K3 b - - ", "wtime 20000 btime 10000 winc 300 binc 100", 10000, 100, 0, 99, 3216, 0, 0},
      {START, "depth 150", 0, 0, 0, 99, 1u << 30, 0, 0},
      {START, "depth 3", 0, 0, 0, 3, 1u << 30, 0, 0},
      {START, "movetime 1000", 0, 0, 0, 99, 850, 0, 0},
      {START, "movetime 100", 0, 0, 0, 99, 1, 0, 0},
      {START, "infinite", 0, 0, 0, 99, 1u << 30, 1, 0},
      {START, "wtime 1000 btime 1000 ponder", 1000, 0, 0, 99, 266, 0, 1},  // ponder last, as polyglot sends it
      {START, "wtime 3000 btime 3000 infinite", 3000, 0, 0, 99, 1u << 30, 1, 0},
      {START, "wtime 3000 btime 3000 winc 1000 binc 1000 ponder", 3000, 1000, 0, 99, 1900, 0, 1},
      {START, "infinite ponder", 0, 0, 0, 99, 1u << 30, 1, 0},  // with both, the first of a line
      {START, "ponder infinite", 0, 0, 0, 99, 0, 0, 1},         // that begins with either
      {START, "depth 5 infinite ponder", 0, 0, 0, 5, 1u << 30, 0, 1},
      {START, "ponder wtime 60000 btime 60000", 60000, 0, 0, 99, 19616, 0, 1},
      {START, "wtime 5000 btime 5000 movestogo 1", 5000, 0, 1, 99, 4600, 0, 0},
      {START, "movestogo -4 wtime 60000", 60000, 0, 0, 99, 19616, 0, 0},
      {START, "wtime 60000 depth", 60000, 0, 0, 99, 19616, 0, 0},  // a keyword without a value
      {START, "depth 0 movetime -5 wtime 60000", 60000, 0, 0, 99, 19616, 0, 0},
  };
  for (const auto& c : cases) {
    set_game(c.fen);
    const go_request_t request = read_go_line(c.args, game_position().board->side);
    testing::internal::CaptureStdout();
    go_command(c.args);
    // Written by "go" before the driver starts; read-only while it runs.
    const int max_depth = search_status.max_depth;
    const uint64_t max_time = search_status.max_time;
    const int infinite = search_status.infinite.load(), pondering = search_status.pondering.load();
    stop_command();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(request.time, c.time) << c.args;
    EXPECT_EQ(request.inc, c.inc) << c.args;
    EXPECT_EQ(request.movestogo, c.movestogo) << c.args;
    EXPECT_EQ(max_depth, c.max_depth) << c.args;
    EXPECT_EQ(max_time, c.max_time) << c.args;
    EXPECT_EQ(infinite, c.infinite) << c.args;
    EXPECT_EQ(pondering, c.pondering) << c.args;
    EXPECT_NE(out.find("bestmove "), std::string::npos) << c.args;
  }
}

// The words a "go" line adds to the limits: nodes, mate and searchmoves, alone,
// together, after "ponder" or "infinite" (which do not absorb them) and before.
TEST(Go, NodesMateAndSearchmoves) {
  struct {
    const char* args;
    uint64_t node_limit;
    int mate_limit;
    int root_moves;
    uint64_t max_time;
    int infinite, pondering;
  } cases[] = {
      {"nodes 5000", 5000, 0, 0, 1u << 30, 0, 0},
      {"nodes 0", 0, 0, 0, 0, 0, 0},  // no limit: the clock budget of no clock
      {"nodes 5000 wtime 60000", 5000, 0, 0, 19616, 0, 0},
      {"nodes 5000 movetime 1000", 5000, 0, 0, 850, 0, 0},
      {"nodes 9999999999", 9999999999ull, 0, 0, 1u << 30, 0, 0},
      {"mate 3", 0, 3, 0, 1u << 30, 1, 0},  // nothing else ends it: like infinite
      {"mate 3 depth 5", 0, 3, 0, 1u << 30, 0, 0},
      {"mate 3 nodes 100", 100, 3, 0, 1u << 30, 0, 0},
      {"mate 3 btime 60000 wtime 60000", 0, 3, 0, 19616, 0, 0},
      {"mate -2", 0, 0, 0, 0, 0, 0},
      {"searchmoves e2e4 d2d4 depth 3", 0, 0, 2, 1u << 30, 0, 0},
      {"searchmoves e2e4 e2e5 g1f3", 0, 0, 2, 0, 0, 0},
      {"searchmoves e2e4 junk g1f3", 0, 0, 1, 0, 0, 0},  // the list ends at the first word that is no move
      {"searchmoves", 0, 0, 0, 0, 0, 0},
      {"infinite searchmoves e2e4 nodes 100 mate 2 movetime 500", 0, 0, 1, 1u << 30, 1, 0},
      {"ponder nodes 100 movetime 500 searchmoves a2a3", 100, 0, 1, 1u << 30, 0, 1},
      {"ponder mate 2", 0, 2, 0, 1u << 30, 1, 1},
      // "ponder" and "infinite" count wherever they stand.
      {"searchmoves e2e4 infinite", 0, 0, 1, 1u << 30, 1, 0},
      {"searchmoves e2e4 ponder wtime 60000 btime 60000", 0, 0, 1, 19616, 0, 1},
      {"mate 2 infinite", 0, 0, 0, 1u << 30, 1, 0},
      {"wtime 60000 infinite", 0, 0, 0, 1u << 30, 1, 0},
      {"wtime 60000 btime 60000 ponder", 0, 0, 0, 19616, 0, 1},
  };
  for (const auto& c : cases) {
    set_game(START);
    testing::internal::CaptureStdout();
    go_command(c.args);
    const uint64_t node_limit = search_status.node_limit, max_time = search_status.max_time;
    const int mate_limit = search_status.mate_limit, root_moves = search_status.root_move_count;
    const int infinite = search_status.infinite.load(), pondering = search_status.pondering.load();
    stop_command();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(node_limit, c.node_limit) << c.args;
    EXPECT_EQ(mate_limit, c.mate_limit) << c.args;
    EXPECT_EQ(root_moves, c.root_moves) << c.args;
    EXPECT_EQ(max_time, c.max_time) << c.args;
    EXPECT_EQ(infinite, c.infinite) << c.args;
    EXPECT_EQ(pondering, c.pondering) << c.args;
    EXPECT_EQ(out.find("info string searchmoves") != std::string::npos,
              std::string(c.args).find("e2e5") != std::string::npos)
        << c.args << "\n"
        << out;
  }
}

// The Move Overhead comes off the clock of the side to move before the budget
// (never below 1 ms); 0 leaves every limit as sent; movetime keeps its own rule.
TEST(Go, MoveOverheadComesOffTheClockOfTheSideToMove) {
  struct {
    const char* fen;
    int overhead;
    const char* args;
    int time;
    uint64_t max_time;
  } cases[] = {
      {START, 0, "wtime 10000 btime 10000 winc 100 binc 100", 10000, 3216},
      {START, 1000, "wtime 10000 btime 10000", 9000, 2800},
      {"4k3/8/8/8/8/8/8/R3K3 b - - ", 1000, "wtime 60000 btime 10000", 9000, 2800},
      {START, 5000, "wtime 300 btime 300", 1, 0},
      {START, 5000, "wtime 0 btime 0", 0, 0},
      {START, 1000, "movetime 1000", 0, 850},
      {START, 1000, "depth 3", 0, 1u << 30},
  };
  for (const auto& c : cases) {
    set_game(c.fen);
    search_settings.move_overhead = c.overhead;
    const go_request_t request = read_go_line(c.args, game_position().board->side);
    const int time = clock_after_overhead(request.time, c.overhead);
    testing::internal::CaptureStdout();
    go_command(c.args);
    const uint64_t max_time = search_status.max_time;
    stop_command();
    testing::internal::GetCapturedStdout();
    search_settings.move_overhead = 0;
    EXPECT_EQ(time, c.time) << c.overhead << " " << c.args;
    EXPECT_EQ(max_time, c.max_time) << c.overhead << " " << c.args;
  }
}
