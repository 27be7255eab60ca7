// tests/uci/extended_test.cpp: `varnok --extended` driven through the binary:
// the extended "uci" reply and option echoes, MultiPV lines (best first, fewer
// than asked when the root has fewer moves, with searchmoves, threads and
// infinite searches), the info words seldepth, hashfull and currmove, mate lines
// shown to the mate, Clear Hash and Move Overhead; and the plain engine, which
// offers none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/attacks.h"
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

const char* const MIDDLEGAME = "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8";
const char* const MATE_IN_2 = "1r4k1/5ppp/8/8/8/8/4RPPP/4R1K1 w - -";     // e2e8 b8e8 e1e8
const char* const MATE_IN_3 = "1rr3k1/5ppp/8/8/8/4Q3/4RPPP/4R1K1 w - -";  // e3e8 c8e8 e2e8 b8e8 e1e8
const char* const MATED_IN_1 = "1r2R1k1/5ppp/8/8/8/8/5PPP/4R1K1 b - -";   // b8e8 e1e8
const char* const ONE_MOVE = "k7/8/8/8/8/8/1q6/K7 w - -";                 // a1b2 only
const char* const KING_IN_CORNER = "k7/8/8/8/8/8/8/K7 w - -";             // a1a2 a1b1 a1b2

// An extended info line, word by word.
struct info_t {
  int depth = -1, seldepth = -1, multipv = -1, hashfull = -1;
  bool mate = false;
  int score = 0;
  long long nodes = -1, time = -1;
  std::vector<std::string> pv;
};

// "info depth D seldepth S multipv K score cp|mate X nodes N time T nps R hashfull H pv M ... "
bool parse_info(const std::string& line, info_t& out) {
  const std::vector<std::string> w = words_of(line);
  if (w.size() < 19 || line.back() != ' ') return false;
  if (w[0] != "info" || w[1] != "depth" || w[3] != "seldepth" || w[5] != "multipv" || w[7] != "score" ||
      w[10] != "nodes" || w[12] != "time" || w[14] != "nps" || w[16] != "hashfull" || w[18] != "pv")
    return false;
  for (int i : {2, 4, 6, 11, 13, 15, 17})
    if (!is_number(w[i])) return false;
  if ((w[8] != "cp" && w[8] != "mate") || !is_number(w[9], true)) return false;
  out.depth = std::stoi(w[2]);
  out.seldepth = std::stoi(w[4]);
  out.multipv = std::stoi(w[6]);
  out.mate = w[8] == "mate";
  out.score = std::stoi(w[9]);
  out.nodes = std::stoll(w[11]);
  out.time = std::stoll(w[13]);
  out.hashfull = std::stoi(w[17]);
  out.pv.assign(w.begin() + 19, w.end());
  for (const auto& m : out.pv)
    if (!is_move_word(m)) return false;
  return true;
}

// A comparable score: mates above every centipawn score, nearer mates higher.
long long rank_of(const info_t& i) {
  if (!i.mate) return i.score;
  return i.score > 0 ? 1000000 - i.score : -1000000 - i.score;
}

engine_process_t extended_engine() {
  engine_process_t e = start_engine({"--extended"});
  std::string line;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read_line(e, line));
  return e;
}

// Send the commands, then read up to the bestmove line; the lines before it go to *seen.
std::string search(engine_process_t& e, const std::string& commands, lines_t* seen, int timeout_ms = 30000) {
  send(e, commands);
  std::string best;
  EXPECT_TRUE(read_until(e, "bestmove", &best, seen, timeout_ms * SLOW)) << commands;
  if (seen && !seen->empty() && seen->back() == best) seen->pop_back();
  return best;
}

std::vector<info_t> infos_of(const lines_t& lines) {
  std::vector<info_t> out;
  for (const auto& l : lines) {
    if (l.rfind("info depth", 0) != 0) continue;
    info_t i;
    EXPECT_TRUE(parse_info(l, i)) << l;
    out.push_back(i);
  }
  return out;
}

