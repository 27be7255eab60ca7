#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/board_print.h"
#include "core/core_fixture.h"
#include "core/make_move.h"
#include "eval/eval_tables.h"

using namespace varnok;
using varnok_test::sq;
using varnok_test::test_position;

TEST(Fen, StartPositionFields) {
  auto pos = test_position(initial_fen);
  const board_t& b = *pos->board;
  EXPECT_EQ(pos->board, pos->board_stack);
  EXPECT_EQ(pos->hash_keys_idx, 0);
  EXPECT_EQ(b.c_flag, 15);
  EXPECT_EQ(b.ep, NO_SQ);
  EXPECT_EQ(b.phase, 0);
  EXPECT_EQ(b.score_mid, 0);
  EXPECT_EQ(b.score_end, 0);
  EXPECT_EQ(b.in_check, 0);
  EXPECT_EQ(b.pinned, 0u);
  EXPECT_EQ(b.k_sq[WHITE], 60);
  EXPECT_EQ(b.k_sq[BLACK], 4);
  EXPECT_EQ(b.last_move, 0);

  pos = test_position("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -");
  EXPECT_EQ(pos->board->c_flag, 0);
  EXPECT_EQ(pos->board->phase, 130);
  EXPECT_EQ(pos->board->side, WHITE);
}

TEST(Fen, EnPassantAndCastlingAreKeptOnlyWhenPossible) {
  struct {
    const char* fen;
    int ep;
    int rights;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", sq("e3"), 15},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3", NO_SQ, 15},      // no pawn in front
      {"rnbqkbnr/pppppppp/8/8/4P3/4N3/PPPP1PPP/RNBQKB1R b KQkq e3", NO_SQ, 15},  // square taken
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPPNPPP/RNBQKB1R b KQkq e3", NO_SQ, 15},    // start square taken
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e3", NO_SQ, 15},    // wrong side to move
      {"4k3/8/8/8/8/8/8/4K2R w KQkq -", NO_SQ, CASTLE_WK},                       // no rooks, no black king
      {"r3k2r/8/8/8/8/8/8/R4K1R w KQkq -", NO_SQ, CASTLE_BK | CASTLE_BQ},
      {"r3k2r/8/8/8/8/8/8/R3K2R w", NO_SQ, 0},  // missing fields count as "-"
  };
  for (const auto& c : cases) {
    auto pos = test_position(c.fen);
    EXPECT_EQ(pos->board->ep, c.ep) << c.fen;
    EXPECT_EQ(pos->board->c_flag, c.rights) << c.fen;
  }
}

TEST(Fen, ImpossiblePositionsAreRejectedWhole) {
  const char* bad[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq -",             // 7 ranks
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq -",  // 9 ranks
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",    // 9 squares
      "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",     // 7 squares
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq -",
      "rnbqkbnr/ppppxppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // unknown letter
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -",  // side
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",           // no side
      "rnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",  // no black king
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBKKBNR w KQkq -",  // two white kings
      "P3k3/8/8/8/8/8/8/4K3 w - -",                            // pawn on the last rank
      "4k3/8/8/8/8/8/8/p3K3 w - -",
      "4k3/8/8/8/8/N7/PPPPPPPP/NNNNKNNN w - -",                 // 17 white men
      "4k3/8/8/8/8/8/8/4R1K1 w - -",                            // black king in check, white to move
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z9",  // en-passant field
      "",
  };
  for (const char* fen : bad) {
    auto pos = test_position("4k3/8/8/8/8/8/8/R3K3 w Q -");
    const board_t before = *pos->board;
    const uint64_t key = pos->hash_key;
    std::string error;
    EXPECT_FALSE(read_fen(*pos, fen, &error)) << fen;
    EXPECT_FALSE(error.empty()) << fen;
    EXPECT_EQ(std::memcmp(&before, pos->board, sizeof before), 0) << fen;
    EXPECT_EQ(pos->hash_key, key);
  }
}

TEST(Fen, MoveListsStopAtTheFirstBadMove) {
  struct {
    const char* text;
    const char* error_names;
    int played;
  } cases[] = {
      {"moves e2e4 e7e5 g1f3", nullptr, 3},
      {"moves e2e4 e7e5 e1e3 g1f3", "e1e3", 2},  // illegal
      {"moves e2e4 e7", "e7", 1},                // unparsable
      {"moves e2e4 i7i5", "i7i5", 1},            // off the board
      {"moves e2e4 e7e5 e4e5q", "e4e5q", 2},     // promotion letter on a push that cannot promote
  };
  for (const auto& c : cases) {
    auto pos = test_position(initial_fen);
    std::string error;
    EXPECT_EQ(apply_move_list(*pos, c.text, &error), c.error_names == nullptr) << c.text;
    EXPECT_EQ(pos->hash_keys_idx, c.played) << c.text;
    EXPECT_EQ(pos->board, pos->board_stack) << c.text;
    if (c.error_names) {
      EXPECT_NE(error.find(c.error_names), std::string::npos) << error;
    }
  }
  auto pos = test_position(initial_fen);
  apply_move_list(*pos, "moves e2e4 e7e5 g1f3\n");
  EXPECT_EQ(pos->board->fifty_cnt, 1);
  EXPECT_EQ(pos->board->last_move, 62 * 64 + 45);
  EXPECT_EQ(pos->board->side, BLACK);

  // A pawn reaching the last rank needs its promotion letter.
  pos = test_position("8/4P3/8/8/8/8/k7/4K3 w - -");
  EXPECT_FALSE(apply_move_list(*pos, "moves e7e8"));
  EXPECT_TRUE(apply_move_list(*pos, "moves e7e8q\n"));
  EXPECT_EQ(pos->board->squares[sq("e8")], QUEEN);
  pos = test_position("8/4P3/8/8/8/8/k7/4K3 w - -");
  EXPECT_TRUE(apply_move_list(*pos, "moves e7e8n"));
  EXPECT_EQ(pos->board->squares[sq("e8")], KNIGHT);
}

TEST(Fen, LongGamesKeepTheKeyHistoryInBounds) {
  // Knights shuffle for thousands of plies; the history keeps what the
  // repetition scan can reach and the key of the current position stays last.
  auto pos = test_position(initial_fen);
  std::string moves = "moves";
  const char* cycle[] = {" g1f3", " g8f6", " f3g1", " f6g8"};
  for (int i = 0; i < 3000; ++i) moves += cycle[i % 4];
  ASSERT_TRUE(apply_move_list(*pos, moves.c_str()));
  EXPECT_LT(pos->hash_keys_idx, MAX_KEYS - MAX_PLY);
  EXPECT_EQ(pos->hash_keys[pos->hash_keys_idx], pos->hash_key);
  const int fifty = pos->board->fifty_cnt;
  // Positions repeat every four plies: the key four plies back is the current one.
  ASSERT_GE(pos->hash_keys_idx, 4);
  EXPECT_GE(pos->hash_keys_idx, std::min(fifty, 4));
  EXPECT_EQ(pos->hash_keys[pos->hash_keys_idx - 4], pos->hash_key);
}

TEST(Fen, PrintBoard) {
  auto pos = test_position("4k3/8/8/8/8/8/8/1N2K2n w - -");
  testing::internal::CaptureStdout();
  print_board(*pos->board);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n . . . . k . . .\n . . . . . . . .\n . . . . . . . .\n . . . . . . . .\n"
            " . . . . . . . .\n . . . . . . . .\n . . . . . . . .\n . N . . K . . n\n\n a b c d e f g h \n\n");
}
