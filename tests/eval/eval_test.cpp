// Static evaluation: hand-worked values, colour symmetry over move trees, the
// phase blend, and the pawn hash returning what recomputation returns.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "core/fen.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/movegen.h"
#include "eval/eval.h"
#include "eval/eval_tables.h"
#include "test_support.h"

namespace varnok {
namespace {

using varnok_test::test_position;

constexpr unsigned KEY_SEED = 12345;

// Ranks flipped, colours swapped, the other side to move.
board_t mirrored(const board_t& b) {
  board_t m = b;
  for (int s = 0; s < 64; ++s) {
    const int code = b.squares[s];
    m.squares[s ^ 56] = code == EMPTY ? EMPTY : code ^ 8;
  }
  m.side = b.side ^ 1;
  m.ep = b.ep == NO_SQ ? NO_SQ : b.ep ^ 56;
  m.c_flag = ((b.c_flag & 3) << 2) | ((b.c_flag >> 2) & 3);
  m.k_sq[WHITE] = b.k_sq[BLACK] ^ 56;
  m.k_sq[BLACK] = b.k_sq[WHITE] ^ 56;
  m.occ[WHITE] = __builtin_bswap64(b.occ[BLACK]);
  m.occ[BLACK] = __builtin_bswap64(b.occ[WHITE]);
  for (int t = 0; t < 5; ++t) m.piece_occ[t] = __builtin_bswap64(b.piece_occ[t]);
  // The incremental sums may carry the castling bonus, so negate rather than recompute.
  m.score_mid = static_cast<int16_t>(-b.score_mid);
  m.score_end = static_cast<int16_t>(-b.score_end);
  m.phash_key = setup_pawn_key(m);
  return m;
}

// Calls visit on every state of the legal move tree down to depth plies below
// the current one, the current state included.
template <typename F>
void walk_tree(position_t& pos, int depth, F&& visit) {
  visit(*pos.board);
  if (depth == 0) return;
  move_t list[MAX_MOVES];
  const int n = legal_moves(*pos.board, list);
  for (int i = 0; i < n; ++i) {
    make_move(pos, list[i]);
    walk_tree(pos, depth - 1, visit);
    take_back(pos);
  }
}

void invalidate_entry(const board_t& b) {
  phash_entry_t& e = shared_phash[b.phash_key & PHASH_MASK];
  e.verify.store(e.verify.load() ^ 1);
}

// Varied roots: opening, castling rights, en passant, promotions, open
// middlegames, and endings with and without pawns.
const char* const tree_roots[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
    "4k3/1P6/8/8/8/8/6p1/4K3 b - -",
    "rnbqkb1r/pp1p1ppp/5n2/2pPp3/8/8/PPP1PPPP/RNBQKBNR w KQkq e6",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -",
};

TEST(Eval, StartPositionIsTheMoveBonusEitherSideToMove) {
  EXPECT_EQ(eval(*test_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", KEY_SEED)->board), 10);
  EXPECT_EQ(eval(*test_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -", KEY_SEED)->board), 10);
}

// Worked by hand term by term (see the comments for the sums).
TEST(Eval, HandWorkedPositions) {
  struct case_t {
    const char* fen;
    int at_phase_0;  // middle game sum + 10
    int as_set_up;   // the real phase (pure end game here): end game sum + 10
  };
  const case_t cases[] = {
      // Kd6 vs Kd8: shelter rows cancel, pst mid 20021 - 19951 = 70, end 20005 - 19994 = 11.
      // Each king attacks c7, d7, e7 next to the other with no attacker counted:
      // weight 9 but k_cnt_mul[0] = 0, so no king danger.
      {"3k4/8/3K4/8/8/8/8/8 w - -", 80, 21},
      {"3k4/8/3K4/8/8/8/8/8 b - -", -60, -1},
      // Kh1 Rd4 vs Ka8: pawn mid -34 + 55 = 21; pst mid 530, end 533; rook mobility 14
      // squares (42 mid, 84 end); rook alone on a pawnless file (8 - 1) << 2 = 28;
      // safe checks a4 and d8 give 2 attackers, weight 4 + 16 = 20, danger 20 * 7 = 140.
      {"k7/8/8/8/3R4/8/8/7K w - -", 771, 627},
      {"k7/8/8/8/3R4/8/8/7K b - -", -751, -607},
  };
  for (const case_t& c : cases) {
    auto pos = test_position(c.fen, KEY_SEED);
    board_t b = *pos->board;
    ASSERT_GE(b.phase, 128) << c.fen;
    EXPECT_EQ(eval(b), c.as_set_up) << c.fen;
    b.phase = 0;
    EXPECT_EQ(eval(b), c.at_phase_0) << c.fen;
  }
}

// The terms after the pawn part (pieces, threats, pushes and king danger),
// worked by hand: the evaluation of a White-to-move state at phase 0 and at
// the end game phase, less the move bonus, the piece-square sums and the pawn
// terms, is the middle game and the end game sum of those terms.
TEST(Eval, PieceThreatAndKingDangerTermsHandWorked) {
  struct case_t {
    const char* fen;
    int mid, end;
  };
  const case_t cases[] = {
      // Na1: two squares of knight mobility (8 and 4 each); nothing else.
      {"k7/8/8/8/8/8/8/N6K w - -", 16, 8},
      // Bb1 and Ba1: 14 squares of bishop mobility (84, 42), the pair (40, 40);
      // Bb1 reaches e4, a bishop check square of a8 that Black does not hold:
      // attackers 2, weight 2 + 8, danger 10 * 7 = 70.
      {"k7/8/8/8/8/8/8/BB5K w - -", 194, 82},
      // Rd1: 12 squares (36, 72); the file holds d6 only: (8 - 2) << 1 = 12 mid.
      // It attacks the front square d5 of the passed d6 (16 end) and the loose
      // d6 (16 end). Through e1-g1 it reaches h1, a rook check square of h8:
      // attacker 1 with weight 2, plus the safe check (attacker 2, weight 10):
      // danger 10 * 7 = 70. d6 cannot push safely onto d5, which the rook holds.
      {"7k/8/3p4/8/8/8/8/3R3K w - -", 118, 104},
      // d4 defended by Ke3 attacks Nc5: 64 and 64; Nc5 is loose (16 end); the
      // push to d5 is safe (4 end). Black: the knight's 8 squares (64, 32), two of
      // them (d3, e4) in the white king's zone and next to it, held by the king
      // alone: attacker 1, weight 2 + 2 * 3 = 8, danger 8 * 1 = 8 for Black.
      {"k7/8/8/2n5/3P4/4K3/8/8 w - -", 64 - 64 - 8, 80 + 4 - 32},
      // e2 defended by Kf3: the pushes e3 and e4 are defended and e4 would attack
      // Nd5 (16, 8); both pushes are safe (8 end); White holds e3, the front
      // square of its passed pawn (16 end), and so does the knight (16 end for
      // Black). Black: 8 squares (64, 32), e3 and f4 in the zone and next to the
      // king: danger 8 * 1 = 8 for Black.
      {"k7/8/8/3n4/8/5K2/4P3/8 w - -", 16 - 64 - 8, 8 + 16 + 8 - 32 - 16},
      // e5 pushes safely to e6 (4 end), inside the black king's zone: attacker 1,
      // weight 2, danger 2 * 1 = 2.
      {"4k3/8/8/4P3/8/8/8/4K3 w - -", 2, 4},
  };
  for (const case_t& c : cases) {
    board_t b = *test_position(c.fen, KEY_SEED)->board;
    ASSERT_EQ(b.side, WHITE) << c.fen;
    const pawn_eval_t p = eval_pawns(b);
    b.phase = 0;
    EXPECT_EQ(eval(b) - tempo - b.score_mid - p.mid, c.mid) << c.fen;
    b.phase = ENDGAME_PHASE;
    EXPECT_EQ(eval(b) - tempo - b.score_end - p.end, c.end) << c.fen;
  }
}

// Pawn structure, proximity, shelter and storm, worked by hand.
TEST(Eval, PawnTermsHandWorked) {
  struct case_t {
    const char* fen;
    int mid, end;
    uint64_t passers;
  };
  const case_t cases[] = {
      // b2 b3 alone: both passed, only the rear pawn doubled, neither isolated.
      {"7k/8/8/8/8/1P6/1P6/7K w - -", -22, 1, bit(33) | bit(41)},
      // a2 b2 connected; a2 faces a7 on its file: 13 >> 1 = 6 and -4 >> 1 = -2.
      // a7 is isolated; nothing is passed.
      {"7k/p7/8/8/8/8/PP6/7K w - -", 24, 0, 0},
      // d3 backward (c5 attacks d4), e4 passed and connected; c5 backward and isolated.
      {"7k/8/8/2p5/4P3/3P4/8/7K w - -", 34, 21, bit(28)},
      // White without pawns: shelter row 7 on f, g, h plus the unopposed storm of
      // g6 (15) and h7 (-1); black's connected passed g6 and passed h7.
      {"1k6/7p/6p1/8/8/8/8/6K1 w - -", 26, -25, bit(30) | bit(23)},
      // g2 against g6: opposed storm (2), g2 shields (11), both isolated.
      {"1k6/8/6p1/8/8/8/6P1/6K1 w - -", 47, 8, 0},
  };
  for (const case_t& c : cases) {
    auto pos = test_position(c.fen, KEY_SEED);
    const pawn_eval_t p = eval_pawns(*pos->board);
    EXPECT_EQ(p.mid, c.mid) << c.fen;
    EXPECT_EQ(p.end, c.end) << c.fen;
    EXPECT_EQ(p.passers, c.passers) << c.fen;
  }
}

// The blend: phase 0 is the middle game, 128 and above the end game, in
// between a floor division by 128, and the sums turn with the side to move.
TEST(Eval, PhaseBlendAndSideToMove) {
  for (const char* fen : tree_roots) {
    auto pos = test_position(fen, KEY_SEED);
    board_t b = *pos->board;
    b.phase = 0;
    const int mid = eval(b) - 10;
    b.phase = 128;
    const int end = eval(b) - 10;
    b.phase = 255;
    EXPECT_EQ(eval(b), end + 10) << fen;
    for (int phase : {1, 37, 64, 100, 127}) {
      b.phase = static_cast<uint8_t>(phase);
      EXPECT_EQ(eval(b), ((mid * (128 - phase) + end * phase) >> 7) + 10) << fen << " phase " << phase;
    }
    // The other side to move sees the negated sums.
    b.side ^= 1;
    b.phase = 0;
    EXPECT_EQ(eval(b), -mid + 10) << fen;
    b.phase = 128;
    EXPECT_EQ(eval(b), -end + 10) << fen;
  }
}

TEST(Eval, ColourMirrorOverMoveTrees) {
  int64_t states = 0;
  for (const char* fen : tree_roots) {
    auto pos = test_position(fen, KEY_SEED);
    walk_tree(*pos, 3, [&](const board_t& b) {
      const board_t m = mirrored(b);
      ASSERT_EQ(eval(b), eval(m)) << fen << " after " << states << " states";
      const pawn_eval_t pb = eval_pawns(b), pm = eval_pawns(m);
      ASSERT_EQ(pb.mid, -pm.mid);
      ASSERT_EQ(pb.end, -pm.end);
      ASSERT_EQ(pb.passers, __builtin_bswap64(pm.passers));
      ++states;
    });
  }
  EXPECT_GT(states, 100000);
}

// Every state of the trees scores the same from a fresh entry, from the entry
// just written, and after a torn entry (one word changed) forced a recompute.
TEST(Eval, PawnHashHitEqualsRecomputation) {
  for (const char* fen : tree_roots) {
    auto pos = test_position(fen, KEY_SEED);
    walk_tree(*pos, 2, [&](const board_t& b) {
      invalidate_entry(b);
      const int miss = eval(b);
      phash_entry_t& e = shared_phash[b.phash_key & PHASH_MASK];
      const uint64_t scores = e.scores.load(), passers = e.passers.load();
      ASSERT_EQ(e.verify.load() ^ b.phash_key, scores ^ passers);  // stored on the miss
      const pawn_eval_t p = eval_pawns(b);
      ASSERT_EQ(scores, uint64_t(uint16_t(p.mid)) | uint64_t(uint16_t(p.end)) << 16);
      ASSERT_EQ(passers, p.passers);
      ASSERT_EQ(eval(b), miss);  // hit

      e.scores.store(scores ^ 0x10001);  // torn: the check word no longer matches
      ASSERT_EQ(eval(b), miss);
      ASSERT_EQ(e.scores.load(), scores);  // rewritten by the recompute
    });
  }
}

// A state with other pawns whose key shares the entry number does not lend
// its scores: the check word covers all 64 bits of the key.
TEST(Eval, PawnHashIgnoresOtherKeysAtTheSameIndex) {
  board_t b = *test_position("4k3/pp6/8/8/8/8/5PPP/4K3 w - -", KEY_SEED)->board;
  board_t other = *test_position("4k3/8/8/3pp3/8/8/P7/4K3 w - -", KEY_SEED)->board;
  other.phash_key = b.phash_key ^ (uint64_t(1) << 40);
  invalidate_entry(b);
  const int expected = eval(b);
  const int other_value = eval(other);  // overwrites the shared entry
  ASSERT_NE(eval_pawns(b).mid, eval_pawns(other).mid);
  EXPECT_EQ(eval(b), expected);
  EXPECT_EQ(eval(other), other_value);
}

// Threads that keep overwriting one entry with different states' scores never
// read another state's scores: a torn entry fails the check word.
TEST(Eval, PawnHashSharedByConcurrentWriters) {
  const char* const fens[] = {
      "4k3/pp6/8/8/8/8/5PPP/4K3 w - -",
      "4k3/8/8/3pp3/8/8/P7/4K3 w - -",
      "4k3/5ppp/8/8/2P5/1P6/P7/4K3 w - -",
      "4k3/8/2p5/8/8/8/8/4K3 w - -",
  };
  std::vector<board_t> boards;
  std::vector<int> expected;
  for (const char* fen : fens) {
    board_t b = *test_position(fen, KEY_SEED)->board;
    if (!boards.empty()) b.phash_key = boards[0].phash_key ^ (uint64_t(boards.size()) << 40);  // one entry
    invalidate_entry(b);
    expected.push_back(eval(b));
    boards.push_back(b);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (size_t t = 0; t < boards.size(); ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20000; ++i)
        if (eval(boards[t]) != expected[t]) wrong.fetch_add(1, std::memory_order_relaxed);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace varnok
