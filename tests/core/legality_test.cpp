#include <gtest/gtest.h>

#include "core/core_fixture.h"

using namespace varnok;
using varnok_test::mv;
using varnok_test::sq;
using varnok_test::test_position;

// Each case: a position, a move, whether it is legal.
TEST(Legality, HandPositions) {
  struct {
    const char* fen;
    const char* move;
    int legal;
  } cases[] = {
      // En passant that would expose the king along the rank; legal when a third man blocks.
      {"8/8/8/KPp4r/8/8/8/7k w - c6", "b5c6", 0},
      {"8/8/8/KPpN3r/8/8/8/7k w - c6", "b5c6", 1},
      // A rook pinned on a file moves along it and takes the pinner, never off it.
      {"4r2k/8/8/8/8/4R3/8/4K3 w - -", "e3e5", 1},
      {"4r2k/8/8/8/8/4R3/8/4K3 w - -", "e3e2", 1},
      {"4r2k/8/8/8/8/4R3/8/4K3 w - -", "e3e8", 1},
      {"4r2k/8/8/8/8/4R3/8/4K3 w - -", "e3d3", 0},
      // A pinned knight never moves; a bishop pinned on a diagonal keeps to it.
      {"7k/8/8/1b6/8/3N4/8/5K2 w - -", "d3e5", 0},
      {"7k/8/8/8/1q6/8/3B4/4K3 w - -", "d2b4", 1},
      {"7k/8/8/8/1q6/8/3B4/4K3 w - -", "d2c3", 1},
      {"7k/8/8/8/1q6/8/3B4/4K3 w - -", "d2e3", 0},
      // A man between its king and a slider of the wrong kind is free; two men shield each other.
      {"7k/8/8/8/8/2r5/3B4/4K3 w - -", "d2e3", 1},
      {"7k/8/8/1q6/8/3N4/4N3/5K2 w - -", "e2c1", 1},
      // The king cannot retreat along the checking rook's line; it takes an undefended checker only.
      {"4r2k/8/8/8/8/8/8/4K3 w - -", "e1e2", 0},
      {"4r2k/8/8/8/8/8/8/4K3 w - -", "e1d1", 1},
      {"7k/8/8/8/8/8/4q3/4K3 w - -", "e1e2", 1},
      {"7k/8/8/8/8/8/4q3/3RK3 w - -", "e1e2", 1},
      {"7k/8/8/8/8/8/4q3/4K1n1 w - -", "e1e2", 0},
      // Castling: not in check, not through or into an attacked square; b1 may be attacked.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", 1},
      {"4k3/8/8/8/8/8/8/R3K2r w Q -", "e1c1", 0},
      {"4kr2/8/8/8/8/8/8/4K2R w K -", "e1g1", 0},
      {"4k1r1/8/8/8/8/8/8/4K2R w K -", "e1g1", 0},
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q -", "e1c1", 1},
      // Kings never touch: a record with adjacent kings reports check.
      {"8/8/8/3k4/8/3K4/8/8 w - -", "d3d4", 0},
      {"8/8/8/3k4/8/3K4/8/8 w - -", "d3c3", 1},
  };
  for (const auto& c : cases) {
    auto pos = test_position(c.fen);
    const auto moves = varnok_test::legal_moves(*pos->board);
    const bool found = std::find(moves.begin(), moves.end(), mv(c.move)) != moves.end();
    EXPECT_EQ(found, c.legal == 1) << c.fen << " " << c.move;
  }
}

TEST(Legality, PinsAndChecksOfTheSideToMove) {
  auto pos = test_position("4r2k/8/8/8/4R3/8/4N3/4K2q w - -");
  EXPECT_EQ(pos->board->pinned, 0u);  // two men between king and rook
  EXPECT_EQ(pos->board->in_check, 1);
  pos = test_position("7k/8/8/1b6/8/3N4/8/5K2 w - -");
  EXPECT_EQ(pos->board->pinned, bit(sq("d3")));
  EXPECT_EQ(pos->board->in_check, 0);
  board_t touching = *test_position("8/8/8/3k4/8/3K4/8/8 w - -")->board;
  touching.k_sq[BLACK] = sq("d4");
  touching.squares[sq("d5")] = EMPTY;
  touching.squares[sq("d4")] = 8 + KING;
  set_pins_and_checks(touching);
  EXPECT_EQ(touching.in_check, 1);
}

