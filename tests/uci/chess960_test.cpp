// tests/uci/chess960_test.cpp: UCI_Chess960 driven through the binary: the
// king-takes-rook notation in position moves, searchmoves, bestmove, ponder
// and pv, the standard game searching alike in both modes, the mode across
// games, refused rights and moves, print and legalmoves; and the option names
// the extended engine matches without regard to case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/fen.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "uci/engine_process.h"
#include "uci/protocol_lines.h"

using namespace varnok_test;

namespace {

using lines_t = std::vector<std::string>;

// After 1. e4 e5 2. Nf3 Nc6 3. Bc4 Nf6: white may castle on the king side.
const char* const ITALIAN = "position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6";
// A 960 start with the king on g1 (castling leaves it there) and on b8 after a few moves.
const char* const KING_ON_G1 = "position fen bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1";

engine_process_t chess960_engine(bool on = true) {
  engine_process_t e = start_engine({"--extended"});
  std::string line;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(read_line(e, line));
  if (on) {
    send(e, "setoption name UCI_Chess960 value true\n");
    EXPECT_TRUE(read_until(e, "uci_chess960=1"));
  }
  return e;
}

// The lines up to the reply to isready, without it.
lines_t lines_until_ready(engine_process_t& e, const std::string& commands) {
  send(e, commands + "isready\n");
  lines_t seen;
  EXPECT_TRUE(read_until(e, "readyok", nullptr, &seen, 30000 * SLOW)) << commands;
  if (!seen.empty()) seen.pop_back();
  return seen;
}

std::string search(engine_process_t& e, const std::string& commands, lines_t* seen = nullptr) {
  send(e, commands);
  std::string best;
  EXPECT_TRUE(read_until(e, "bestmove", &best, seen, 30000 * SLOW)) << commands;
  return best;
}

// Every move of the words, from the position of a "position" line, is legal
// in Chess960 notation.
bool legal_in_960(const std::string& position, const std::vector<std::string>& moves) {
  auto p = std::make_unique<varnok::position_t>();
  varnok::clear_position(*p);
  const std::string start = "position fen ";
  const bool fen = position.rfind(start, 0) == 0;
  std::string text = fen ? position.substr(start.size()) : std::string(varnok::initial_fen) + " " + position.substr(18);
  if (!varnok::read_fen(*p, text.c_str(), nullptr, true)) return false;
  for (const auto& m : moves) {
    const varnok::move_t mv = varnok::parse_legal_move(*p->board, m.c_str(), m.size(), true);
    if (!mv) return false;
    varnok::make_move(*p, mv);
  }
  return true;
}

// An info line as depth, score and pv (castling in the standard game's
// notation), the words both the plain and the extended lines have that do not
// depend on the keys, which each engine draws from the time; any other line
// as it is, castling likewise.
std::string in_common(const std::string& line) {
  auto w = words_of(line);
  for (auto& m : w)
    for (const auto& [from, to] : {std::pair<const char*, const char*>{"e1h1", "e1g1"}, {"e8h8", "e8g8"}})
      if (m == from) m = to;
  std::string out;
  if (w[0] != "info" || w[1] != "depth") {
    for (const auto& x : w) out += x + " ";
    return out;
  }
  out = "depth " + w[2];
  for (size_t i = 3; i + 1 < w.size(); ++i) {
    if (w[i] == "score") out += " score " + w[i + 1] + " " + w[i + 2];
    if (w[i] == "pv")
      for (size_t j = i; j < w.size(); ++j) out += " " + w[j];
  }
  return out;
}

}  // namespace

