// tests/core/chess960_test.cpp: castling from any start: perft against
// reference counts, make and take-back against a set-up from scratch over
// games' move trees, the castling field of both FEN forms, the king-takes-rook
// notation, and the rights and keys a castling rook carries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/castling.h"
#include "core/core_fixture.h"
#include "core/hash_keys.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/perft.h"

using namespace varnok;
using varnok_test::sq;

namespace {

// A record set up from a FEN read as Chess960; *notes gets what set-up said.
std::unique_ptr<position_t> chess960_position(const std::string& fen, std::string* notes = nullptr) {
  auto p = std::make_unique<position_t>();
  clear_position(*p);
  draw_hash_keys(*p, 1);
  std::string said;
  EXPECT_TRUE(read_fen(*p, fen.c_str(), &said, true)) << fen;
  if (notes)
    *notes = said;
  else
    EXPECT_EQ(said, "") << fen;
  return p;
}

// The start position with number n (0..959), its rights in Shredder-FEN.
std::string start_position(int n) {
  char rank[9] = {};
  auto place = [&](int nth_free, char piece) {
    for (int f = 0; f < 8; ++f)
      if (!rank[f] && nth_free-- == 0) {
        rank[f] = piece;
        return;
      }
  };
  rank[2 * (n % 4) + 1] = 'B';
  n /= 4;
  rank[2 * (n % 4)] = 'B';
  n /= 4;
  place(n % 6, 'Q');
  n /= 6;
  static const int knights[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  place(knights[n][1], 'N');  // the later one first, so the earlier index still counts from the left
  place(knights[n][0], 'N');
  place(0, 'R');
  place(0, 'K');
  place(0, 'R');
  std::string white(rank), black = white, rights;
  for (char& c : black) c = static_cast<char>(c | 0x20);
  for (int f = 7; f >= 0; --f)
    if (white[f] == 'R') rights += static_cast<char>('A' + f);
  for (int f = 7; f >= 0; --f)
    if (white[f] == 'R') rights += static_cast<char>('a' + f);
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w " + rights + " - 0 1";
}

// The castling field of b in Shredder-FEN.
std::string castling_field(const board_t& b) {
  std::istringstream fields(fen_text(b, true));
  std::string placement, side, rights;
  fields >> placement >> side >> rights;
  return rights;
}

std::vector<std::string> move_texts(const board_t& b) {
  std::vector<std::string> texts;
  for (move_t m : varnok_test::legal_moves(b)) texts.emplace_back(move_to_str(b, m, true));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// The state after every legal move of pos's current state equals the state
// set up from scratch from its FEN; the keys known before the move are those
// make_move computes; taking the move back restores the state and the key.
// With depth 2 the children's children are checked too. scratch: the record
// set up from scratch.
void check_children(position_t& pos, position_t& scratch, int depth) {
  const board_t before = *pos.board;
  const uint64_t key_before = pos.hash_key;
  for (move_t m : varnok_test::legal_moves(before)) {
    const uint64_t key = key_after_move(before, pos.hash_key, m), pawn_key = pawn_key_after_move(before, m);
    make_move(pos, m);
    const board_t& b = *pos.board;
    const std::string fen = fen_text(b, true);
    std::string notes;
    ASSERT_TRUE(read_fen(scratch, fen.c_str(), &notes, true)) << fen;
    ASSERT_EQ(notes, "") << fen;
    const board_t& f = *scratch.board;
    const std::string where = fen + " after " + move_to_str(before, m, true);
    ASSERT_EQ(pos.hash_key, key) << where;
    ASSERT_EQ(b.phash_key, pawn_key) << where;
    ASSERT_EQ(b.phash_key, f.phash_key) << where;
    ASSERT_TRUE(std::equal(b.squares, b.squares + 64, f.squares)) << where;
    ASSERT_EQ(b.occ[WHITE], f.occ[WHITE]) << where;
    ASSERT_EQ(b.occ[BLACK], f.occ[BLACK]) << where;
    for (int t = PAWN; t <= QUEEN; ++t) ASSERT_EQ(b.piece_occ[t], f.piece_occ[t]) << where;
    ASSERT_EQ(b.k_sq[WHITE], f.k_sq[WHITE]) << where;
    ASSERT_EQ(b.k_sq[BLACK], f.k_sq[BLACK]) << where;
    ASSERT_EQ(b.side, f.side) << where;
    ASSERT_EQ(b.c_flag, f.c_flag) << where;
    for (int r = 0; r < CASTLING_RIGHTS; ++r)
      if (b.c_flag & (1 << r)) {
        ASSERT_EQ(b.castle_rook[r], f.castle_rook[r]) << where;
      }
    ASSERT_EQ(b.ep, f.ep) << where;
    ASSERT_EQ(b.in_check, f.in_check) << where;
    ASSERT_EQ(b.pinned, f.pinned) << where;
    ASSERT_EQ(move_texts(b), move_texts(f)) << where;
    if (depth > 1) check_children(pos, scratch, depth - 1);
    take_back(pos);
    ASSERT_EQ(pos.hash_key, key_before);
    ASSERT_EQ(std::memcmp(pos.board, &before, sizeof before), 0);
  }
}

}  // namespace

TEST(Chess960, StartPositionsByNumber) {
  EXPECT_EQ(start_position(518), "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1");
  EXPECT_EQ(start_position(0), "bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhf - 0 1");
  EXPECT_EQ(start_position(959), "rkrnnqbb/pppppppp/8/8/8/8/PPPPPPPP/RKRNNQBB w CAca - 0 1");
}

// 960 starts, the castling cases set up by hand (king and rook side by side,
// the king on b1 or g1, castling where the king stays, a rook landing on an
// attacked square, castling blocked only by the other rook, a rook shielding
// the king's landing square, en passant beside castling rights) and positions
// reached by play. Counts from an independent engine; depth 5 for the
// smaller trees, depth 4 for all.
TEST(Chess960, PerftMatchesReferenceCounts) {
  std::ifstream in(VARNOK_TEST_DATA "/chess960_perft.epd");
  std::string line;
  int cases = 0;
  while (std::getline(in, line)) {
    const size_t semi = line.find(';');
    if (line.empty() || line[0] == '#' || semi == std::string::npos) continue;
    std::istringstream rest(line.substr(semi));
    std::vector<uint64_t> counts;
    std::string tag;
    for (uint64_t n; rest >> tag >> n;) counts.push_back(n);
    ASSERT_EQ(counts.size(), 5u) << line;
    const std::string fen = line.substr(0, semi);
    auto pos = chess960_position(fen);
    for (int d = 1; d <= 5; ++d) {
      if (d == 5 && counts[4] > 2000000) break;
      ASSERT_EQ(perft(*pos, d, false), counts[d - 1]) << fen << " depth " << d;
    }
    ++cases;
  }
  EXPECT_GE(cases, 40);
}

// Games from random starts, random moves: every position of the game has its
// children checked against a set-up from scratch, every tenth one its
// grandchildren too.
TEST(Chess960, MakeAndTakeBackMatchSetUpFromScratchOverGames) {
  std::mt19937 random(960);
  auto scratch = chess960_position(start_position(0));
  for (int game = 0; game < 20; ++game) {
    auto pos = chess960_position(start_position(static_cast<int>(random() % 960)));
    for (int ply = 0; ply < 40; ++ply) {
      check_children(*pos, *scratch, ply % 10 == 0 ? 2 : 1);
      if (::testing::Test::HasFatalFailure()) return;
      const auto moves = varnok_test::legal_moves(*pos->board);
      if (moves.empty() || pos->board->fifty_cnt > 40) break;
      // Castling when it can, so that games castle early and often.
      move_t next = moves[random() % moves.size()];
      for (move_t m : moves)
        if ((pos->board->squares[move_from(m)] & 7) == KING && castles(*pos->board, move_from(m), move_to(m)) &&
            random() % 2)
          next = m;
      make_move(*pos, next);
      pos->board[-1] = pos->board[0];
      --pos->board;
    }
  }
}

TEST(Chess960, CastlingFieldsInBothFormsAndTheirMixtures) {
  struct {
    const char* fen;
    const char* rights;  // as written back in Shredder-FEN
    const char* note;    // the start of what set-up says, "" for nothing
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "HAha", ""},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -", "HAha", ""},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w KQkq -", "HFhf", ""},
      {"bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HfFk -", "HFhf", ""},
      // Two rooks on one wing: K is the outer one, a file letter the inner one.
      {"r3kr1r/8/8/8/8/8/8/R3KR1R w KQfq -", "HAfa", ""},
      {"r3kr1r/8/8/8/8/8/8/R3KR1R w FAkq -", "FAha", ""},
      {"rkr5/8/8/8/8/8/8/RKR5 b CAca -", "CAca", ""},
      {"4k3/8/8/8/8/8/8/4K3 w - -", "-", ""},
      // Dropped, saying so: no rook on the file, none on that wing, no king on
      // the first rank, a second rook for one wing, a letter that is none.
      {"rkr5/8/8/8/8/8/8/RKR5 w GCAca -", "CAca", "castling right G ignored: it has no rook on that file"},
      {"rkr5/8/8/8/8/8/8/RK6 w CAca -", "Aca", "castling right C ignored"},
      {"1k6/8/8/8/8/8/8/1KR5 w Q -", "-", "castling right Q ignored: it has no rook on that side"},
      {"1k6/8/8/8/8/8/1K6/R1R5 w CA -", "-", "castling right C ignored: it has no king on its first rank"},
      {"4k3/8/8/8/8/8/8/4KR1R w HF -", "H", "castling right F ignored: it names a second rook on a wing"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQx -", "HA", "castling right x ignored: it is no castling letter"},
  };
  for (const auto& c : cases) {
    std::string notes;
    auto pos = chess960_position(c.fen, &notes);
    EXPECT_EQ(castling_field(*pos->board), c.rights) << c.fen;
    EXPECT_EQ(notes.substr(0, std::strlen(c.note)), c.note) << c.fen;
    if (!*c.note) {
      EXPECT_EQ(notes, "") << c.fen;
    }
  }
  // Each dropped letter is one line.
  std::string notes;
  chess960_position("4k3/8/8/8/8/8/8/4K3 w HA -", &notes);
  EXPECT_EQ(std::count(notes.begin(), notes.end(), '\n'), 1) << notes;

  // Read as the standard game, a 960 field gives only the rights of the standard squares.
  auto plain = varnok_test::test_position("bbqnnrkr/pppppppp/8/8/8/8/PPPPPPPP/BBQNNRKR w HFhfKQkq -");
  EXPECT_EQ(plain->board->c_flag, 0);
  plain = varnok_test::test_position("r3k2r/8/8/8/8/8/8/R3K2R w HAha -");
  EXPECT_EQ(plain->board->c_flag, 0);
}

TEST(Chess960, CastlingIsWrittenAndReadAsTheKingTakingItsRook) {
  struct {
    const char* fen;
    const char* text960;   // the castling move in Chess960 notation
    const char* standard;  // in the standard game's, "" where it has none
    const char* king;      // where king and rook land
    const char* rook;
  } cases[] = {
      {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq -", "e1h1", "e1g1", "g1", "f1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8a8", "e8c8", "c8", "d8"},
      {"4k3/8/8/8/8/8/8/6KR w H -", "g1h1", "", "g1", "f1"},
      {"4k3/8/8/8/8/8/8/RK6 w A -", "b1a1", "", "c1", "d1"},
      {"3k4/8/8/8/8/8/8/4RKR1 w GE -", "f1g1", "", "g1", "f1"},
      {"3k4/8/8/8/8/8/8/4RKR1 w GE -", "f1e1", "", "c1", "d1"},
      {"1k6/8/8/8/8/8/8/RKR5 w CA -", "b1c1", "", "g1", "f1"},
      {"4k3/8/8/8/8/8/8/R1KR4 w DA -", "c1d1", "", "g1", "f1"},
  };
  for (const auto& c : cases) {
    auto pos = chess960_position(c.fen);
    const board_t& b = *pos->board;
    const move_t m = parse_legal_move(b, c.text960, 4, true);
    ASSERT_NE(m, 0) << c.fen << " " << c.text960;
    EXPECT_STREQ(move_to_str(b, m, true), c.text960);
    // The standard notation names the king's landing square, and only there.
    EXPECT_EQ(parse_legal_move(b, c.standard, std::strlen(c.standard), false), *c.standard ? m : 0) << c.fen;
    if (*c.standard) {
      EXPECT_STREQ(move_to_str(b, m, false), c.standard);
      EXPECT_EQ(parse_legal_move(b, c.standard, 4, true), 0) << c.fen;
      EXPECT_EQ(parse_legal_move(b, c.text960, 4, false), 0) << c.fen;
    }
    make_move(*pos, m);
    const int us = b.side;
    EXPECT_EQ(pos->board->squares[sq(c.king)], 8 * us + KING) << c.fen << " " << c.text960;
    EXPECT_EQ(pos->board->squares[sq(c.rook)], 8 * us + ROOK) << c.fen << " " << c.text960;
    EXPECT_EQ(pos->board->c_flag & colour_rights(us), 0);
    EXPECT_EQ(popcount(pos->board->occ[us]), popcount(b.occ[us]));
  }
}

TEST(Chess960, RightsLeaveWithTheirRooksOnly) {
  struct {
    const char* fen;
    const char* move;
    const char* rights;  // Shredder-FEN after the move
  } cases[] = {
      {"rk2r3/8/8/8/8/8/8/RK2R3 w EAea -", "e1e2", "Aea"},  // the king-side rook moves
      {"rk2r3/8/8/8/8/8/8/RK2R3 w EAea -", "a1a8", "Ee"},   // and takes the other's rook
      {"rk2r3/8/8/8/8/8/8/RK2R3 w EAea -", "b1c1", "ea"},   // the king moves
      {"4k3/8/8/8/8/8/8/R3KR1R w HA -", "f1f2", "HA"},      // a rook without a right moves
      {"1k6/8/8/8/8/8/6b1/5RKR b HF -", "g2h1", "F"},       // a castling rook is taken
      {"1k6/8/8/8/8/8/6b1/5RKR b HF -", "g2f1", "H"},       // the other one
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -", "g1f3", "HAha"},
  };
  for (const auto& c : cases) {
    auto pos = chess960_position(c.fen);
    const move_t m = parse_legal_move(*pos->board, c.move, 4, true);
    ASSERT_NE(m, 0) << c.fen << " " << c.move;
    make_move(*pos, m);
    EXPECT_EQ(castling_field(*pos->board), c.rights) << c.fen << " " << c.move;
  }
}

TEST(Chess960, KeysKnowWhichRookARightBelongsTo) {
  // The same men and right letters, but the outer or the inner rook.
  auto outer = chess960_position("4k3/8/8/8/8/8/8/4KR1R w H -");
  auto inner = chess960_position("4k3/8/8/8/8/8/8/4KR1R w F -");
  EXPECT_NE(outer->hash_key, inner->hash_key);
  // Standard squares add nothing: the standard start has one key in both readings.
  auto standard = varnok_test::test_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  auto as_960 = chess960_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha -");
  EXPECT_EQ(standard->hash_key, as_960->hash_key);
  // Losing a right by moving its rook out and back is no repetition.
  auto pos = chess960_position("1k6/8/8/8/8/8/8/RK6 w A -");
  const uint64_t start = pos->hash_key;
  for (const char* m : {"a1a2", "b8c8", "a2a1", "c8b8"}) make_move(*pos, parse_legal_move(*pos->board, m, 4, true));
  EXPECT_NE(pos->hash_key, start);
  EXPECT_EQ(pos->board->c_flag, 0);
}
