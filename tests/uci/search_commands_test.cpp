// tests/uci/search_commands_test.cpp: what match runners and GUIs rely on,
// driven through the engine binary: infinite and pondering searches that wait
// asleep until told, a "go" over a running search, the end of input, a stop
// that comes at once, the "go" words searchmoves, nodes and mate, searches
// under an address-space limit, and counts that hear "stop" and "quit".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "core/board.h"
#include "core/fen.h"
#include "core/move_text.h"
#include "core/movegen.h"
#include "test_support.h"
#include "uci/engine_process.h"
#include "uci/protocol_lines.h"

using namespace varnok_test;

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;
using lines_t = std::vector<std::string>;

// Positions made for these tests (checked with the engine and a peer engine).
const char* const MATE_IN_1 = "6k1/5ppp/8/8/8/8/8/R5K1 w - -";            // a1a8
const char* const MATE_IN_2 = "1r4k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - -";     // e2e8 b8e8 e1e8
const char* const MATE_IN_3 = "1rr3k1/5ppp/8/8/8/4Q3/4RPPP/4R1K1 w - -";  // e3e8 c8e8 e2e8 b8e8 e1e8
const char* const MATED_IN_1 = "1r2R1k1/5ppp/8/8/8/8/5PPP/4R1K1 b - -";   // after e2e8 above: b8e8 e1e8
const char* const CHECKMATED = "7k/6Q1/6K1/8/8/8/8/8 b - -";

long long ms_since(clock_type::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - t).count();
}

// Every line that arrives within ms.
lines_t lines_for(engine_process_t& e, int ms) {
  lines_t seen;
  const auto end = clock_type::now() + std::chrono::milliseconds(ms);
  std::string line;
  for (long long left;
       (left = std::chrono::duration_cast<std::chrono::milliseconds>(end - clock_type::now()).count()) > 0;)
    if (read_line(e, line, static_cast<int>(left))) seen.push_back(line);
  return seen;
}

int count_prefix(const lines_t& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines) n += l.compare(0, prefix.size(), prefix) == 0;
  return n;
}

// CPU time the process has used, in clock ticks.
long cpu_ticks(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string f;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> f; ++i) {
    if (i == 14) utime = std::stol(f);
    if (i == 15) {
      stime = std::stol(f);
      break;
    }
  }
  return utime + stime;
}

// The move word of a bestmove line.
std::string best_of(const std::string& line) { return words_of(line).at(1); }

bool legal_in(const char* fen, const std::string& move) {
  auto p = varnok_test::test_position(fen);
  return varnok::parse_legal_move(*p->board, move.c_str(), move.size()) != 0;
}

// Info lines with at least one move in the principal variation.
void expect_info_lines_with_moves(const lines_t& lines, const std::string& context) {
  for (const auto& l : lines) {
    if (l.rfind("info depth", 0) != 0) continue;
    EXPECT_TRUE(is_info_line(l)) << context << ": " << l;
    EXPECT_GT(words_of(l).size(), 13u) << context << ": an empty pv: " << l;
  }
}

// Read up to the bestmove line; the lines before it go to *seen.
std::string bestmove(engine_process_t& e, lines_t* seen, int timeout_ms) {
  std::string best;
  EXPECT_TRUE(read_until(e, "bestmove", &best, seen, timeout_ms));
  if (seen && !seen->empty() && seen->back() == best) seen->pop_back();
  return best;
}

}  // namespace

