// Move ordering: list scores, the history update, killers and counter moves.
#include <gtest/gtest.h>

#include "core/make_move.h"
#include "search/ordering.h"
#include "search/search_env.h"
#include "test_support.h"

using namespace varnok;
using varnok_test::make_position;
using varnok_test::mv;
using varnok_test::sq;

namespace {

// The move is taken by value, so the score goes into the upper bits of this local copy and the
// caller's move stays unscored.
int scored(position_t& pos, move_t m) {
  eval_all_moves(pos, &m, 1);
  return move_score(m);
}

}  // namespace

// White's scores sit a fixed 264 above Black's for the same pairing: 400 - 136 for pawn takes
// queen and 267 - 3 for king takes pawn. The offset is the same for both pairings here, so it does
// not disturb the order within one side's list.
TEST(Ordering, CaptureScoresPutTheVictimFirstThenTheCheaperAttacker) {
  auto w = make_position("4k3/8/8/3q4/4P3/8/4p3/4K3 w - - ");
  EXPECT_EQ(scored(*w, mv("e4d5")), 400);  // pawn takes queen
  EXPECT_EQ(scored(*w, mv("e1e2")), 267);  // king takes pawn
  auto b = make_position("8/8/8/8/8/3pk3/4QP2/K7 b - - ");
  EXPECT_EQ(scored(*b, mv("d3e2")), 136);
  EXPECT_EQ(scored(*b, mv("e3f2")), 3);
}

TEST(Ordering, PromotionsAndEnPassant) {
  auto p = make_position("r3k3/1P6/8/8/8/8/8/4K3 w - - ");
  move_t quiet_promo = mv("b7b8q"), capture_promo = mv("b7a8n");
  EXPECT_EQ(scored(*p, quiet_promo), 1);
  EXPECT_EQ(scored(*p, capture_promo), 1);
  // Scored in place this time, because the check below needs the marked move itself and not just
  // its score. A promotion without a capture must come back without QUIET_MARK.
  move_t m = quiet_promo;
  eval_all_moves(*p, &m, 1);
  EXPECT_EQ(m & QUIET_MARK, 0);
  EXPECT_EQ(scored(*make_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 "), mv("e5d6")), 16);
  EXPECT_EQ(scored(*make_position("4k3/8/8/8/3Pp3/8/8/4K3 b - d3 "), mv("e4d3")), 8);
}

// A quiet move scores its history entry plus a continuation entry, minus 16384. That keeps these
// quiet moves far below the captures, whose scores are positive.
TEST(Ordering, QuietScoresComeFromHistoryAndTheContinuationRow) {
  auto p = make_position("4k3/8/8/8/8/8/8/R3K3 w - - ");
  move_t m = mv("a1a5");
  eval_all_moves(*p, &m, 1);
  EXPECT_EQ(move_score(m), -16384);
  EXPECT_NE(m & QUIET_MARK, 0);
  EXPECT_EQ(m & 0xfff, mv("a1a5"));

  p->history[WHITE][sq("a1")][sq("a5")] = 100;
  EXPECT_EQ(scored(*p, mv("a1a5")), 100 - 16384) << "no previous move: no continuation term";

  // One move by each side gives White a previous move to look up. The rook now starts from a2, so
  // the 100 stored for a1 to a5 no longer counts, and the sum is 20 + 50 = 70.
  make_move(*p, mv("a1a2"));
  make_move(*p, mv("e8d8"));
  // Previous move: black king (code 13) to d8.
  p->counter_move_history[13][sq("d8")][ROOK][sq("a5")] = 50;
  p->history[WHITE][sq("a2")][sq("a5")] = 20;
  EXPECT_EQ(scored(*p, mv("a2a5")), 70 - 16384);
}

// Each update adds the bonus and takes off the old value times the bonus size over 8192. The
// second 512 therefore gives 512 + 512 - 512 * 512 / 8192 = 992. With a full bonus of 8192 the old
// value cancels out, so each start value lands exactly on the bound.
TEST(Ordering, HistoryUpdatePullsTowardTheBonusSign) {
  auto p = make_position("4k3/8/8/8/8/8/8/R3K3 w - - ");
  move_t m = mv("a1a5");
  int16_t& h = p->history[WHITE][sq("a1")][sq("a5")];
  add_to_history(*p, nullptr, m, 512);
  EXPECT_EQ(h, 512);
  add_to_history(*p, nullptr, m, 512);
  EXPECT_EQ(h, 992);
  for (int start : {-8192, -3000, 0, 4444, 8192}) {
    h = static_cast<int16_t>(start);
    add_to_history(*p, nullptr, m, 8192);
    EXPECT_EQ(h, 8192);
    h = static_cast<int16_t>(start);
    add_to_history(*p, nullptr, m, -8192);
    EXPECT_EQ(h, -8192);
  }
  // Truncation toward zero: -100 + 100 - (-100 * 100) / 8192 = 1.
  h = -100;
  add_to_history(*p, nullptr, m, 100);
  EXPECT_EQ(h, 1);

  // With a row, the entry of the moving piece on the destination moves too.
  cont_row_t row = p->counter_move_history[13][sq("d8")];
  // The row refers to the table inside the position, so the update can be read back through it.
  // The earlier calls passed nullptr and touched only the history.
  add_to_history(*p, row, m, 512);
  EXPECT_EQ(row[ROOK][sq("a5")], 512);
}

TEST(Ordering, KillersAndCounterMoves) {
  auto p = make_position("4k3/8/8/8/8/8/8/R3K3 w - - ");
  move_t a = mv("a1a5"), b = mv("a1a6");
  update_killers(*p, 3, a);
  update_killers(*p, 3, a | (77 << 16));  // same move, other score: nothing changes
  EXPECT_EQ(p->killer[3][0], a);
  EXPECT_EQ(p->killer[3][1], 0);
  // A new killer goes into slot 0 and pushes the old one to slot 1.
  update_killers(*p, 3, b);
  EXPECT_EQ(p->killer[3][0], b);
  EXPECT_EQ(p->killer[3][1], a);

  set_counter_move(*p, a);  // no previous move: nothing recorded
  for (int pc = 0; pc < 16; ++pc)
    for (int s = 0; s < 64; ++s) ASSERT_EQ(p->counter_move[pc][s], 0);
  make_move(*p, mv("a1a2"));
  // The reply is only recorded, not played. It is filed under the piece and destination of the
  // last move made, here the rook on a2.
  set_counter_move(*p, mv("e8d8"));
  EXPECT_EQ(p->counter_move[ROOK][sq("a2")], mv("e8d8"));
}