TEST(Legality, PseudoLegalityOfMovesFromElsewhere) {
  struct {
    const char* fen;
    move_t move;
    int ok;
  } cases[] = {
      {"4k3/P7/8/8/8/8/8/4K3 w - -", mv("a7a8"), 0},  // last rank without a promotion
      {"4k3/P7/8/8/8/8/8/4K3 w - -", mv("a7a8q"), 1},
      {"4k3/8/8/8/8/P7/8/4K3 w - -", mv("a3a5"), 0},   // double push off the start row
      {"4k3/8/8/8/8/n7/P7/4K3 w - -", mv("a2a4"), 0},  // across an occupied square
      {"4k3/8/8/8/8/8/P7/4K3 w - -", mv("a2a4"), 1},
      {"4k3/8/8/8/8/8/P7/4K3 w - -", mv("a2b3"), 0},  // diagonal onto an empty square
      {"4k3/8/8/pP6/8/8/8/4K3 w - a6", mv("b5a6"), 1},
      {"4k3/8/8/8/8/8/1P6/R3K3 w - -", mv("a1a3"), 1},
      {"4k3/8/8/8/8/8/8/RN2K3 w - -", mv("a1c1"), 0},    // rook through a man
      {"4k3/8/8/8/8/8/8/R3K3 w - -", mv("e1g1"), 0},     // no right
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ -", mv("e1c1"), 0},  // b1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", mv("e1c1"), 1},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", mv("d4d5"), 0},   // empty origin
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", mv("e8d8"), 0},   // the other side's man
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", mv("a1e1"), 0},   // own man on the destination
      {"4k3/8/8/8/8/8/8/R3K2R b - -", mv("a1a2"), 0},    // not the side to move
      {"4k3/8/8/8/8/8/8/R3K2R w K -", mv("e1c1"), 0},    // the right of the other wing only
      {"4k3/8/8/8/8/8/8/R3KB1R w KQ -", mv("e1g1"), 0},  // f1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", mv("e1e3"), 0},   // a king two squares off a castling step
      {"1n2k3/P7/8/8/8/8/8/4K3 w - -", mv("a7b8n"), 1},  // capture with promotion
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", mv("e5f6"), 0},  // diagonal beside the ep square
      {"4k3/8/8/4p3/4P3/8/8/4K3 w - -", mv("e4e5"), 0},  // push onto a man
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - -", mv("e4d5"), 1},
      {"4k3/8/8/4p3/8/5N2/8/4K3 w - -", mv("f3e5"), 1},
      {"4k3/8/8/8/8/2N5/8/4K3 w - -", mv("c3c5"), 0},  // knight off its pattern
      {"4k3/8/8/8/8/8/P7/4K3 w - -", mv("a2a5"), 0},   // pawn three squares
      // Two-square king words away from home, as killers and table moves of a
      // rook or queen become where the king now stands, while castling rights
      // remain: c8a8 has no square west of its destination.
      {"2k5/8/8/8/8/8/8/R3K2R b KQ -", mv("c8a8"), 0},
      {"r3k2r/8/8/8/8/8/8/2K5 w kq -", mv("c1a1"), 0},
      {"r3k2r/8/8/8/8/8/8/5K2 w kq -", mv("f1h1"), 0},
      {"6k1/8/8/8/8/8/8/R3K2R b KQ -", mv("g8a7"), 0},  // to - from == 2 across the board edge
  };
  for (const auto& c : cases) {
    auto pos = test_position(c.fen);
    EXPECT_EQ(is_pseudo_legal(*pos->board, c.move), c.ok == 1) << c.fen << " " << c.move;
  }
}

TEST(Legality, PlayableMovesAreNamedPseudoLegalAndLegal) {
  struct {
    const char* fen;
    move_t move;
    bool ok;
  } cases[] = {
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", mv("e2e4"), true},
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", 0, false},             // no move
      {"4k3/8/8/8/8/8/4P3/4K3 w - -", mv("e2e5"), false},    // not pseudo-legal
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - -", mv("e2d3"), false},  // the pinned bishop leaves the line
  };
  for (const auto& c : cases) {
    auto pos = test_position(c.fen);
    EXPECT_EQ(playable_move(*pos->board, c.move), c.ok) << c.fen << " " << c.move;
  }
}