TEST(Chess960Protocol, CastlingIsTheKingTakingItsRookInEveryMoveTheEngineReadsOrWrites) {
  engine_process_t e = chess960_engine();
  // searchmoves: only the castling; the standard game's word is no move here.
  lines_t seen;
  EXPECT_EQ(search(e, std::string(ITALIAN) + "\ngo depth 6 searchmoves e1g1 e1h1\n", &seen).substr(0, 14),
            "bestmove e1h1 ");
  EXPECT_EQ(seen.front(), "info string searchmoves: not legal here, left out: e1g1");
  // A 960 start with the king on g1: once the f-rook is out, castling leaves the king there, g1h1.
  EXPECT_EQ(
      search(e, std::string(KING_ON_G1) + " moves f2f4 f7f5 f1f3 f8f6\ngo depth 5 searchmoves g1h1\n").substr(0, 13),
      "bestmove g1h1");
  // Position moves: the king taking its rook, and nothing else, castles.
  lines_t said = lines_until_ready(e, std::string(ITALIAN) + " e1h1 f8e7 d2d3 e8h8\nprint\n");
  EXPECT_EQ(said.back(), "Fen: r1bq1rk1/ppppbppp/2n2n2/4p3/2B1P3/3P1N2/PPP2PPP/RNBQ1RK1 w - - 1 1");
  said = lines_until_ready(e, std::string(ITALIAN) + " e1g1\n");
  EXPECT_EQ(said, (lines_t{"info string illegal move e1g1, ignoring the rest of the move list"}));
  // Castling that mates (the king stays on g1, the rook lands on f1).
  lines_t mate;
  EXPECT_EQ(search(e, "position fen 4rkr1/4p1p1/8/8/8/8/8/6KR w H - 0 1\ngo mate 1\n", &mate), "bestmove g1h1");
  ASSERT_GE(mate.size(), 2u);
  EXPECT_NE(mate[mate.size() - 2].find(" score mate 1 "), std::string::npos) << mate[mate.size() - 2];
  EXPECT_EQ(mate[mate.size() - 2].substr(mate[mate.size() - 2].find(" pv ")), " pv g1h1 ");
  // The lines and answers of deeper searches of 960 positions are legal 960 moves.
  for (const std::string& position : {std::string(KING_ON_G1) + " moves f2f4 e7e5 e1f3 d8e6", std::string(ITALIAN),
                                      std::string("position fen rk2r3/ppp2ppp/8/3pP3/8/8/PPP2PPP/RK2R3 w EAea d6 0 1"),
                                      std::string("position fen 1k6/8/8/8/8/8/8/RKR5 w CA - 0 1")}) {
    lines_t lines;
    const auto best = words_of(search(e, position + "\ngo depth 9\n", &lines));
    ASSERT_GE(best.size(), 2u);
    std::vector<std::string> answer(best.begin() + 1, best.end());
    if (answer.size() == 3) answer.erase(answer.begin() + 1);  // "ponder"
    EXPECT_TRUE(legal_in_960(position, answer)) << position << ": " << lines.back();
    for (const auto& l : lines) {
      const size_t pv = l.find(" pv ");
      if (pv == std::string::npos) continue;
      EXPECT_TRUE(legal_in_960(position, words_of(l.substr(pv + 4)))) << position << ": " << l;
    }
  }
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// The standard game is one of the 960: the same counts and the same search
// in the plain engine, the extended one and the extended one in Chess960,
// only castling written otherwise (the node counts are compared under the
// same keys in tests/search).
TEST(Chess960Protocol, StandardGameSearchesAlikeInBothModes) {
  std::vector<lines_t> runs;
  for (int mode = 0; mode < 3; ++mode) {
    engine_process_t e = mode == 0 ? started_engine() : chess960_engine(mode == 2);
    lines_t lines = lines_until_ready(e, "position startpos\nperft 5\n");
    ASSERT_EQ(lines.size(), 1u);
    lines[0] = lines[0].substr(0, lines[0].find(','));
    lines_t seen;
    search(e, std::string(ITALIAN) + " b2b3 f8e7 c1b2\ngo depth 11\n", &seen);
    // The deeper iterations and the pondering reply may differ with the keys.
    for (const auto& l : seen) {
      const auto w = words_of(l);
      if (w[0] == "bestmove") lines.push_back(w[0] + " " + w[1]);
      if (w[0] == "info" && w.size() > 2 && w[1] == "depth" && std::stoi(w[2]) <= 8) lines.push_back(in_common(l));
    }
    runs.push_back(lines);
    send(e, "quit\n");
    EXPECT_EQ(finish(e), 0);
  }
  EXPECT_EQ(runs[0][0], "perft(5)=4865609");
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
}

TEST(Chess960Protocol, TheModeOutlivesNewGamesAndChangesBetweenThem) {
  engine_process_t e = chess960_engine();
  EXPECT_EQ(lines_until_ready(e, "ucinewgame\n" + std::string(ITALIAN) + " e1h1\n"), lines_t{});
  lines_t said = lines_until_ready(e, "setoption name UCI_Chess960 value false\nucinewgame\n" + std::string(ITALIAN) +
                                          " e1g1\n" + ITALIAN + " e1h1\n");
  EXPECT_EQ(said, (lines_t{"uci_chess960=0", "info string illegal move e1h1, ignoring the rest of the move list"}));
  // Read as the standard game, a 960 FEN keeps what it can (here nothing) and says nothing.
  said = lines_until_ready(e, std::string(KING_ON_G1) + "\nlegalmoves\n");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].find("g1h1"), std::string::npos);
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

TEST(Chess960Protocol, RightsWithoutTheirRookAreDroppedSayingSo) {
  engine_process_t e = chess960_engine();
  const lines_t said = lines_until_ready(e, "position fen rk5r/8/8/8/8/8/8/RK5R w GHAha - 0 1\nprint\nlegalmoves\n");
  ASSERT_GE(said.size(), 3u);
  EXPECT_EQ(said[0], "info string castling right G ignored: it has no rook on that file");
  EXPECT_EQ(said[said.size() - 2], "Fen: rk5r/8/8/8/8/8/8/RK5R w HAha - 0 1");
  // Both castlings (b1a1, b1h1); b1a2 stands in the a8 rook's file.
  EXPECT_EQ(said.back(),
            "legalmoves a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 b1a1 b1b2 b1c1 b1c2 b1h1 h1c1 h1d1 h1e1 h1f1 h1g1 h1h2 "
            "h1h3 h1h4 h1h5 h1h6 h1h7 h1h8");
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}

// The plain engine knows neither the option nor the command, and its names are exact.
TEST(Chess960Protocol, OptionNamesInAnyCaseInTheExtendedEngineOnly) {
  const std::string lines =
      "setoption name multipv value 3\nsetoption name MOVE OVERHEAD VALUE 10\nsetoption name threads value 2\n"
      "setoption name uci_chess960 value true\nsetoption name Clear hash\nsetoption name MultiPVx value 2\n"
      "legalmoves\n";
  engine_process_t e = chess960_engine(false);
  EXPECT_EQ(lines_until_ready(e, lines),
            (lines_t{"multipv=3", "move overhead=10", "threads=2", "uci_chess960=1",
                     "legalmoves a2a3 a2a4 b1a3 b1c3 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g1f3 g1h3 g2g3 "
                     "g2g4 h2h3 h2h4"}));
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
  e = started_engine();
  EXPECT_EQ(lines_until_ready(e, lines + "setoption name UCI_Chess960 value true\n"), lines_t{});
  send(e, "quit\n");
  EXPECT_EQ(finish(e), 0);
}
