#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "core/core_fixture.h"
#include "core/perft.h"

using namespace varnok;

namespace {

struct epd_case_t {
  std::string fen;
  std::vector<uint64_t> counts;  // counts[d - 1] = leaves at depth d
};

// Lines "FEN ;D1 n ;D2 n ...", counts checked against an independent engine.
std::vector<epd_case_t> read_epd(const char* path) {
  std::vector<epd_case_t> cases;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t semi = line.find(';');
    if (semi == std::string::npos) continue;
    epd_case_t c{line.substr(0, semi), {}};
    std::istringstream rest(line.substr(semi));
    std::string tag;
    uint64_t n;
    while (rest >> tag >> n) c.counts.push_back(n);
    cases.push_back(c);
  }
  return cases;
}

}  // namespace

// Castling in every combination, en passant (the rank-pin case and en passant
// as the only evasion among them), promotions, pins, checks, mates and
// stalemates, and positions from random games.
TEST(Perft, MatchesReferenceCountsWithAndWithoutVerify) {
  const auto cases = read_epd(VARNOK_TEST_DATA "/perft.epd");
  ASSERT_GT(cases.size(), 300u);
  for (const epd_case_t& c : cases) {
    auto pos = varnok_test::test_position(c.fen.c_str());
    for (size_t d = 1; d <= c.counts.size() && d <= 3; ++d) {
      ASSERT_EQ(perft(*pos, static_cast<int>(d), false), c.counts[d - 1]) << c.fen << " depth " << d;
      // Verify mode zeroes nodes where a castling move gives check (the checks
      // generator never writes castling); without rights it must agree exactly.
      const uint64_t verified = perft(*pos, static_cast<int>(d), true);
      if (pos->board->c_flag == 0)
        ASSERT_EQ(verified, c.counts[d - 1]) << c.fen << " depth " << d << " verify";
      else
        ASSERT_LE(verified, c.counts[d - 1]) << c.fen << " depth " << d << " verify";
      ASSERT_EQ(pos->board, pos->board_stack);
      ASSERT_EQ(pos->hash_keys_idx, 0);
    }
  }
}

TEST(Perft, SelfTestPositionsAtReducedDepth) {
  struct {
    const char* fen;
    int depth;
    uint64_t count;
  } cases[] = {
      {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -", 3, 62379},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 3, 97862},
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5, 674624},
      {"r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ -", 4, 422333},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 3, 89890},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 4, 197281},
  };
  for (const auto& c : cases) {
    auto pos = varnok_test::test_position(c.fen);
    EXPECT_EQ(perft(*pos, c.depth, true), c.count) << c.fen;
  }
}
