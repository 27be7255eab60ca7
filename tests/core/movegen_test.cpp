#include <gtest/gtest.h>

#include <algorithm>

#include "core/checks_gen.h"
#include "core/core_fixture.h"
#include "core/make_move.h"

using namespace varnok;
using varnok_test::mv;
using varnok_test::test_position;

namespace {

std::vector<move_t> generate(void (*gen)(const board_t&, move_t*, int*), const board_t& b) {
  move_t list[MAX_MOVES];
  int count = -1;
  gen(b, list, &count);
  return std::vector<move_t>(list, list + count);
}

std::vector<move_t> material(const board_t& b, bool all) {
  move_t list[MAX_MOVES];
  int count = -1;
  material_moves(b, list, &count, all);
  return std::vector<move_t>(list, list + count);
}

std::vector<move_t> plain(std::vector<move_t> moves) {
  for (move_t& m : moves) m &= 0xffff;
  return moves;
}

std::vector<move_t> moves_of(std::initializer_list<const char*> texts) {
  std::vector<move_t> v;
  for (const char* t : texts) v.push_back(mv(t));
  return v;
}

}  // namespace

TEST(MoveGen, StartPosition) {
  auto pos = test_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  EXPECT_TRUE(material(*pos->board, true).empty());
  EXPECT_EQ(generate(quiet_moves, *pos->board).size(), 20u);
}

