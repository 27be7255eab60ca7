// The bench command: its positions, the recorded signature, the totals as a
// distributed tester reads them, and the command line around it.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/attacks.h"
#include "core/fen.h"
#include "core/movegen.h"
#include "uci/bench.h"
#include "uci/engine_process.h"

using namespace varnok;
using varnok_test::run_command_line;
using lines_t = std::vector<std::string>;

namespace {

// The figures a distributed tester takes from a bench output: scanning from
// the last line upwards, every character other than a letter, a digit or a
// blank reads as a blank, and the first line with "N nodes", "nodes N" or
// "nodes searched N" gives the nodes, the first with "N nps", "nps N" or
// "nodes second N" the speed (case-insensitive). -1 when not found.
struct tester_figures_t {
  long long nodes = -1, nps = -1;
};

std::vector<std::string> tester_words(const std::string& line) {
  std::vector<std::string> words;
  std::string w;
  for (char c : line + " ") {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  return words;
}

bool all_digits(const std::string& w) { return !w.empty() && w.find_first_not_of("0123456789") == std::string::npos; }

// The number in the forms "N name", "name N" and "first second N", -1 when
// the line has none.
long long figure(const std::vector<std::string>& w, const std::string& name, const std::string& first,
                 const std::string& second) {
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] == name && i > 0 && all_digits(w[i - 1])) return std::stoll(w[i - 1]);
    if (w[i] == name && i + 1 < w.size() && all_digits(w[i + 1])) return std::stoll(w[i + 1]);
    if (w[i] == first && i + 2 < w.size() && w[i + 1] == second && all_digits(w[i + 2])) return std::stoll(w[i + 2]);
  }
  return -1;
}

tester_figures_t read_as_tester(const lines_t& out) {
  tester_figures_t f;
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    const std::vector<std::string> w = tester_words(*it);
    if (f.nodes < 0) f.nodes = figure(w, "nodes", "nodes", "searched");
    if (f.nps < 0) f.nps = figure(w, "nps", "nodes", "second");
  }
  return f;
}

long long recorded_signature() {
  std::ifstream in(VARNOK_TEST_DATA "/bench_signature.txt");
  long long n = -1;
  in >> n;
  return n;
}

}  // namespace

TEST(Bench, PositionsAreVariedAndValid) {
  ASSERT_GE(bench_fen_count, 40);
  std::set<std::string> seen;
  int in_check = 0, single_move = 0, no_castling_rights = 0;
  auto pos = std::make_unique<position_t>();
  for (int i = 0; i < bench_fen_count; ++i) {
    std::string error;
    ASSERT_TRUE(read_fen(*pos, bench_fens[i], &error)) << bench_fens[i] << ": " << error;
    EXPECT_TRUE(seen.insert(bench_fens[i]).second) << "twice: " << bench_fens[i];
    move_t list[MAX_MOVES];
    const int n = legal_moves(*pos->board, list);
    EXPECT_GT(n, 0) << bench_fens[i];
    in_check += pos->board->in_check != 0;
    single_move += n == 1;
    no_castling_rights += pos->board->c_flag == 0;
  }
  EXPECT_GE(in_check, 2);  // one quiet check to answer, one forced king move
  EXPECT_EQ(single_move, 1);
  EXPECT_GE(no_castling_rights, 10);
  EXPECT_LE(no_castling_rights, bench_fen_count - 10);
}

