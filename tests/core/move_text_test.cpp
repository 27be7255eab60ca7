// Move text both ways: long algebraic text of move words, and parsing it back
// against the legal moves of a position.
#include <gtest/gtest.h>

#include <cstring>

#include "core/core_fixture.h"
#include "core/move_text.h"

using namespace varnok;
using varnok_test::mv;
using varnok_test::test_position;

TEST(MoveText, MoveTexts) {
  EXPECT_STREQ(move_to_str(make_move_code(52, 36)), "e2e4");
  EXPECT_STREQ(move_to_str(make_move_code(12, 4) | QUEEN << 13), "e7e8q");
  EXPECT_STREQ(move_to_str(make_move_code(49, 57) | KNIGHT << 13 | 5 << 16), "b2b1n");
  EXPECT_STREQ(move_to_str(3902 | QUIET_MARK), "e1g1");
}

TEST(MoveText, ParsingAcceptsOnlyLegalMovesWithTheirPromotion) {
  auto pos = test_position("1n2k3/P7/8/8/8/8/8/4K3 w - -");
  struct {
    const char* text;
    move_t move;
  } cases[] = {
      {"a7a8q", mv("a7a8q")},
      {"a7b8n", mv("a7b8n")},
      {"e1d1", mv("e1d1")},
      {"a7a8", 0},   // a promotion without its piece
      {"a7a8k", 0},  // no such promotion
      {"e1e3", 0},   // not a move of the king
      {"e1", 0},
      {"e1d1q", 0},
      {"i1d1", 0},
      {"e9d1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_legal_move(*pos->board, c.text, std::strlen(c.text)), c.move) << c.text;
}