// 1. An infinite or pondering search whose iterations are over (a found mate,
// its depth, a root without moves) answers only when told, using no CPU meanwhile.
TEST(SearchCommands, InfiniteAndPonderingSearchesWaitAsleepUntilTold) {
  struct {
    const char* fen;
    const char* go;
    const char* release;
    const char* best;
  } cases[] = {
      {MATE_IN_1, "go infinite", "stop", "a1a8"},
      {MATE_IN_2, "go infinite", "stop", "e2e8"},
      {MATE_IN_2, "go ponder", "ponderhit", "e2e8"},
      {MATE_IN_2, "go ponder wtime 100 btime 100", "ponderhit", "e2e8"},
      {MATE_IN_2, "go ponder depth 3", "ponderhit", "e2e8"},
      {MATE_IN_2, "go ponder depth 3", "stop", "e2e8"},
      // The words count wherever they stand (polyglot sends ponder last).
      {MATE_IN_2, "go wtime 3000 btime 3000 winc 1000 binc 1000 ponder", "ponderhit", "e2e8"},
      {MATE_IN_2, "go wtime 3000 btime 3000 infinite", "stop", "e2e8"},
      {MATE_IN_2, "go depth 3 ponder", "stop", "e2e8"},
      {CHECKMATED, "go infinite", "stop", "(none)"},
  };
  for (const auto& c : cases) {
    const std::string context = std::string(c.fen) + " / " + c.go;
    engine_process_t e = started_engine(2);
    send(e, std::string("position fen ") + c.fen + "\n" + c.go + "\nisready\n");
    lines_t seen;
    ASSERT_TRUE(read_until(e, "readyok", nullptr, &seen)) << context;
    // The iterations end (depth 99 or the depth asked for, both printed twice) ...
    const std::string last_depth = std::string(c.go).find("depth 3") != std::string::npos ? "3" : "99";
    const std::string last = "info depth " + last_depth + " ";
    if (std::string(c.best) != "(none)") {
      while (count_prefix(seen, last) < 2) {
        ASSERT_TRUE(read_until(e, last, nullptr, &seen, 20000 * SLOW)) << context;
      }
    }
    // ... and then the engine sleeps: no answer, (almost) no CPU.
    const long ticks = cpu_ticks(e.pid);
    const lines_t idle = lines_for(e, 500);
    EXPECT_LE(cpu_ticks(e.pid) - ticks, 3) << context;
    EXPECT_EQ(count_prefix(seen, "bestmove") + count_prefix(idle, "bestmove"), 0) << context;
    expect_info_lines_with_moves(seen, context);
    const auto t0 = clock_type::now();
    send(e, std::string(c.release) + "\n");
    EXPECT_EQ(best_of(bestmove(e, nullptr, 2000)), c.best) << context;
    EXPECT_LT(ms_since(t0), 1000) << context;
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0) << context;
  }
}

// 2. A "go" over any running search ends it as "stop" does (its move is
// printed first) and the loop keeps answering.
TEST(SearchCommands, GoOverARunningSearchEndsItFirst) {
  const char* const firsts[] = {
      "go depth 60",        "go infinite", "go ponder wtime 60000 btime 60000", "go movetime 60000",
      "go nodes 900000000", "go mate 1",   "go wtime 60000 btime 60000"};
  const char* const fen = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -";
  for (int same_write = 0; same_write < 2; ++same_write) {
    for (const char* first : firsts) {
      const std::string context = std::string(first) + (same_write ? " (one write)" : "");
      engine_process_t e = started_engine();
      send(e, std::string("position fen ") + fen + "\n" + first + "\n");
      if (!same_write) {
        ASSERT_TRUE(read_until(e, "info depth 4 ", nullptr, nullptr, 10000 * SLOW)) << context;
      }
      const auto t0 = clock_type::now();
      send(e, "go depth 1\nisready\n");
      lines_t seen;
      while (count_prefix(seen, "bestmove") < 2 || count_prefix(seen, "readyok") < 1) {
        std::string line;
        if (!read_line(e, line, 1000 * SLOW)) break;
        seen.push_back(line);
      }
      EXPECT_LT(ms_since(t0), 1000 * SLOW) << context;
      ASSERT_EQ(count_prefix(seen, "bestmove"), 2) << context;
      EXPECT_EQ(count_prefix(seen, "readyok"), 1) << context;
      for (const auto& l : seen) {
        if (l.rfind("bestmove", 0) == 0) {
          EXPECT_TRUE(legal_in(fen, best_of(l))) << context << ": " << l;
        }
      }
      expect_info_lines_with_moves(seen, context);
      send(e, "quit\n");
      EXPECT_EQ(finish(e), 0) << context;
    }
  }
}

