// The staged move picker: stage order, capture order, hash/killer/counter
// handling, losing captures, and that each generated move comes out once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/make_move.h"
#include "core/movegen.h"
#include "eval/see.h"
#include "search/move_picker.h"
#include "search/search_env.h"
#include "test_support.h"

using namespace varnok;
using varnok_test::make_position;
using varnok_test::mv;
using varnok_test::sq;

namespace {

struct handed_t {
  move_t move;
  int stage;
};

std::vector<handed_t> pick_all(position_t& pos, bool all_stages, move_t hash_move = 0, int ply = 0) {
  move_picker_t mp;
  init_picker(mp, *pos.board, all_stages);
  std::vector<handed_t> out;
  for (move_t m; (m = next_move(mp, pos, hash_move, ply)) != 0;) out.push_back({m, mp.stage});
  EXPECT_EQ(mp.stage, STAGE_DONE);
  return out;
}

std::vector<move_t> low12(const std::vector<handed_t>& v) {
  std::vector<move_t> out;
  for (const auto& h : v) out.push_back(h.move & MOVE_MASK);
  return out;
}

int count_of(const std::vector<handed_t>& v, move_t m) {
  return static_cast<int>(std::count_if(v.begin(), v.end(), [&](const handed_t& h) { return same_move(h.move, m); }));
}

}  // namespace

TEST(MovePicker, CapturesByVictimThenOriginThenDestination) {
  auto p = make_position("4k3/8/2rq4/4P2r/1N6/5B2/8/4K3 w - - ");
  std::vector<move_t> want = {mv("e5d6"), mv("f3h5"), mv("f3c6"), mv("b4c6")};
  EXPECT_EQ(low12(pick_all(*p, false)), want);

  // A capture as hash move comes first and only once.
  std::vector<move_t> with_hash = {mv("b4c6"), mv("e5d6"), mv("f3h5"), mv("f3c6")};
  EXPECT_EQ(low12(pick_all(*p, false, mv("b4c6"))), with_hash);
}

TEST(MovePicker, EnPassantComesBeforeAQueenCapture) {
  auto p = make_position("4k3/8/8/2qpP3/8/1N6/8/4K3 w - d6 ");
  std::vector<move_t> want = {mv("e5d6"), mv("b3c5")};
  EXPECT_EQ(low12(pick_all(*p, false)), want);
}

TEST(MovePicker, LosingCapturesComeLastWithTheirExchangeValue) {
  auto p = make_position("4k3/3p4/2p1p3/8/Q7/8/8/4R2K w - - ");
  auto all = pick_all(*p, true);
  ASSERT_GE(all.size(), 3u);
  const handed_t& a = all[all.size() - 2];
  const handed_t& b = all[all.size() - 1];
  EXPECT_EQ(a.move & MOVE_MASK, mv("e1e6"));
  EXPECT_EQ(b.move & MOVE_MASK, mv("a4c6"));
  for (const handed_t* h : {&a, &b}) {
    EXPECT_EQ(h->stage, STAGE_BAD_CAPTURES);
    int see = SEE(*p->board, h->move & 0xffff);
    EXPECT_LT(see, 0);
    EXPECT_EQ(move_score(h->move), see);
  }
  for (size_t i = 0; i + 2 < all.size(); ++i) EXPECT_EQ(all[i].stage, STAGE_QUIETS);
  // Captures only: the losing ones are dropped.
  EXPECT_TRUE(pick_all(*p, false).empty());
}

TEST(MovePicker, HashKillerAndCounterMoves) {
  auto p = make_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ");
  make_move(*p, mv("e2e4"));
  make_move(*p, mv("e7e5"));
  const int ply = 2;
  const move_t nf3 = mv("g1f3"), nc3 = mv("b1c3");

  // Killer equal to the hash move: handed out once.
  p->killer[ply][0] = nf3;
  auto v = pick_all(*p, true, nf3 | QUIET_MARK, ply);
  EXPECT_EQ(count_of(v, nf3), 1);
  EXPECT_EQ(v[0].move & MOVE_MASK, nf3);

  // Counter move equal to the first killer: handed out twice, in stages 2 and 4.
  p->killer[ply][1] = nc3;
  p->counter_move[BLACK << 3 | PAWN][sq("e5")] = nf3;
  v = pick_all(*p, true, 0, ply);
  EXPECT_EQ(count_of(v, nf3), 2);
  EXPECT_EQ(count_of(v, nc3), 1);
  ASSERT_GE(v.size(), 3u);
  EXPECT_EQ(v[0].stage, STAGE_KILLER_1);
  EXPECT_EQ(v[0].move & MOVE_MASK, nf3);
  EXPECT_EQ(v[1].stage, STAGE_KILLER_2);
  EXPECT_EQ(v[1].move & MOVE_MASK, nc3);
  EXPECT_EQ(v[2].stage, STAGE_COUNTER_MOVE);
  EXPECT_EQ(v[2].move & MOVE_MASK, nf3);
  for (const auto& h : v) EXPECT_NE(h.move & QUIET_MARK, 0);

  // A killer that no longer fits (destination occupied, or not pseudo-legal) is skipped.
  p->killer[ply][0] = mv("d1d2");
  p->killer[ply][1] = mv("a1a5");
  p->counter_move[BLACK << 3 | PAWN][sq("e5")] = 0;
  v = pick_all(*p, true, 0, ply);
  EXPECT_EQ(count_of(v, mv("d1d2")), 0);
  EXPECT_EQ(count_of(v, mv("a1a5")), 0);
  EXPECT_EQ(v.size(), 29u);  // every legal move of the position, each once
}