TEST(MoveGen, PromotionsOrderAndKeys) {
  // A pawn that promotes by push and by two captures.
  auto pos = test_position("1n1n3k/2P5/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(material(*pos->board, false).size(), 3u);
  const auto all = material(*pos->board, true);
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(plain(all), moves_of({"c7b8q", "c7b8r", "c7b8b", "c7b8n", "c7d8q", "c7d8r", "c7d8b", "c7d8n", "c7c8q",
                                  "c7c8r", "c7c8b", "c7c8n"}));
  EXPECT_EQ(all[0] >> 16, -12);
  EXPECT_EQ(all[3] >> 16, -15);
}

TEST(MoveGen, QuietOrderPushesAndCastling) {
  // Castling is written whatever the attacks; a blocked pawn has no push, a pawn
  // whose second square is taken only its single push.
  auto pos = test_position("r3k2r/8/8/8/8/1p5b/1P5P/R3K2R w KQkq -");
  const auto quiet = plain(generate(quiet_moves, *pos->board));
  ASSERT_GE(quiet.size(), 3u);
  EXPECT_EQ(quiet[0], mv("e1g1"));
  EXPECT_EQ(quiet[1], mv("e1c1"));
  EXPECT_EQ(std::count(quiet.begin(), quiet.end(), mv("b2b3")), 0);
  EXPECT_EQ(std::count(quiet.begin(), quiet.end(), mv("h2h3")), 0);
  pos = test_position("4k3/8/8/8/6n1/8/6P1/4K3 w - -");
  const auto pushes = plain(generate(quiet_moves, *pos->board));
  EXPECT_EQ(std::count(pushes.begin(), pushes.end(), mv("g2g3")), 1);
  EXPECT_EQ(std::count(pushes.begin(), pushes.end(), mv("g2g4")), 0);
}

TEST(MoveGen, EnPassantOnlyBesideThePushedPawn) {
  auto pos = test_position("4k3/8/8/2pP4/8/8/8/4K3 w - c6");
  EXPECT_EQ(plain(material(*pos->board, true)), moves_of({"d5c6"}));
  pos = test_position("4k3/8/8/2p4P/8/8/8/4K3 w - c6");
  EXPECT_TRUE(material(*pos->board, true).empty());
}

TEST(MoveGen, Evasions) {
  // Double check: king moves only.
  auto pos = test_position("4k3/8/8/8/8/5n2/8/r3K3 w - -");
  auto ev = plain(generate(check_evasion_moves, *pos->board));
  EXPECT_TRUE(std::all_of(ev.begin(), ev.end(), [](move_t m) { return move_from(m) == varnok_test::sq("e1"); }));
  EXPECT_EQ(plain(varnok_test::legal_moves(*pos->board)), moves_of({"e1e2", "e1f2"}));
  // A checking knight: its capture, and no blocking move.
  pos = test_position("4k3/8/8/8/8/5n2/5R2/4K3 w - -");
  ev = plain(generate(check_evasion_moves, *pos->board));
  ev.erase(std::remove_if(ev.begin(), ev.end(), [](move_t m) { return move_from(m) == varnok_test::sq("e1"); }),
           ev.end());
  EXPECT_EQ(ev, moves_of({"f2f3"}));
  // Moves that the evasions hold.
  const struct {
    const char* fen;
    const char* move;
  } written[] = {
      {"4k3/8/8/8/r6K/8/2P5/8 w - -", "c2c4"},     // a block by a double push, against a distant rook
      {"8/8/8/2k5/2pP4/8/B7/4K3 b - d3", "c4d3"},  // en passant, though another man gives check
  };
  for (const auto& c : written) {
    pos = test_position(c.fen);
    ev = plain(generate(check_evasion_moves, *pos->board));
    EXPECT_EQ(std::count(ev.begin(), ev.end(), mv(c.move)), 1) << c.fen << " " << c.move;
  }
  // Without check only the king moves are written.
  pos = test_position("4k3/8/8/8/8/8/3P4/4K3 w - -");
  EXPECT_EQ(plain(generate(check_evasion_moves, *pos->board)), moves_of({"e1e2", "e1f2", "e1d1", "e1f1"}));
}

TEST(ChecksGen, CoversCapturesAndEveryQuietCheck) {
  // At each root: every capture and promotion, and every legal quiet move that
  // gives check (castling aside), is in the checks generator's list (perft's
  // verify mode checks the same below the root).
  const char* roots[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "4k3/8/8/8/8/8/8/1B1NK2R w K -",
      "3k4/8/8/8/3N4/8/8/3RK3 w - -",
      "7k/8/8/4P3/8/2B5/8/4K3 w - -",
  };
  for (const char* fen : roots) {
    auto pos = test_position(fen);
    const board_t& b = *pos->board;
    if (b.in_check) continue;
    const auto checks = plain(generate(checks_and_material_moves, b));
    for (move_t m : varnok_test::legal_moves(b)) {
      const bool capture = b.squares[move_to(m)] != EMPTY || move_promo(m) ||
                           ((b.squares[move_from(m)] & 7) == PAWN && move_to(m) == b.ep);
      make_move(*pos, m);
      const bool check = pos->board->in_check;
      take_back(*pos);
      const bool castle = (b.squares[move_from(m)] & 7) == KING && std::abs(move_to(m) - move_from(m)) == 2;
      if ((capture || check) && !castle) {
        EXPECT_EQ(std::count(checks.begin(), checks.end(), m), 1) << fen << " " << m;
      }
    }
  }
}

TEST(ChecksGen, DiscoveriesAndExclusions) {
  // A knight between an own rook and the enemy king writes all its moves.
  auto pos = test_position("3k4/8/8/8/3N4/8/8/3RK3 w - -");
  auto checks = plain(generate(checks_and_material_moves, *pos->board));
  EXPECT_EQ(std::count_if(checks.begin(), checks.end(), [](move_t m) { return move_from(m) == varnok_test::sq("d4"); }),
            8);
  // Quiet moves written (1) or left out (0).
  const struct {
    const char* fen;
    const char* move;
    int count;
  } quiet[] = {
      {"3k4/8/8/8/3P4/8/8/3RK3 w - -", "d4d5", 0},  // a pawn on the rook's file keeps blocking
      {"7k/8/8/4P3/8/2B5/8/4K3 w - -", "e5e6", 1},  // a pawn on the bishop's diagonal uncovers it
      {"5k2/8/8/8/8/8/8/4K2R w K -", "e1g1", 0},    // a checking castle
  };
  for (const auto& c : quiet) {
    pos = test_position(c.fen);
    checks = plain(generate(checks_and_material_moves, *pos->board));
    EXPECT_EQ(std::count(checks.begin(), checks.end(), mv(c.move)), c.count) << c.fen << " " << c.move;
  }
  // A quiet push that gives no check is left out; a push promotion always comes with four pieces.
  pos = test_position("7k/1P6/8/8/8/8/4P3/4K3 w - -");
  checks = plain(generate(checks_and_material_moves, *pos->board));
  EXPECT_EQ(checks, moves_of({"b7b8q", "b7b8r", "b7b8b", "b7b8n"}));
  // In check nothing is written, not even the count.
  pos = test_position("4k3/8/8/8/8/8/4r3/4K3 w - -");
  move_t list[4] = {7, 7, 7, 7};
  int count = 99;
  checks_and_material_moves(*pos->board, list, &count);
  EXPECT_EQ(count, 99);
  EXPECT_EQ(list[0], 7);
}