// 3. At the end of input a finite search runs to its end, one that waits to be
// told is stopped; either prints its move, and the engine exits with status 0.
TEST(SearchCommands, EndOfInputAnswersTheSearchAndExits) {
  struct {
    const char* script;
    int bestmoves;
    long long min_ms, max_ms;
  } cases[] = {
      {"isready\n", 0, 0, 1000},
      {"position startpos\ngo depth 9\n", 1, 0, 5000},
      {"position startpos\ngo movetime 700\n", 1, 500, 3000},  // 550 ms of search, then the move
      {"position startpos\ngo wtime 2000 btime 2000\n", 1, 0, 3000},
      {"position startpos\ngo nodes 200000\n", 1, 0, 5000},
      {"position startpos\ngo infinite\n", 1, 0, 1000},
      {"position startpos\ngo ponder wtime 60000 btime 60000\n", 1, 0, 1000},
      {"position startpos\ngo mate 1\n", 1, 0, 1000},
      {"position startpos\ngo depth 60\nstop\n", 1, 0, 1000},
  };
  for (const auto& c : cases) {
    engine_process_t e = started_engine();
    send(e, c.script);
    const auto t0 = clock_type::now();
    close(e.to_engine);
    e.to_engine = -1;
    lines_t seen;
    for (std::string line; read_line(e, line, 10000 * SLOW);) seen.push_back(line);
    const int status = finish(e, 1000);
    const long long ms = ms_since(t0);
    EXPECT_EQ(status, 0) << c.script;
    EXPECT_EQ(count_prefix(seen, "bestmove"), c.bestmoves) << c.script;
    if (c.bestmoves) {
      EXPECT_TRUE(is_bestmove_line(seen.back())) << c.script << seen.back();
    }
    EXPECT_GE(ms, c.min_ms) << c.script;
    EXPECT_LT(ms, c.max_ms * SLOW) << c.script;
  }
}

// A read error ends the engine as the end of input does: standard input is a
// directory here, which cannot be read.
TEST(SearchCommands, ReadErrorEndsTheEngine) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(VARNOK_BINARY), nullptr};
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, VARNOK_BINARY, &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  engine_process_t e;
  e.pid = pid;
  e.from_engine = out[0];
  lines_t seen;
  for (std::string line; read_line(e, line, 5000 * SLOW);) seen.push_back(line);
  EXPECT_EQ(finish(e, 5000 * SLOW), 0);
  const std::string banner = std::string("Varnok " VARNOK_VERSION " ") + varnok::BUILD_TAG + " by Tolvarin";
  EXPECT_EQ(seen, (lines_t{banner, "threads=1", "hash=128MB"}));
}

// 4. A "stop" in the same write as "go": depth 1 is still searched, so the
// answer is never the first generated move, which here loses a piece, and no
// info line comes without a move.
TEST(SearchCommands, StopRightAfterGoAnswersWithASearchedMove) {
  struct {
    const char* fen;
    const char* first_move;  // generated first; loses the piece
  } cases[] = {
      {"4k3/8/2p5/3p4/8/8/8/3QK3 w - -", "d1d5"},
      {"4k3/8/2p5/3p4/8/8/3R4/4K3 w - -", "d2d5"},
      {"3qk3/8/8/8/3P4/2P5/8/4K3 b - -", "d8d4"},
  };
  for (const auto& c : cases) {
    auto p = varnok_test::test_position(c.fen);
    varnok::move_t list[varnok::MAX_MOVES];
    ASSERT_GT(varnok::legal_moves(*p->board, list), 0);
    ASSERT_STREQ(varnok::move_to_str(list[0]), c.first_move) << c.fen;
    for (int threads : {1, 4}) {
      engine_process_t e = started_engine(threads);
      for (const char* go : {"go infinite", "go depth 30", "go wtime 100000 btime 100000", "go ponder"}) {
        const std::string context = std::string(c.fen) + " / " + go + " / threads " + std::to_string(threads);
        for (int round = 0; round < 5; ++round) {
          // A new game each time: no table move to fall back on.
          send(e, std::string("ucinewgame\nposition fen ") + c.fen + "\n" + go + "\nstop\n");
          lines_t seen;
          const std::string best = bestmove(e, &seen, 5000 * SLOW);
          ASSERT_TRUE(is_bestmove_line(best)) << context << ": " << best;
          EXPECT_NE(best_of(best), c.first_move) << context;
          EXPECT_GE(count_prefix(seen, "info depth "), 1) << context;
          expect_info_lines_with_moves(seen, context);
        }
      }
      send(e, "quit\n");
      EXPECT_EQ(finish(e), 0);
    }
  }
}

