/*
 * Checks that make_move's incremental updates (board, bitboards, scores, rights, counters,
 * position key and pawn key) agree with values recomputed from the men. One part walks whole move
 * trees, making each legal move, testing the child and taking the move back, so a single record
 * serves the entire walk. The other tests play chosen moves and compare single fields with numbers
 * worked out by hand. Long move sequences copy the new state down one slot after each move instead
 * of taking it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/core_fixture.h"
#include "core/hash_keys.h"
#include "core/make_move.h"
#include "core/psq.h"

using namespace varnok;
using varnok_test::mv;
using varnok_test::sq;
using varnok_test::test_position;

namespace {

const z_keys_t& z = shared_z_keys;

// The empty-square keys that a move toggles besides the keys of its pieces:
// those of the rook's two squares when castling, that of the captured pawn's
// square en passant. Found from the boards, not from the move's coding.
uint64_t empty_square_marks(const board_t& before, const board_t& after) {
  const int us = before.side;
  uint64_t marks = 0;
  const uint64_t rooks_before = before.piece_occ[ROOK] & before.occ[us],
                 rooks_after = after.piece_occ[ROOK] & after.occ[us];
  // Only a king's move can be castling, so a plain rook move or a promotion to a rook adds no
  // marks here. After e1g1 the two rook sets differ in h1 and f1, and both squares' EMPTY keys are
  // toggled.
  if ((before.squares[move_from(after.last_move)] & 7) == KING)
    for (uint64_t moved = rooks_before ^ rooks_after; moved; moved &= moved - 1)
      marks ^= z.piece_keys[__builtin_ctzll(moved)][EMPTY];
  // An ordinary capture loses a man on the destination square. When the lost man stood elsewhere
  // the move was en passant: e5d6 removes the pawn on d5, so d5's key is toggled.
  const uint64_t lost = before.occ[us ^ 1] & ~after.occ[us ^ 1];
  if (lost && !(lost & bit(move_to(after.last_move)))) marks ^= z.piece_keys[__builtin_ctzll(lost)][EMPTY];
  return marks;
}

// Walk the whole tree and compare every incremental field with a recomputation:
// the position key with the key of the men (setup_key) and the empty-square
// keys toggled on the way (empty_square_marks).
// Castling leaves the rook's piece-square values on its corner and adds 20, so
// the sums are compared only on lines without castling.
void check_tree(position_t& pos, int depth, uint64_t root_pawn_key_part, uint64_t marks = 0, bool castled = false) {
  // This reference stays on the parent's slot while make_move advances pos.board, so before and
  // after can be compared below.
  const board_t& b = *pos.board;
  board_t fresh = b;
  recompute_scores(fresh);
  if (!castled) {
    ASSERT_EQ(b.score_mid, fresh.score_mid);
    ASSERT_EQ(b.score_end, fresh.score_end);
  }
  // root_pawn_key_part is a constant XOR offset between the kept pawn key and the one computed
  // from scratch; 0 demands that they be equal.
  ASSERT_EQ(b.phash_key, setup_pawn_key(b) ^ root_pawn_key_part);
  ASSERT_EQ(pos.hash_key, setup_key(b) ^ marks) << "the position key differs from one computed from the men";
  for (int c = 0; c < 2; ++c) {
    // A man is coded as 8 * colour + type, so >> 3 gives the colour and & 7 the type. EMPTY is
    // tested separately, so that a vacant square is not taken for a man.
    ASSERT_EQ(b.squares[b.k_sq[c]], 8 * c + KING);
    for (int s = 0; s < 64; ++s) ASSERT_EQ((b.occ[c] >> s) & 1, b.squares[s] != EMPTY && (b.squares[s] >> 3) == c);
  }
  for (int t = PAWN; t <= QUEEN; ++t)
    for (int s = 0; s < 64; ++s) ASSERT_EQ((b.piece_occ[t] >> s) & 1, (b.squares[s] & 7) == t && b.squares[s] != EMPTY);
  // The history's last entry must be the current key, after take-backs as well as after moves.
  ASSERT_EQ(pos.hash_keys[pos.hash_keys_idx], pos.hash_key);
  if (depth == 0) return;
  for (move_t m : varnok_test::legal_moves(b)) {
    const bool castle = (b.squares[move_from(m)] & 7) == KING && std::abs(move_to(m) - move_from(m)) == 2;
    // The keys known before the move (to load the child's entries early).
    const uint64_t key = key_after_move(b, pos.hash_key, m), pawn_key = pawn_key_after_move(b, m);
    make_move(pos, m);
    ASSERT_EQ(pos.hash_key, key);
    ASSERT_EQ(pos.board->phash_key, pawn_key);
    // The marks are XORed along the path, so a square toggled twice cancels out. Once a line has
    // castled, the flag stays set for all its descendants.
    check_tree(pos, depth - 1, root_pawn_key_part, marks ^ empty_square_marks(b, *pos.board), castled || castle);
    take_back(pos);
  }
}

}  // namespace

TEST(MakeMove, IncrementalStateMatchesRecomputationOverTrees) {
  const char* roots[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
  };
  for (const char* fen : roots) {
    auto pos = test_position(fen);
    // Keys from scratch differ from the incremental ones by nothing at the root.
    check_tree(*pos, 3, 0);
  }
}

TEST(MakeMove, KeysOfPawnPushesAndEnPassantSquares) {
  auto pos = test_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 7);
  const uint64_t start = pos->hash_key, start_pawns = pos->board->phash_key;
  make_move(*pos, mv("e2e4"));
  const uint64_t pawn_keys = z.piece_keys[sq("e2")][PAWN] ^ z.piece_keys[sq("e4")][PAWN];
  EXPECT_EQ(pos->board->ep, sq("e3"));
  EXPECT_EQ(pos->board->fifty_cnt, 0);
  EXPECT_EQ(pos->board->c_flag, 15);
  // A move is coded as from * 64 + to, with a8 as 0 and h1 as 63: e2 is 52 and e4 is 36.
  EXPECT_EQ(pos->board->last_move, 52 * 64 + 36);
  // The en-passant square is set and keyed after any double push here, though no black pawn could
  // take on e3.
  EXPECT_EQ(pos->hash_key, start ^ z.side_key ^ pawn_keys ^ z.piece_keys[sq("e3")][EP_KEY]);
  EXPECT_EQ(pos->board->phash_key, start_pawns ^ pawn_keys);
  const uint64_t after_e4 = pos->hash_key;
  make_move(*pos, mv("e7e5"));
  // Index 8 is the black pawn. The old e3 key has to go out as the e6 key comes in.
  EXPECT_EQ(pos->hash_key, after_e4 ^ z.side_key ^ z.piece_keys[sq("e7")][8] ^ z.piece_keys[sq("e5")][8] ^
                               z.piece_keys[sq("e3")][EP_KEY] ^ z.piece_keys[sq("e6")][EP_KEY]);
}

TEST(MakeMove, KnightsOutAndBackReturnToTheStartKey) {
  auto pos = test_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  const uint64_t start = pos->hash_key;
  for (const char* m : {"g1f3", "g8f6", "f3g1", "f6g8"}) {
    make_move(*pos, mv(m));
    // Copies the new state over its predecessor and steps back, so the board stack does not grow
    // with the game. The key history is left alone, which is why its index reaches 4 below.
    pos->board[-1] = pos->board[0];
    --pos->board;
  }
  EXPECT_EQ(pos->hash_key, start);
  EXPECT_EQ(pos->hash_keys_idx, 4);
  EXPECT_EQ(pos->board->fifty_cnt, 4);
}

TEST(MakeMove, PliesWithoutCaptureOrPawnMoveSaturateInsteadOfWrapping) {
  auto pos = test_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  const char* shuffle[4] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int ply = 0; ply < 300; ++ply) {
    make_move(*pos, mv(shuffle[ply % 4]));
    pos->board[-1] = pos->board[0];
    --pos->board;
    // Ply 254 is the 255th move, the first to reach the cap. The 45 moves after it must leave the
    // count there; a count wrapping at 256 would end at 44.
    if (ply == 254) {
      EXPECT_EQ(pos->board->fifty_cnt, 255);
    }
  }
  EXPECT_EQ(pos->board->fifty_cnt, 255);
  make_move(*pos, mv("e2e4"));
  EXPECT_EQ(pos->board->fifty_cnt, 0);
}

TEST(MakeMove, CastlingMovesTheRookAndScoresTwenty) {
  auto pos = test_position("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -");
  const board_t before = *pos->board;
  make_move(*pos, mv("e1g1"));
  const board_t& b = *pos->board;
  EXPECT_EQ(b.squares[sq("g1")], KING);
  EXPECT_EQ(b.squares[sq("f1")], ROOK);
  EXPECT_EQ(b.squares[sq("h1")], EMPTY);
  // Both white rights, bits 1 and 2, are gone from 15; black's 4 and 8 remain.
  EXPECT_EQ(b.c_flag, 12);
  EXPECT_EQ(b.score_mid - before.score_mid, pst_mid[KING][sq("g1")] - pst_mid[KING][sq("e1")] + CASTLING_BONUS);
  // The castling bonus enters the middlegame score only.
  EXPECT_EQ(b.score_end - before.score_end, pst_end[KING][sq("g1")] - pst_end[KING][sq("e1")]);
  // The pawn key covers the kings too, but not the rook that castles.
  EXPECT_EQ(b.phash_key ^ before.phash_key, z.piece_keys[sq("e1")][KING] ^ z.piece_keys[sq("g1")][KING]);
}

// The bits are 1 for white's queen side, 2 for white's king side, 4 and 8 for black's in the same
// order. A rook taking a rook on its corner clears two: h1h8 removes 2 and 8 from 15, leaving 5.
TEST(MakeMove, RightsLeaveWithRooksAndCaptures) {
  struct {
    const char* fen;
    const char* move;
    int rights;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a2", 14},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h8", 5},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8d8", 3},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8a1", 10},
  };
  for (const auto& c : cases) {
    auto pos = test_position(c.fen);
    make_move(*pos, mv(c.move));
    EXPECT_EQ(pos->board->c_flag, c.rights) << c.fen << " " << c.move;
  }
}

TEST(MakeMove, EnPassantAndPromotion) {
  auto pos = test_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6");
  const int phase = pos->board->phase;
  make_move(*pos, mv("e5d6"));
  EXPECT_EQ(pos->board->squares[sq("d5")], EMPTY);
  EXPECT_EQ(pos->board->squares[sq("d6")], PAWN);
  EXPECT_EQ(pos->board->fifty_cnt, 0);
  EXPECT_EQ(pos->board->phase, phase);
  // One bit left shows that both e5, which the pawn left, and d5, where the captured pawn stood,
  // were cleared.
  EXPECT_EQ(pos->board->piece_occ[PAWN], bit(sq("d6")));

  pos = test_position("8/4P3/8/8/8/8/k7/4K3 w - -");
  const board_t before = *pos->board;
  make_move(*pos, mv("e7e8q"));
  EXPECT_EQ(pos->board->squares[sq("e8")], QUEEN);
  EXPECT_EQ(pos->board->piece_occ[QUEEN], bit(sq("e8")));
  EXPECT_EQ(pos->board->piece_occ[PAWN], 0u);
  // Promotion leaves the phase as it was, although a queen has appeared.
  EXPECT_EQ(pos->board->phase, before.phase);
  EXPECT_EQ(pos->board->score_mid - before.score_mid, pst_mid[QUEEN][sq("e8")] - pst_mid[PAWN][sq("e7")]);
}