TEST(Bench, ArgumentsAreDepthThreadsHash) {
  struct {
    const char* args;
    bool ok;
    bench_limits_t limits;
  } cases[] = {
      {"", true, BENCH_DEFAULTS},
      {"\n", true, BENCH_DEFAULTS},
      {"13 1 16", true, {13, 1, 16}},
      {"7", true, {7, BENCH_DEFAULTS.threads, BENCH_DEFAULTS.hash_mb}},
      {"  9\t4 \n", true, {9, 4, BENCH_DEFAULTS.hash_mb}},
      {"x", false, {}},
      {"0", false, {}},
      {"-3", false, {}},
      {"5 0", false, {}},
      {"5 129", false, {}},
      {"5 1 0", false, {}},
      {"5 1 99999999999999999999", false, {}},
      {"5x", false, {}},
      {"5 1 16 2", false, {}},
  };
  for (const auto& c : cases) {
    bench_limits_t got{};
    std::string error;
    EXPECT_EQ(parse_bench_args(c.args, got, &error), c.ok) << "'" << c.args << "'";
    if (c.ok) {
      EXPECT_EQ(got.depth, c.limits.depth) << c.args;
      EXPECT_EQ(got.threads, c.limits.threads) << c.args;
      EXPECT_EQ(got.hash_mb, c.limits.hash_mb) << c.args;
    } else {
      EXPECT_FALSE(error.empty()) << c.args;
    }
  }
}

// The default bench is the build's signature: the count recorded in the
// repository, read from the totals the way a distributed tester reads them.
// A change that means to change the search updates the recorded number.
TEST(Bench, DefaultCountIsTheRecordedSignature) {
  int status = 0;
  const lines_t out = run_command_line({"bench"}, &status, 600000);
  EXPECT_EQ(status, 0);
  const tester_figures_t f = read_as_tester(out);
  EXPECT_GT(f.nps, 0);
  EXPECT_EQ(f.nodes, recorded_signature()) << "the search computes something else now; if that is meant, "
                                              "record the new count in tests/data/bench_signature.txt";
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(out[0], std::string("Varnok " VARNOK_VERSION " ") + varnok::BUILD_TAG + " by Tolvarin");
}

// The extended engine (MultiPV 1) searches as the plain one: the same count.
// Sanitizer builds compare a shallower bench.
TEST(Bench, ExtendedEngineCountsTheSame) {
#ifdef VARNOK_SANITIZED
  const std::vector<std::string> bench = {"bench", "9"};
#else
  const std::vector<std::string> bench = {"bench"};
#endif
  std::vector<std::string> extended = {"--extended"};
  extended.insert(extended.end(), bench.begin(), bench.end());
  int status = 0;
  const long long plain = read_as_tester(run_command_line(bench, &status, 600000)).nodes;
  EXPECT_EQ(status, 0);
  const long long with_switch = read_as_tester(run_command_line(extended, &status, 600000)).nodes;
  EXPECT_EQ(status, 0);
  EXPECT_GT(plain, 0);
  EXPECT_EQ(with_switch, plain);
#ifndef VARNOK_SANITIZED
  EXPECT_EQ(with_switch, recorded_signature());
#endif
}

// The UCI command counts what the command line counts, and leaves the engine
// ready to play from the start position.
TEST(Bench, CommandInTheLoopMatchesTheCommandLine) {
  int status = 0;
  const tester_figures_t cli = read_as_tester(run_command_line({"bench", "6"}, &status));
  EXPECT_EQ(status, 0);
  varnok_test::engine_process_t e = varnok_test::start_engine();
  send(e, "setoption name Hash value 4\nposition fen 8/8/8/4k3/8/8/4P3/4K3 w - - 0 1\nbench 6\nisready\n");
  lines_t bench_part;
  ASSERT_TRUE(read_until(e, "readyok", nullptr, &bench_part, 120000));
  EXPECT_EQ(read_as_tester(bench_part).nodes, cli.nodes);
  EXPECT_GT(cli.nodes, 0);

  // A start-position move: bench leaves the game as a new game does.
  send(e, "go depth 1\n");
  std::string bestmove;
  ASSERT_TRUE(read_until(e, "bestmove ", &bestmove));
  const std::set<std::string> first_moves = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                             "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                             "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
  EXPECT_EQ(first_moves.count(bestmove.substr(9, 4)), 1u) << bestmove;

  send(e, "bench x\nisready\nquit\n");
  std::string refusal;
  EXPECT_TRUE(read_until(e, "info string bench depth must be", &refusal));
  EXPECT_TRUE(read_until(e, "readyok"));
  EXPECT_EQ(finish(e), 0);
}