// 5. searchmoves: only the moves listed (the legal ones) are searched; the list
// ends at the first word that is no move; none legal: every move.
TEST(SearchCommands, SearchmovesRestrictsTheRootMoves) {
  const char* const start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  struct {
    const char* fen;
    const char* go;
    std::set<std::string> allowed;  // empty: any legal move
    const char* info;               // the info string line, "" for none
  } cases[] = {
      {start, "go depth 5 searchmoves a2a3", {"a2a3"}, ""},
      {start, "go depth 5 searchmoves a2a3 h2h3", {"a2a3", "h2h3"}, ""},
      {start, "go depth 5 searchmoves e2e5 a2a3", {"a2a3"}, "info string searchmoves: not legal here, left out: e2e5"},
      {start,
       "go depth 5 searchmoves e2e5 e7e5",
       {},
       "info string searchmoves: not legal here, left out: e2e5 e7e5; searching every move"},
      {start, "go searchmoves g1f3 b1c3 depth 4", {"g1f3", "b1c3"}, ""},
      {start, "go infinite searchmoves d2d4", {"d2d4"}, ""},
      {start, "go searchmoves c2c4 infinite", {"c2c4"}, ""},  // as some clients write it
      {"8/4P3/8/8/8/8/k7/7K w - -", "go depth 6 searchmoves e7e8n", {"e7e8n"}, ""},
      {MATE_IN_2, "go depth 6 searchmoves h2h3 g2g3", {"h2h3", "g2g3"}, ""},
  };
  engine_process_t e = started_engine(2);
  for (const auto& c : cases) {
    const std::string context = std::string(c.fen) + " / " + c.go;
    send(e, std::string("position fen ") + c.fen + "\n" + c.go + "\n");
    if (std::string(c.go).find("infinite") != std::string::npos) {
      ASSERT_TRUE(read_until(e, "info depth 4 ", nullptr, nullptr, 10000 * SLOW)) << context;
      send(e, "stop\n");
    }
    lines_t seen;
    const std::string best = best_of(bestmove(e, &seen, 20000 * SLOW));
    EXPECT_TRUE(legal_in(c.fen, best)) << context << ": " << best;
    if (!c.allowed.empty()) {
      EXPECT_EQ(c.allowed.count(best), 1u) << context << ": " << best;
    }
    std::string info;
    for (const auto& l : seen) {
      if (l.rfind("info string", 0) == 0) {
        EXPECT_TRUE(info.empty()) << context << ": a second info string: " << l;
        info = l;
      } else if (!c.allowed.empty()) {
        EXPECT_EQ(c.allowed.count(words_of(l).at(13)), 1u) << context << ": " << l;  // the pv's first move
      }
    }
    EXPECT_EQ(info, c.info) << context;
    if (std::string(c.go).find("depth 4") != std::string::npos) {
      EXPECT_EQ(count_prefix(seen, "info depth 4 "), 2) << context;
      EXPECT_EQ(count_prefix(seen, "info depth 5 "), 0) << context;
    }
  }
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// 6. nodes: the search ends when all threads together have searched that many
// nodes (depth 1 is completed first); it combines with the other limits.
TEST(SearchCommands, NodesLimitsTheNodesOfAllThreads) {
  struct {
    int threads;
    const char* go;
    uint64_t min_nodes, max_nodes;
    int last_depth;  // 0: any
  } cases[] = {
      {1, "go nodes 1", 1, 3000, 0},
      {1, "go nodes 20000", 20000, 23000, 0},
      {1, "go nodes 300000", 300000, 303000, 0},
      {4, "go nodes 1", 1, 12000, 0},
      {4, "go nodes 20000", 20000, 32000, 0},
      {4, "go nodes 300000", 300000, 312000, 0},
      {1, "go nodes 900000000 depth 3", 0, 20000, 3},
      {1, "go depth 40 nodes 50000", 50000, 53000, 0},
      {1, "go wtime 60000 btime 60000 nodes 30000", 30000, 33000, 0},
  };
  for (const auto& c : cases) {
    const std::string context = std::string(c.go) + " / threads " + std::to_string(c.threads);
    engine_process_t e = started_engine(c.threads);
    send(e, "position startpos moves e2e4\n" + std::string(c.go) + "\n");
    lines_t seen;
    const std::string best = bestmove(e, &seen, 60000 * SLOW);
    EXPECT_TRUE(is_bestmove_line(best)) << context << ": " << best;
    ASSERT_GE(seen.size(), 1u) << context;
    const std::vector<std::string> final_line = words_of(seen.back());
    ASSERT_TRUE(is_info_line(seen.back())) << context;
    const uint64_t nodes = std::stoull(final_line[7]);
    EXPECT_GE(nodes, c.min_nodes) << context;
    EXPECT_LE(nodes, c.max_nodes) << context;
    if (c.last_depth) {
      EXPECT_EQ(final_line[2], std::to_string(c.last_depth)) << context;
    }
    expect_info_lines_with_moves(seen, context);
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0);
  }
}