// The lines of the last depth that has all of them, by multipv number.
std::map<int, info_t> last_complete_lines(const std::vector<info_t>& infos, int lines) {
  std::map<int, std::map<int, info_t>> by_depth;
  for (const auto& i : infos) by_depth[i.depth][i.multipv] = i;
  for (auto it = by_depth.rbegin(); it != by_depth.rend(); ++it)
    if (static_cast<int>(it->second.size()) == lines) return it->second;
  return {};
}

// Play a line from a FEN; true when every move is legal. *mated: the last
// position is checkmate.
bool play_line(const char* fen, const std::vector<std::string>& moves, bool* mated) {
  auto p = varnok_test::test_position(fen);
  for (const auto& m : moves) {
    varnok::move_t mv = varnok::parse_legal_move(*p->board, m.c_str(), m.size());
    if (!mv) return false;
    varnok::make_move(*p, mv);
  }
  varnok::move_t list[varnok::MAX_MOVES];
  *mated = varnok::legal_moves(*p->board, list) == 0 && p->board->in_check;
  return true;
}

}  // namespace

TEST(Extended, UciReplyAddsItsOptionsAfterThePlainOnes) {
  engine_process_t e = extended_engine();
  send(e, "uci\n");
  lines_t seen;
  ASSERT_TRUE(read_until(e, "uciok", nullptr, &seen));
  const lines_t expected = {"id name Varnok " VARNOK_VERSION " " + std::string(varnok::BUILD_TAG),
                            "id author Tolvarin",
                            "option name Hash type spin default 128 min 1 max 32768",
                            "option name Threads type spin default 1 min 1 max 128",
                            "option name Ponder type check default false",
                            "option name MultiPV type spin default 1 min 1 max 256",
                            "option name Move Overhead type spin default 0 min 0 max 5000",
                            "option name Clear Hash type button",
                            "option name UCI_LimitStrength type check default false",
                            "option name UCI_Elo type spin default 1500 min 1350 max 2850",
                            "option name UCI_Chess960 type check default false",
                            "uciok"};
  EXPECT_EQ(seen, expected);
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// Values are read as the Threads value is: clamped into the range, echoed;
// UCI_Chess960 takes true or false and ignores anything else.
TEST(Extended, OptionValuesAreClampedAndEchoed) {
  engine_process_t e = extended_engine();
  send(e,
       "setoption name MultiPV value 0\nsetoption name MultiPV value 300\nsetoption name MultiPV value x\n"
       "setoption name MultiPV value 4\nsetoption name Move Overhead value -5\n"
       "setoption name Move Overhead value 99999\nsetoption name Move Overhead value 250\n"
       "setoption name Clear Hash\nsetoption name UCI_Chess960 value yes\nsetoption name UCI_Chess960 value true\n"
       "setoption name UCI_Chess960 value false\nisready\n");
  lines_t seen;
  ASSERT_TRUE(read_until(e, "readyok", nullptr, &seen));
  EXPECT_EQ(seen, (lines_t{"multipv=1", "multipv=256", "multipv=1", "multipv=4", "move overhead=0",
                           "move overhead=5000", "move overhead=250", "uci_chess960=1", "uci_chess960=0", "readyok"}));
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// Without the switch the options are unknown lines, and the lines are the plain ones.
TEST(Extended, PlainEngineIgnoresTheExtendedOptions) {
  engine_process_t e = started_engine();
  send(e, "setoption name MultiPV value 3\nsetoption name Move Overhead value 100\nsetoption name Clear Hash\n");
  lines_t seen;
  const std::string best = search(e, "position fen " + std::string(MATE_IN_2) + "\ngo mate 2\n", &seen);
  EXPECT_EQ(best, "bestmove e2e8 ponder b8e8");
  ASSERT_FALSE(seen.empty());
  for (const auto& l : seen) {
    EXPECT_TRUE(is_info_line(l)) << l;
    EXPECT_EQ(l.find("multipv"), std::string::npos) << l;
  }
  // A mate line stays as the search found it.
  EXPECT_EQ(seen.back().substr(seen.back().find(" pv ")), " pv e2e8 ");
  send(e, "position startpos\ngo infinite\n");
  lines_t during;
  std::string line;
  ASSERT_TRUE(read_until(e, "info depth", &line, &during, 5000));
  const auto t0 = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(1500))
    if (read_line(e, line, 100)) during.push_back(line);
  send(e, "stop\n");
  ASSERT_TRUE(read_until(e, "bestmove", nullptr, &during));
  for (const auto& l : during) EXPECT_EQ(l.find("currmove"), std::string::npos) << l;
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// Each iteration prints one line per root line, multipv 1 to N, with distinct
// first moves and scores best first; bestmove is line 1's.
TEST(Extended, MultiPvLinesAreDistinctAndBestFirst) {
  struct {
    const char* fen;
    const char* go;
    int multipv, threads, lines;
  } cases[] = {
      {MIDDLEGAME, "go depth 9", 3, 1, 3},
      {MIDDLEGAME, "go depth 8", 5, 3, 5},
      {"startpos", "go depth 8 searchmoves e2e4 d2d4", 4, 1, 2},  // at most the moves it may play
      {KING_IN_CORNER, "go depth 6", 5, 1, 3},                    // at most the legal moves
      {ONE_MOVE, "go depth 6", 3, 1, 1},
      {MATE_IN_2, "go mate 2", 3, 1, 3},
  };
  for (const auto& c : cases) {
    const std::string context = std::string(c.fen) + " / " + c.go + " / MultiPV " + std::to_string(c.multipv);
    engine_process_t e = extended_engine();
    std::string line;
    if (c.threads != 1) {
      send(e, "setoption name Threads value " + std::to_string(c.threads) + "\n");
      ASSERT_TRUE(read_line(e, line));
    }
    send(e, "setoption name MultiPV value " + std::to_string(c.multipv) + "\n");
    ASSERT_TRUE(read_line(e, line));
    const std::string position =
        std::string(c.fen) == "startpos" ? "position startpos\n" : "position fen " + std::string(c.fen) + "\n";
    lines_t seen;
    const std::string best = search(e, position + c.go + "\n", &seen);
    const std::vector<info_t> infos = infos_of(seen);
    ASSERT_FALSE(infos.empty()) << context;
    std::set<int> numbers;
    for (const auto& i : infos) numbers.insert(i.multipv);
    EXPECT_EQ(static_cast<int>(numbers.size()), c.lines) << context;
    EXPECT_EQ(*numbers.rbegin(), c.lines) << context;
    const std::map<int, info_t> last = last_complete_lines(infos, c.lines);
    ASSERT_EQ(static_cast<int>(last.size()), c.lines) << context;
    std::set<std::string> firsts;
    for (int k = 1; k <= c.lines; ++k) {
      ASSERT_FALSE(last.at(k).pv.empty()) << context;
      firsts.insert(last.at(k).pv[0]);
      if (k > 1) {
        EXPECT_GE(rank_of(last.at(k - 1)), rank_of(last.at(k))) << context << ": line " << k;
      }
    }
    EXPECT_EQ(static_cast<int>(firsts.size()), c.lines) << context;
    if (std::string(c.go).find("searchmoves") != std::string::npos) {
      EXPECT_EQ(firsts, (std::set<std::string>{"e2e4", "d2d4"})) << context;
    }
    // The search's last lines (its final report) start with line 1: its move is the answer.
    const info_t& final_first = infos[infos.size() - static_cast<size_t>(c.lines)];
    EXPECT_EQ(final_first.multipv, 1) << context;
    EXPECT_EQ(words_of(best).at(1), final_first.pv.at(0)) << context;
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0) << context;
  }
}

// An infinite MultiPV search stopped at any moment answers with line 1 of
// its last report, and that report has every line once.
TEST(Extended, StoppedMultiPvSearchAnswersWithLineOne) {
  engine_process_t e = extended_engine();
  std::string line;
  send(e, "setoption name MultiPV value 4\nsetoption name Threads value 2\n");
  ASSERT_TRUE(read_line(e, line));
  ASSERT_TRUE(read_line(e, line));
  for (int wait_ms : {0, 30, 200, 700}) {
    send(e, "position fen " + std::string(MIDDLEGAME) + "\ngo infinite\n");
    ASSERT_TRUE(read_until(e, "info depth 1 ", &line)) << wait_ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
    lines_t seen;
    const std::string best = search(e, "stop\n", &seen);
    const std::vector<info_t> infos = infos_of(seen);
    ASSERT_GE(infos.size(), 4u) << wait_ms;
    const std::vector<info_t> final_report(infos.end() - 4, infos.end());
    std::set<std::string> firsts;
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(final_report[static_cast<size_t>(k)].multipv, k + 1) << wait_ms;
      firsts.insert(final_report[static_cast<size_t>(k)].pv.at(0));
    }
    EXPECT_EQ(firsts.size(), 4u) << wait_ms;
    EXPECT_EQ(words_of(best).at(1), final_report[0].pv.at(0)) << wait_ms;
  }
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// seldepth reaches at least the depth; hashfull grows from 0 with the search.
TEST(Extended, SeldepthAndHashfull) {
  engine_process_t e = extended_engine();
  std::string line;
  send(e, "setoption name Hash value 1\n");
  ASSERT_TRUE(read_line(e, line));
  lines_t seen;
  search(e, "position fen " + std::string(MIDDLEGAME) + "\ngo depth 11\n", &seen);
  std::vector<info_t> infos = infos_of(seen);
  ASSERT_FALSE(infos.empty());
  for (const auto& i : infos) {
    EXPECT_GE(i.seldepth, i.depth);
    EXPECT_LE(i.seldepth, 128);
    EXPECT_GE(i.hashfull, 0);
    EXPECT_LE(i.hashfull, 1000);
  }
  EXPECT_LE(infos.front().hashfull, 10);  // depth 1 writes a few dozen of the 65536 entries
  EXPECT_GT(infos.back().hashfull, 100);
  seen.clear();
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// Clear Hash while a search runs: the search answers first (the emptying
// itself is tested in process, SearchControl.ClearHashEmptiesBothTables).
TEST(Extended, ClearHashLetsTheRunningSearchGoOn) {
  engine_process_t e = extended_engine();
  for (const char* go : {"go infinite", "go ponder wtime 100000 btime 100000"}) {
    send(e, "position fen " + std::string(MIDDLEGAME) + "\n" + go + "\n");
    std::string line;
    ASSERT_TRUE(read_until(e, "info depth 3 ", &line));
    send(e, "setoption name Clear Hash\nisready\n");
    lines_t seen;
    ASSERT_TRUE(read_until(e, "readyok", nullptr, &seen, 5000));
    for (const auto& l : seen) EXPECT_EQ(l.rfind("bestmove", 0), std::string::npos) << go << ": " << l;
    send(e, "stop\n");
    ASSERT_TRUE(read_until(e, "bestmove", nullptr, nullptr, 5000));
  }
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// The table is emptied once the search it came during is over, before the
// next: searched again, a position costs about as much as the first time,
// where a table kept warm from the first search saves most of it.
TEST(Extended, ClearHashDuringASearchEmptiesTheTableForTheNext) {
  // The nodes of two searches of the same position; `during` is sent right after the first go.
  auto nodes_of = [](const std::string& during) {
    engine_process_t e = extended_engine();
    std::vector<long long> nodes;
    for (int i = 0; i < 2; ++i) {
      lines_t seen;
      search(e, "position fen " + std::string(MIDDLEGAME) + "\ngo depth 10\n" + (i == 0 ? during : ""), &seen);
      const auto infos = infos_of(seen);
      nodes.push_back(infos.empty() ? 0 : infos.back().nodes);
    }
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0);
    return nodes;
  };
  const auto warm = nodes_of(""), cleared = nodes_of("setoption name Clear Hash\n");
  EXPECT_LT(warm[1] * 2, warm[0]);
  EXPECT_GT(cleared[1] * 2, cleared[0]);
}

// After a second of search the root move being searched is announced.
TEST(Extended, CurrmoveAfterASecond) {
  engine_process_t e = extended_engine();
  send(e, "position fen " + std::string(MIDDLEGAME) + "\ngo infinite\n");
  lines_t seen;
  std::string line;
  ASSERT_TRUE(read_until(e, "info currmove ", &line, &seen, 10000 * SLOW));
  const std::vector<std::string> w = words_of(line);
  ASSERT_EQ(w.size(), 5u) << line;
  EXPECT_EQ(w[3], "currmovenumber");
  EXPECT_TRUE(is_move_word(w[2])) << line;
  EXPECT_GE(std::stoi(w[4]), 1);
  bool mated = false;
  EXPECT_TRUE(play_line(MIDDLEGAME, {w[2]}, &mated)) << line;
  // Nothing is announced before the search has run a second: the info line
  // before the first announcement may be earlier, none after it is.
  const std::vector<info_t> infos = infos_of(seen);
  ASSERT_FALSE(infos.empty());
  send(e, "isready\n");
  lines_t later;
  ASSERT_TRUE(read_until(e, "readyok", nullptr, &later));
  for (const auto& i : infos_of(later)) EXPECT_GE(i.time, 1000);
  send(e, "stop\n");
  ASSERT_TRUE(read_until(e, "bestmove"));
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// Mate lines go on to the mate: every line with a mate score ends in
// checkmate, with as many moves as the score says.
TEST(Extended, MateLinesReachTheMate) {
  struct {
    const char* fen;
    const char* go;
    const char* first_line;  // the final line's pv, "" to check only that it mates
  } cases[] = {
      {MATE_IN_2, "go mate 2", "e2e8 b8e8 e1e8"},
      {MATED_IN_1, "go depth 6", "b8e8 e1e8"},
      {MATE_IN_3, "go depth 10", ""},
  };
  for (const auto& c : cases) {
    engine_process_t e = extended_engine();
    lines_t seen;
    search(e, "position fen " + std::string(c.fen) + "\n" + c.go + "\n", &seen);
    const std::vector<info_t> infos = infos_of(seen);
    ASSERT_FALSE(infos.empty()) << c.fen;
    int mate_lines = 0;
    for (const auto& i : infos) {
      if (!i.mate) continue;
      ++mate_lines;
      const size_t plies = static_cast<size_t>(i.score > 0 ? 2 * i.score - 1 : -2 * i.score);
      EXPECT_EQ(i.pv.size(), plies) << c.fen << " depth " << i.depth;
      bool mated = false;
      EXPECT_TRUE(play_line(c.fen, i.pv, &mated)) << c.fen;
      EXPECT_TRUE(mated) << c.fen << " depth " << i.depth;
    }
    EXPECT_GT(mate_lines, 0) << c.fen;
    if (*c.first_line) {
      std::string pv;
      for (const auto& m : infos.back().pv) pv += (pv.empty() ? "" : " ") + m;
      EXPECT_EQ(pv, c.first_line) << c.fen;
    }
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0);
  }
}

// Move Overhead comes off the clock: with 5 s taken off a clock of 5.1 s the
// answer comes once depth 1 is complete, well before the first soft limit of
// the clock as sent (93 ms).
TEST(Extended, MoveOverheadComesOffTheClock) {
  engine_process_t e = extended_engine();
  std::string line;
  auto final_time = [&](const std::string& go) {
    lines_t seen;
    search(e, "position fen " + std::string(MIDDLEGAME) + "\n" + go, &seen);
    const std::vector<info_t> infos = infos_of(seen);
    return infos.empty() ? -1 : infos.back().time;
  };
  const long long plain = final_time("go wtime 5100 btime 5100\n");
  send(e, "setoption name Move Overhead value 5000\n");
  ASSERT_TRUE(read_line(e, line));
  EXPECT_EQ(line, "move overhead=5000");
  const long long taken_off = final_time("go wtime 5100 btime 5100\n");
  EXPECT_GE(plain, 93);
  EXPECT_LT(taken_off, plain) << taken_off << " " << plain;
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}