TEST(MovePicker, InCheckOnlyEvasionsBestScoreFirst) {
  auto p = make_position("4k3/8/8/8/4r3/2N5/3P4/4K2R w K - ");
  auto v = pick_all(*p, true);
  ASSERT_FALSE(v.empty());
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_EQ(v[i].stage, STAGE_EVASIONS);
    if (i) {
      EXPECT_GE(v[i - 1].move, v[i].move);
    }
  }
  EXPECT_EQ(v[0].move & MOVE_MASK, mv("c3e4"));  // capturing the checker scores highest
  EXPECT_EQ(count_of(v, mv("e1g1")), 0);         // no castling out of check
}

TEST(MovePicker, EveryGeneratedMoveComesOutExactlyOnce) {
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - ",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - ",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - ",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - ",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - ",
  };
  for (const char* fen : fens) {
    auto p = make_position(fen);
    move_t list[MAX_MOVES];
    int n = 0, q = 0;
    material_moves(*p->board, list, &n, true);
    quiet_moves(*p->board, list + n, &q);
    std::vector<move_t> want;
    for (int i = 0; i < n + q; ++i) want.push_back(list[i] & 0xefff);  // promotion and squares
    std::vector<move_t> got;
    for (const auto& h : pick_all(*p, true)) got.push_back(h.move & 0xefff);
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << fen;
  }
}

// Looking at the next entry between moves (as the move loops do to prefetch)
// leaves the sequence handed out unchanged, in every kind of list, and names
// the move that comes next whenever the picker does not skip it.
TEST(MovePicker, PeekingAheadChangesNothingHandedOut) {
  const char* fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - ",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - ",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - ",
      "4k3/8/8/8/4r3/2N5/3P4/4K2R w K - ",  // in check: evasions
      "2r3k1/1q3ppp/p3p3/1p1nP3/3Q4/P4N2/1P3PPP/2R3K1 w - - ",
      "4k3/3r4/p7/1p6/8/2N5/8/K2Q4 w - - ",  // losing captures, not in exchange order
  };
  struct list_t {
    bool all_stages;
    int capture_list;
  } lists[] = {{true, CAPTURES_ALL}, {false, CAPTURES_ALL}, {false, CAPTURES_QS_FIRST}, {false, CAPTURES_QS_DEEP}};
  for (const char* fen : fens)
    for (const list_t& l : lists)
      for (bool with_hash_move : {false, true}) {
        auto p = make_position(fen);
        // Distinct history scores, so that the quiet list is ordered by them.
        for (int from = 0; from < 64; ++from)
          for (int to = 0; to < 64; ++to)
            p->history[p->board->side][from][to] = int16_t((from * 37 + to * 11) % 200 - 100);
        move_t list[MAX_MOVES];
        int n = 0;
        material_moves(*p->board, list, &n, true);
        const move_t hash_mv = with_hash_move && n ? list[0] & 0xffff : 0;

        auto run = [&](bool peek, int* named) {
          move_picker_t mp;
          init_picker(mp, *p->board, l.all_stages, l.capture_list);
          std::vector<move_t> out;
          move_t ahead = 0;
          for (move_t m; (m = next_move(mp, *p, hash_mv, 0)) != 0;) {
            if (ahead && ahead == m) ++*named;
            out.push_back(m);
            // Not after every move: the loops skip the peek for moves they leave out.
            ahead = peek && out.size() % 3 != 0 ? peek_next_move(mp) : 0;
          }
          return out;
        };
        int named = 0;
        const std::vector<move_t> plain = run(false, &named);
        const std::vector<move_t> peeked = run(true, &named);
        EXPECT_EQ(peeked, plain) << fen << " all stages " << l.all_stages << " list " << l.capture_list;
        if (plain.size() >= 4) {
          EXPECT_GT(named, 0) << fen;
        }
      }
}