// 7. mate: the search ends once it has found a mate in at most that many moves
// for the side to move; with nothing else to end it, it searches until "stop".
TEST(SearchCommands, MateEndsTheSearchOnceItsMateIsFound) {
  struct {
    const char* fen;
    const char* go;
    bool waits;  // for "stop"
    const char* best;
    const char* score;  // of the last info line
  } cases[] = {
      {MATE_IN_2, "go mate 2", false, "e2e8", "mate 2"},
      {MATE_IN_3, "go mate 3", false, "e3e8", "mate 3"},
      {MATE_IN_3, "go mate 10", false, "e3e8", "mate 3"},
      {MATE_IN_3, "go mate 2", true, "e3e8", "mate 3"},    // only a mate in 3 there
      {MATED_IN_1, "go mate 3", true, "b8e8", "mate -1"},  // the side to move is mated
      {MATE_IN_3, "go mate 2 depth 7", false, "e3e8", "mate 3"},
  };
  for (const auto& c : cases) {
    const std::string context = std::string(c.fen) + " / " + c.go;
    engine_process_t e = started_engine();
    const auto t0 = clock_type::now();
    send(e, std::string("position fen ") + c.fen + "\n" + c.go + "\n");
    lines_t seen;
    if (c.waits) {
      seen = lines_for(e, 300);
      EXPECT_EQ(count_prefix(seen, "bestmove"), 0) << context;
      send(e, "stop\n");
    }
    const std::string best = bestmove(e, &seen, 10000 * SLOW);
    EXPECT_EQ(best_of(best), c.best) << context;
    ASSERT_GE(seen.size(), 1u) << context;
    const std::string& last = seen.back();
    EXPECT_NE(last.find(std::string(" score ") + c.score + " "), std::string::npos) << context << ": " << last;
    if (!c.waits) {
      // Found at a shallow depth, so answered long before depth 99.
      EXPECT_LT(std::stoi(words_of(last).at(2)), 20) << context << ": " << last;
      EXPECT_LT(ms_since(t0), 1000 * SLOW) << context;
    }
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0);
  }
}

