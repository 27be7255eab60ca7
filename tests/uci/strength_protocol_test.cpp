// The playing levels of `varnok --extended` through the binary: the options'
// echoes and clamping, a legal move (or "(none)" only without one) from every
// kind of limited search, the last info line beginning with the move played,
// analysis and mate searches at full strength, and quick answers at a low level.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/fen.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/movegen.h"
#include "test_support.h"
#include "uci/engine_process.h"
#include "uci/protocol_lines.h"

using namespace varnok_test;

namespace {

using lines_t = std::vector<std::string>;

engine_process_t level_engine(int elo) {
  engine_process_t e = start_engine({"--extended"});
  std::string line;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read_line(e, line));
  send(e, "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value " + std::to_string(elo) +
              "\nisready\n");
  EXPECT_TRUE(read_until(e, "readyok"));
  return e;
}

// The move of a "bestmove" line, and whether it is legal after `position`
// (a "position fen F [moves ...]" command, without its newline).
std::string move_of(const std::string& best) { return words_of(best).at(1); }

bool legal_after(const std::string& position, const std::string& move, bool* any_legal) {
  const std::string fen = position.substr(std::string("position fen ").size());
  auto p = varnok_test::test_position(fen.c_str());
  varnok::move_t list[varnok::MAX_MOVES];
  *any_legal = varnok::legal_moves(*p->board, list) > 0;
  return varnok::parse_legal_move(*p->board, move.c_str(), move.size()) != 0;
}

const char* const POSITIONS[] = {
    "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "position fen k7/8/8/8/8/8/1q6/K7 w - -",                                            // one legal move
    "position fen 4k3/8/8/8/8/8/3q4/4K3 w - -",                                          // in check, one capture
    "position fen 6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -",                                     // mate in one
    "position fen r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",  // Qxf7#
    "position fen 7k/6Q1/6K1/8/8/8/8/8 b - -",                                           // checkmated
    "position fen 7k/5Q2/6K1/8/8/8/8/8 b - -",                                           // stalemate
};

}  // namespace

TEST(Strength, OptionsAreClampedAndEchoed) {
  engine_process_t e = start_engine({"--extended"});
  std::string line;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(read_line(e, line));
  send(e,
       "setoption name UCI_LimitStrength value true\nsetoption name UCI_LimitStrength value false\n"
       "setoption name UCI_LimitStrength value yes\nsetoption name UCI_Elo value 100\n"
       "setoption name UCI_Elo value 99999\nsetoption name UCI_Elo value x\nsetoption name UCI_Elo value -7\n"
       "setoption name UCI_Elo value\nsetoption name UCI_Elo value 2000\nisready\n");
  lines_t seen;
  ASSERT_TRUE(read_until(e, "readyok", nullptr, &seen));
  EXPECT_EQ(seen, (lines_t{"uci_limitstrength=1", "uci_limitstrength=0", "uci_limitstrength=0", "uci_elo=1350",
                           "uci_elo=2850", "uci_elo=1350", "uci_elo=2000", "readyok"}));
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
  // The plain engine knows neither.
  const lines_t plain = run_script(
      "setoption name UCI_LimitStrength value true\nsetoption name UCI_Elo value 2000\nuci\nisready\nquit\n");
  for (const std::string& l : plain) EXPECT_EQ(l.find("UCI_"), std::string::npos) << l;
  for (const std::string& l : plain) EXPECT_EQ(l.find("uci_"), std::string::npos) << l;
}

