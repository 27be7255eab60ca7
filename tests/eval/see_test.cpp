// Static exchange evaluation on hand positions.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/fen.h"
#include "core/hash_keys.h"
#include "eval/see.h"
#include "test_support.h"

namespace varnok {
namespace {

using varnok_test::mv;
using varnok_test::test_position;

TEST(See, ExchangeTable) {
  struct case_t {
    const char* fen;
    const char* move;
    int expected;
  };
  const case_t cases[] = {
      // Captures of a man worth at least the capturer: 0 without looking further.
      {"4k3/8/8/3q4/4P3/8/8/4K3 w - -", "e4d5", 0},
      {"4k3/8/8/3b4/8/2N5/8/4K3 w - -", "c3d5", 0},
      {"4k3/8/4p3/3r4/8/8/8/3RK3 w - -", "d1d5", 0},
      {"4k3/8/8/2p5/1P6/8/8/4K3 w - -", "b4c5", 0},
      // Bishop takes knight: undefended 310, defended by a pawn 310 - 330 = -20.
      {"4k3/8/8/3n4/8/8/6B1/4K3 w - -", "g2d5", 310},
      {"4k3/8/4p3/3n4/8/8/6B1/4K3 w - -", "g2d5", -20},
      // Queen takes pawn: undefended 100, defended by a pawn -900.
      {"4k3/8/8/3p4/8/8/8/3QK3 w - -", "d1d5", 100},
      {"4k3/8/4p3/3p4/8/8/8/3QK3 w - -", "d1d5", -900},
      // Quiet knight moves: onto a pawn-attacked square -310, onto a free one 0.
      {"4k3/8/8/8/4p3/8/8/4K1N1 w - -", "g1f3", -310},
      {"4k3/8/8/8/4p3/8/8/4K1N1 w - -", "g1h3", 0},
      // Quiet promotion: free 900; attacked by an undefended-against rook -100;
      // the piece named does not matter.
      {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8q", 900},
      {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8n", 900},
      {"r7/4P3/8/8/8/8/k7/4K3 w - -", "e7e8q", -100},
      // A pawn recapturing on the promotion square promotes too: after Rxe8 dxe8
      // the balance is 900, not 400.
      {"r7/3PP3/8/8/8/8/k7/4K3 w - -", "e7e8q", 900},
      // A capture with promotion never outweighs its victim by the pawn's value: 0.
      {"1r1rk3/2P5/8/8/8/8/8/4K3 w - -", "c7d8q", 0},
      // En passant wins a pawn; a rook behind the taken pawn joins through the
      // opened file, so the black rook's recapture no longer pays.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", 100},
      {"3rk3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", 0},
      {"3rk3/8/8/3pP3/8/8/8/3RK3 w - d6", "e5d6", 100},
      // Rook battery behind the mover counts from the start.
      {"3rk3/8/8/3p4/8/8/3R4/3RK3 w - -", "d2d5", 100},
      {"3rk3/8/8/3p4/8/8/3R4/4K3 w - -", "d2d5", -400},
      // A defending battery: the rear rook joins once the front one has recaptured.
      {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - -", "d2d5", -400},
      // A queen behind the moving bishop counts from the start.
      {"4k3/8/4p3/3p4/2B5/1Q6/8/4K3 w - -", "c4d5", -130},
      {"4k3/8/4p3/3p4/2B5/8/8/4K3 w - -", "c4d5", -230},
      // A king recapture stands only when the other side has nothing left.
      {"4k3/3p4/8/8/8/8/8/3RK3 w - -", "d1d7", -400},
      {"4k3/3p4/8/1B6/8/8/8/3RK3 w - -", "d1d7", 100},
      // Black to move, mirrored: queen takes a pawn-defended pawn.
      {"3qk3/8/8/3p4/4P3/8/8/4K3 b - -", "d8d5", -900},
  };
  for (const case_t& c : cases) {
    auto pos = test_position(c.fen, 7);
    EXPECT_EQ(SEE(*pos->board, mv(c.move)), c.expected) << c.fen << " " << c.move;
  }
}

}  // namespace
}  // namespace varnok