TEST(CommandLine, RunsOneCommandAndExitsWithItsStatus) {
  struct {
    std::vector<std::string> args;
    int status;
    const char* expected;  // the start of one output line
  } cases[] = {
      {{"perft", "3"}, 0, "perft(3)=8902, time: "},
      {{"bench", "2", "1", "1"}, 0, "Nodes searched"},
      {{"uci"}, 0, "uciok"},
      {{"position", "fen", "8/8/8/8/8/8/8/8", "w"}, 1, "info string invalid FEN"},
      {{"bench", "x"}, 1, "info string bench depth must be a whole number"},
      {{"bench", "0"}, 1, "info string bench depth must be a whole number"},
      {{"bench", "5", "0"}, 1, "info string bench threads must be a whole number"},
      {{"bench", "5", "1", "0"}, 1, "info string bench hash must be a whole number"},
      {{"bench", "5", "1", "1", "1"}, 1, "info string bench takes at most three numbers"},
      {{"perft"}, 1, "specify depth"},
      {{"perft", "0"}, 1, "specify depth"},
      {{"perft", "500"}, 1, "info string perft depth 500 is too deep"},
      {{"frobnicate"}, 2, "unknown command: frobnicate"},
      {{"", ""}, 2, "usage: varnok [--extended] [bench"},
      // Switches come first; an unknown one (they are case-sensitive) ends the engine before its banner.
      {{"--extended", "perft", "3"}, 0, "perft(3)=8902, time: "},
      {{"--extended", "uci"}, 0, "option name MultiPV type spin default 1 min 1 max 256"},
      {{"--extended", "--extended", "bench", "2", "1", "1"}, 0, "Nodes searched"},
      {{"--extended", "frobnicate"}, 2, "unknown command: frobnicate"},
      {{"--extended", "bench", "x"}, 1, "info string bench depth must be a whole number"},
      {{"--Extended", "uci"}, 2, "unknown switch: --Extended"},
      {{"--", "uci"}, 2, "usage: varnok [--extended]"},
      {{"perft", "1", "--extended"}, 0, "perft(1)=20,"},  // a switch after the command is one of its words
  };
  for (const auto& c : cases) {
    int status = 0;
    const lines_t out = run_command_line(c.args, &status, 30000);
    std::string shown;
    for (const std::string& a : c.args) shown += a + " ";
    EXPECT_EQ(status, c.status) << shown;
    bool found = false;
    for (const std::string& line : out) found = found || line.rfind(c.expected, 0) == 0;
    EXPECT_TRUE(found) << shown << ": no line starting with '" << c.expected << "'";
    if (c.args[0].rfind("--", 0) == 0 && c.args[0] != "--extended") {
      EXPECT_EQ(out, (lines_t{"unknown switch: " + c.args[0],
                              "usage: varnok [--extended] [bench [depth [threads [hash MB]]] | perft depth | test | "
                              "any UCI command]"}));
    }
    // The extended reply is only the extended engine's.
    bool extended_option = false;
    for (const std::string& line : out) extended_option = extended_option || line.find("MultiPV") != std::string::npos;
    EXPECT_EQ(extended_option, c.args.size() > 1 && c.args[0] == "--extended" && c.args[1] == "uci") << shown;
  }
}

TEST(CommandLine, SearchRunsToItsEnd) {
  int status = 0;
  const lines_t out = run_command_line({"go", "depth", "4"}, &status);
  EXPECT_EQ(status, 0);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back().rfind("bestmove ", 0), 0u) << out.back();
}

#ifndef VARNOK_SANITIZED
TEST(CommandLine, SelfTestExitsCleanWithoutErrors) {
  int status = 0;
  const lines_t out = run_command_line({"test"}, &status, 120000);
  EXPECT_EQ(status, 0);
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], "......");
  EXPECT_EQ(out.back(), "errors: 0");
}
#endif