// Every search that plays a move, at the lowest and the highest level, from
// ordinary, forced, mating and ended positions: a legal move whenever there is
// one, the mate in one at the top level, and the last info line begins with it.
TEST(Strength, EveryLimitedSearchPlaysALegalMove) {
  const char* const goes[] = {"go depth 1",
                              "go depth 4",
                              "go movetime 50",
                              "go nodes 300",
                              "go wtime 2000 btime 2000 winc 20 binc 20",
                              "go ponder wtime 2000 btime 2000"};
  for (int elo : {1350, 2850}) {
    engine_process_t e = level_engine(elo);
    for (const char* position : POSITIONS) {
      for (const char* go : goes) {
        const std::string what = std::to_string(elo) + " " + position + " " + go;
        send(e, std::string(position) + "\n" + go + "\n");
        if (std::string(go).find("ponder") != std::string::npos) send(e, "ponderhit\n");
        lines_t seen;
        std::string best;
        ASSERT_TRUE(read_until(e, "bestmove", &best, &seen, 20000 * SLOW)) << what;
        ASSERT_TRUE(is_bestmove_line(best)) << what << ": " << best;
        bool any_legal = false;
        const bool legal = legal_after(position, move_of(best), &any_legal);
        if (!any_legal) {
          EXPECT_EQ(best, "bestmove (none)") << what;
          continue;
        }
        EXPECT_TRUE(legal) << what << ": " << best;
        std::string last_info;
        for (const std::string& l : seen)
          if (l.rfind("info depth", 0) == 0) last_info = l;
        ASSERT_FALSE(last_info.empty()) << what;
        EXPECT_NE(last_info.find(" multipv 1 "), std::string::npos) << last_info;
        EXPECT_NE(last_info.find(" pv " + move_of(best) + " "), std::string::npos) << what << ": " << last_info;
        if (elo == 2850 && position == POSITIONS[3]) {
          EXPECT_EQ(move_of(best), "a1a8") << what;
        }
        if (elo == 2850 && position == POSITIONS[4]) {
          EXPECT_EQ(move_of(best), "h5f7") << what;
        }
      }
    }
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0);
  }
}

// Analysis and mate searches are not limited: "go infinite" goes deeper than
// the level's budget reaches, "go mate" finds its mate and answers.
TEST(Strength, AnalysisAndMateSearchesAreAtFullStrength) {
  engine_process_t e = level_engine(1350);
  send(e, "position startpos\ngo infinite\n");
  std::string line;
  ASSERT_TRUE(read_until(e, "info depth 10 ", &line, nullptr, 20000 * SLOW));
  send(e, "stop\n");
  ASSERT_TRUE(read_until(e, "bestmove", &line));
  send(e, "position fen 1rr3k1/5ppp/8/8/8/4Q3/4RPPP/4R1K1 w - -\ngo mate 3\n");
  ASSERT_TRUE(read_until(e, "bestmove", &line, nullptr, 20000 * SLOW));
  EXPECT_EQ(move_of(line), "e3e8");
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// A low level answers at once however long its clock.
TEST(Strength, LowLevelAnswersQuickly) {
  engine_process_t e = level_engine(1500);
  send(e, "position startpos moves e2e4 e7e5\nisready\n");
  ASSERT_TRUE(read_until(e, "readyok"));
  const auto t0 = std::chrono::steady_clock::now();
  send(e, "go wtime 300000 btime 300000\n");
  std::string best;
  ASSERT_TRUE(read_until(e, "bestmove", &best, nullptr, 20000 * SLOW));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_LT(ms, 1000 * SLOW) << best;
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// The clock of a game's go lines sets a level's budget: 2300 searches fewer
// nodes in a game at 3+0 than its 180000 at 10+0.1, and more at 10+0.
TEST(Strength, TheGameClockSetsTheBudget) {
  engine_process_t e = level_engine(2300);
  const auto nodes_of_move = [&e](const char* go) {
    send(e, std::string("ucinewgame\nposition startpos moves e2e4 e7e5\n") + go + "\n");
    lines_t seen;
    std::string best;
    EXPECT_TRUE(read_until(e, "bestmove", &best, &seen, 60000 * SLOW));
    int64_t nodes = 0;
    for (const std::string& l : seen) {
      const lines_t w = words_of(l);
      for (size_t i = 0; i + 1 < w.size(); ++i)
        if (w[i] == "nodes") nodes = std::stoll(w[i + 1]);
    }
    return nodes;
  };
  const int64_t fast = nodes_of_move("go wtime 3000 btime 3000");
  // movestogo 1 gives these two most of the clock, so that the budget, not
  // the time, ends them also in a slow (sanitized) build; the node limit only
  // keeps the slow one short.
  const int64_t fitted = nodes_of_move("go wtime 10000 btime 10000 winc 100 binc 100 movestogo 1");
  const int64_t slow = nodes_of_move("go wtime 600000 btime 600000 movestogo 1 nodes 500000");
  EXPECT_GT(fast, 0);
  EXPECT_LT(fast, 100000);
  EXPECT_GT(fitted, 150000);
  EXPECT_LE(fitted, 200000);
  EXPECT_GT(slow, 400000);
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}