// Under an address-space limit that leaves no room for default-sized thread
// stacks beside the 128 MB table (and the working memory kept free beside
// it), every search still searches: its best move comes after info lines,
// with one thread and with more.
TEST(SearchCommands, SearchesUnderAnAddressSpaceLimit) {
#ifdef VARNOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs far more address space";
#endif
  engine_process_t e = start_engine_with_address_limit(168ull << 20);  // ulimit -v 172032
  std::string line;
  ASSERT_TRUE(read_until(e, "hash=", &line));
  EXPECT_EQ(line, "hash=128MB");
  const char* const searches[] = {"setoption name Threads value 1\ngo depth 5\n", "go wtime 1000 btime 1000\n",
                                  "setoption name Threads value 4\ngo depth 6\n"};
  const char* const fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3";
  for (const char* go : searches) {
    send(e, std::string("position fen ") + fen + "\n" + go);
    lines_t seen;
    ASSERT_TRUE(read_until(e, "bestmove", nullptr, &seen)) << go;
    int deepest = 0;
    for (const std::string& l : seen)
      if (l.rfind("info depth ", 0) == 0) deepest = std::max(deepest, std::atoi(l.c_str() + 11));
    EXPECT_GE(deepest, 1) << go;
    EXPECT_TRUE(legal_in(fen, best_of(seen.back()))) << go;
  }
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

#ifdef __linux__
// On one processor, a search under a clock is the main search thread's alone:
// helpers beyond the processors the engine may use only take turns with it
// and make it answer late. A search without a time limit still has them all.
// Which helpers ran is read off their processor time: they are the seven
// threads created last.
TEST(SearchCommands, HelpersBeyondTheProcessorsSitOutAClock) {
  engine_process_t e = start_engine_on_one_processor();
  ASSERT_TRUE(read_until(e, "hash="));
  send(e, "setoption name Threads value 8\nisready\n");
  ASSERT_TRUE(read_until(e, "readyok"));
  // Helpers that used processor time since `before`.
  const auto ran_since = [&](const std::vector<long long>& before) {
    const std::vector<long long> now = newest_threads_ticks(e, 7);
    int ran = 0;
    for (size_t i = 0; i < now.size() && i < before.size(); ++i) ran += now[i] > before[i] ? 1 : 0;
    return ran;
  };
  std::vector<long long> before = newest_threads_ticks(e, 7);
  ASSERT_EQ(before.size(), 7u);
  send(e, "go wtime 6000 btime 6000\n");
  ASSERT_TRUE(read_until(e, "bestmove", nullptr, nullptr, 10000 * SLOW));
  EXPECT_EQ(ran_since(before), 0);
  before = newest_threads_ticks(e, 7);
  send(e, "go nodes 2000000\n");
  ASSERT_TRUE(read_until(e, "bestmove", nullptr, nullptr, 30000 * SLOW));
  EXPECT_GE(ran_since(before), 5);
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}
#endif

// From plenty of memory down to too little for start-up, every limit gives
// one of two behaviours: the engine starts, and then every search is searched
// (a mate in one answered with the mate, an infinite search that waits for
// "stop", more threads asked for than fit); or it prints one line that says
// what it could not have and ends with status 1. Nothing aborts. Below what
// the program loader itself needs there is no engine to speak.
TEST(SearchCommands, SearchesOrEndsCleanlyUnderEveryAddressLimit) {
#ifdef VARNOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs far more address space";
#endif
  const int limits_kb[] = {160000, 100000, 60000, 40000, 32000, 30000, 28000, 27000, 26000,
                           25000,  24000,  23000, 22000, 21000, 20000, 19000, 18000};
  int searched = 0, refused = 0;
  for (int kb : limits_kb) {
    const std::string context = "ulimit -v " + std::to_string(kb);
    engine_process_t e = start_engine_with_address_limit(static_cast<unsigned long long>(kb) << 10);
    lines_t seen;
    std::string line;
    if (!read_line(e, line) || line.rfind("Varnok ", 0) != 0) {
      // The loader could not map the program or its libraries.
      EXPECT_NE(finish(e), 0) << context;
      EXPECT_NE(line.find("error while loading shared libraries"), std::string::npos) << context << ": " << line;
      continue;
    }
    ASSERT_TRUE(read_line(e, line)) << context;
    if (line.rfind("info string not enough memory: ", 0) == 0) {
      ++refused;
      while (read_line(e, line, 2000)) seen.push_back(line);
      EXPECT_TRUE(seen.empty()) << context << ": " << seen.front();
      EXPECT_EQ(finish(e), 1) << context;
      continue;
    }
    ++searched;
    EXPECT_EQ(line.rfind("threads=", 0), 0u) << context << ": " << line;
    send(e, std::string("uci\nposition fen ") + MATE_IN_1 + "\ngo depth 6\n");
    ASSERT_TRUE(read_until(e, "uciok")) << context;
    std::string best = bestmove(e, &seen, 10000);
    EXPECT_EQ(best_of(best), "a1a8") << context;
    EXPECT_GE(count_prefix(seen, "info depth "), 1) << context;
    send(e, "go infinite\n");
    seen = lines_for(e, 200);
    EXPECT_EQ(count_prefix(seen, "bestmove"), 0) << context;
    send(e, "stop\n");
    EXPECT_EQ(best_of(bestmove(e, nullptr, 10000)), "a1a8") << context;
    send(e, "setoption name Threads value 4\ngo depth 6\n");
    seen.clear();
    EXPECT_EQ(best_of(bestmove(e, &seen, 10000)), "a1a8") << context;
    EXPECT_EQ(count_prefix(seen, "threads="), 1) << context;
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0) << context;
  }
  EXPECT_GT(searched, 0);
  EXPECT_GT(refused, 0);
}

