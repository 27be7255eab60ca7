#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "uci/engine_process.h"

using varnok_test::run_script;
using lines_t = std::vector<std::string>;

namespace {

// Does text follow the pattern, where '#' stands for one or more digits?
bool matches(const std::string& text, const std::string& pattern) {
  size_t t = 0;
  for (char p : pattern) {
    if (p == '#') {
      size_t start = t;
      while (t < text.size() && std::isdigit(static_cast<unsigned char>(text[t]))) ++t;
      if (t == start) return false;
    } else if (t >= text.size() || text[t++] != p) {
      return false;
    }
  }
  return t == text.size();
}

// The build tag says how bits are counted: NO-POPCNT by default, POPCNT in the POPCNT build.
const std::string tag = varnok::BUILD_TAG;
const lines_t startup = {"Varnok " VARNOK_VERSION " " + tag + " by Tolvarin", "threads=1", "hash=128MB"};

// The lines after the three start-up lines.
lines_t replies(const std::string& script) {
  lines_t out = run_script(script);
  EXPECT_GE(out.size(), 3u);
  EXPECT_EQ(lines_t(out.begin(), out.begin() + std::min<size_t>(3, out.size())), startup);
  return lines_t(out.begin() + std::min<size_t>(3, out.size()), out.end());
}

}  // namespace

TEST(Uci, StartUpAndIdentification) {
  EXPECT_EQ(replies("quit\n"), lines_t{});
  EXPECT_EQ(replies("uci\nucinewgame\nisready\nquit\n"),
            (lines_t{"id name Varnok " VARNOK_VERSION " " + tag, "id author Tolvarin",
                     "option name Hash type spin default 128 min 1 max 32768",
                     "option name Threads type spin default 1 min 1 max 128",
                     "option name Ponder type check default false", "uciok", "readyok"}));
}

TEST(Uci, PrefixMatchingAndIgnoredLines) {
  EXPECT_EQ(replies(" isready\nhello\nsetoption name hash value 16\nisready\r\nisreadyx\nquitting\nisready\n"),
            (lines_t{"readyok", "readyok"}));
}

TEST(Uci, OptionsAnswerAsTheyAreSet) {
  EXPECT_EQ(replies("setoption name Ponder value true\nsetoption name Ponder value True\n"
                    "setoption name Hash value 0\nsetoption name Hash value 100\nsetoption name Hash value 1\n"
                    "setoption name Threads value 0\nsetoption name Threads value 500\n"
                    "setoption name Threads value 2\nquit\n"),
            (lines_t{"ponder=1", "ponder=0", "hash=64MB", "hash=1MB", "threads=1", "threads=128", "threads=2"}));
}

TEST(Uci, HashThatCannotBeHadKeepsAWorkingTable) {
  // Far beyond any memory and beyond an int: the engine says what it did and goes on.
  const lines_t out = replies("setoption name Hash value 99999999999999\nisready\nperft 2\nquit\n");
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0].rfind("info string", 0), 0u) << out[0];
  EXPECT_TRUE(matches(out[out.size() - 3], "hash=#MB")) << out[out.size() - 3];
  EXPECT_EQ(out[out.size() - 2], "readyok");
  EXPECT_EQ(out.back().rfind("perft(2)=400,", 0), 0u);
}

TEST(Uci, PerftCommand) {
  const lines_t out = replies("perft 0\nperft -3\nperft\nperft 500\nperft 3\nquit\n");
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0], "specify depth");
  EXPECT_EQ(out[1], "specify depth");
  EXPECT_EQ(out[2], "specify depth");
  EXPECT_EQ(out[3].rfind("info string perft depth 500", 0), 0u) << out[3];
  EXPECT_TRUE(matches(out[4], "perft(3)=8902, time: #ms, nps: # (no hashing, bulk counting)")) << out[4];
}

TEST(Uci, PositionCommands) {
  const std::string board_after_e4_e5 =
      "| r n b q k b n r| p p p p . p p p| . . . . . . . .| . . . . p . . .| . . . . P . . .| . . . . . . . .|"
      " P P P P . P P P| R N B Q K B N R|| a b c d e f g h ||";
  auto joined = [](const lines_t& v) {
    std::string s;
    for (const auto& l : v) s += l + "|";
    return s;
  };
  // Moves are played; a bad FEN leaves the game position as it was.
  EXPECT_EQ(joined(replies("position startpos moves e2e4 e7e5\nprint\nquit\n")), board_after_e4_e5);
  const lines_t bad = replies("position startpos moves e2e4 e7e5\nposition fen 8/8/8 w - -\nprint\nquit\n");
  ASSERT_FALSE(bad.empty());
  EXPECT_EQ(bad[0].rfind("info string", 0), 0u);
  EXPECT_EQ(joined(lines_t(bad.begin() + 1, bad.end())), board_after_e4_e5);
  // A bad move stops the list and is named; the moves before it stay played.
  const lines_t stopped = replies("position startpos moves e2e4 e7e5 e1e3 d2d4\nprint\nquit\n");
  ASSERT_FALSE(stopped.empty());
  EXPECT_NE(stopped[0].find("e1e3"), std::string::npos) << stopped[0];
  EXPECT_EQ(joined(lines_t(stopped.begin() + 1, stopped.end())), board_after_e4_e5);
  // A FEN with moves, and ucinewgame back to the start.
  // After the castle the rook on f1 holds f8 and f7: the black king has three moves.
  const lines_t counts =
      replies("position fen 4k3/8/8/8/8/8/8/4K2R w K - 0 1 moves e1g1\nperft 1\nucinewgame\nperft 1\nquit\n");
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts[0].rfind("perft(1)=3,", 0), 0u) << counts[0];
  EXPECT_EQ(counts[1].rfind("perft(1)=20,", 0), 0u) << counts[1];
}