// An engine that runs keeps what it has when a setting asks for more memory
// than is left: the settings a match manager sends before every game (Threads
// and Hash, again and again), one asking for more threads than fit and one
// for a table far too large say so in at most one line, and every search is
// still searched. A refused table leaves the room for the next request.
TEST(SearchCommands, SettingsUnderAnAddressLimitKeepWhatTheEngineHas) {
#ifdef VARNOK_SANITIZED
  GTEST_SKIP() << "the sanitizers' shadow memory needs far more address space";
#endif
  struct {
    int limit_kb;
    const char* settings;
    const char* last;  // the reply to the last setting
  } cases[] = {
      {30000, "setoption name Threads value 2\nsetoption name Hash value 1\nsetoption name Threads value 2\n",
       "threads="},
      {33000, "setoption name Threads value 2\nsetoption name Hash value 1\nsetoption name Threads value 2\n",
       "threads="},
      {33000, "setoption name Hash value 1\nsetoption name Threads value 64\nsetoption name Threads value 64\n",
       "threads="},
      // Room beside the 128 MB table for what the C library reserves for each
      // thread's allocations (up to 64 MB of address space apiece).
      {512000, "setoption name Hash value 32768\nsetoption name Hash value 128\n", "hash=128MB"},
  };
  for (const auto& c : cases) {
    const std::string context = "ulimit -v " + std::to_string(c.limit_kb) + ": " + c.settings;
    engine_process_t e = start_engine_with_address_limit(static_cast<unsigned long long>(c.limit_kb) << 10);
    ASSERT_TRUE(read_until(e, "hash=")) << context;
    for (int game = 0; game < 3; ++game) {
      send(e, std::string(c.settings) + "isready\n");
      lines_t seen;
      ASSERT_TRUE(read_until(e, "readyok", nullptr, &seen)) << context;
      seen.pop_back();
      ASSERT_FALSE(seen.empty()) << context;
      EXPECT_EQ(seen.back().rfind(c.last, 0), 0u) << context << ": " << seen.back();
      int notes = 0;  // info strings since the last reply
      for (const std::string& l : seen) {
        EXPECT_TRUE(l.rfind("threads=", 0) == 0 || l.rfind("hash=", 0) == 0 || l.rfind("info string ", 0) == 0)
            << context << ": " << l;
        EXPECT_EQ(l.find("not enough memory"), std::string::npos) << context << ": " << l;
        notes = l.rfind("info string ", 0) == 0 ? notes + 1 : 0;
        EXPECT_LE(notes, 1) << context << ": " << l;
      }
      send(e, std::string("position fen ") + MATE_IN_1 + "\ngo depth 5\n");
      EXPECT_EQ(best_of(bestmove(e, nullptr, 10000)), "a1a8") << context;
    }
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0) << context;
  }
}

// Input that comes faster than the engine takes it is held back by the pipe,
// not by the engine's memory: while a count runs, the engine reads only a
// bounded amount, and under an address-space limit a line of megabytes during
// a count is read in its turn without aborting.
TEST(SearchCommands, InputWaitsInThePipeWhileTheQueueIsFull) {
  {
    engine_process_t e = started_engine();
    send(e, "perft 9\n");
    const int flags = fcntl(e.to_engine, F_GETFL);
    ASSERT_EQ(fcntl(e.to_engine, F_SETFL, flags | O_NONBLOCK), 0);
    const std::string chunk(4096, 'x');
    size_t accepted = 0;
    for (auto quiet_since = clock_type::now(); ms_since(quiet_since) < 500 && accepted < (size_t(64) << 20);) {
      const ssize_t n = write(e.to_engine, chunk.data(), chunk.size());
      if (n > 0) {
        accepted += static_cast<size_t>(n);
        quiet_since = clock_type::now();
      } else {
        usleep(10 * 1000);
      }
    }
    EXPECT_LT(accepted, size_t(2) << 20);
    kill(e.pid, SIGKILL);
    finish(e, 1000);
  }
#ifndef VARNOK_SANITIZED
  engine_process_t e = start_engine_with_address_limit(30000ull << 10);
  ASSERT_TRUE(read_until(e, "hash="));
  send(e, "perft 6\n" + std::string(size_t(4) << 20, 'a') + "\nisready\n");
  EXPECT_TRUE(read_until(e, "readyok", nullptr, nullptr, 30000));
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
#endif
}

// A long count does not deafen the engine: a "stop" after a perft or the
// self-test ends it with a line that says so (also when it comes before the
// loop has begun the count), an "isready" sent meanwhile is answered after it,
// counts still run to the end afterwards, and "quit" during a count ends the
// process at once (Uci.PerftCommand: one sent with the count waits for it).
TEST(SearchCommands, PerftAndTestHearStopAndQuit) {
  struct {
    const char* command;
    const char* stopped;
  } cases[] = {{"perft 9\n", "info string perft(9) stopped after "}, {"test\n", "info string test stopped"}};
  for (const auto& c : cases) {
    engine_process_t e = started_engine();
    send(e, c.command);
    usleep(300 * 1000);
    send(e, "isready\nstop\n");
    std::string line;
    ASSERT_TRUE(read_until(e, "info string", &line, nullptr, 5000 * SLOW)) << c.command;
    EXPECT_EQ(line.compare(0, std::strlen(c.stopped), c.stopped), 0) << line;
    ASSERT_TRUE(read_line(e, line));
    EXPECT_EQ(line, "readyok");
    send(e, "perft 3\n");
    ASSERT_TRUE(read_line(e, line));
    EXPECT_EQ(line.rfind("perft(3)=8902, time: ", 0), 0u) << line;

    send(e, c.command);
    usleep(800 * 1000);  // a quit sent together with the count would wait for it
    const auto t0 = clock_type::now();
    send(e, "quit\n");
    EXPECT_EQ(finish(e, 1000), 0) << c.command;
    EXPECT_LT(ms_since(t0), 1000) << c.command;
  }
}
