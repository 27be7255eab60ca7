// Transposition table: sizing, replacement, mate-score conversion, move checks.
#include <gtest/gtest.h>

#include <string>

#include "search/search_env.h"
#include "search/tt.h"

using namespace varnok;
using varnok_test::make_position;

namespace {

std::string resize(uint64_t mb) {
  testing::internal::CaptureStdout();
  set_hash_size(mb);
  return testing::internal::GetCapturedStdout();
}

move_t mv(int from, int to) { return make_move_code(from, to); }

// Square number of a name such as "e2".
int sq(const char* s) { return (s[0] - 'a') + ('8' - s[1]) * 8; }

}  // namespace

TEST(TranspositionTable, SizeIsTheLargestPowerOfTwoWithinTheRequest) {
  varnok_test::game_position();
  struct {
    uint64_t mb, entries;
    const char* line;
  } cases[] = {{128, 8388608, "hash=128MB\n"}, {100, 4194304, "hash=64MB\n"}, {1, 65536, "hash=1MB\n"},
               {3, 131072, "hash=2MB\n"}};
  for (const auto& c : cases) {
    EXPECT_EQ(resize(c.mb), c.line);
    EXPECT_EQ(hash_store.mask + 1, c.entries);
    EXPECT_EQ(hash_store.size, 16 * c.entries);
  }
  resize(16);
}

TEST(TranspositionTable, RequestThatCannotBeAllocatedKeepsAWorkingTable) {
  varnok_test::game_position();
  resize(2);
  // Far beyond any machine: the old table stays and one info line says so.
  std::string out = resize(uint64_t(1) << 50);
  EXPECT_EQ(out.rfind("info string ", 0), 0u) << out;
  EXPECT_NE(out.find("\nhash=2MB\n"), std::string::npos) << out;
  EXPECT_EQ(hash_store.mask + 1, 131072u);
  // The kept table works.
  set_hash_data(12345, mv(52, 36), 10, 5, 3, BOUND_EXACT, 0);
  EXPECT_EQ(hash_score(probe_hash(12345)), 10);
  resize(16);
}

TEST(TranspositionTable, MateScoresAreStoredRelativeToTheEntry) {
  EXPECT_EQ(score_to_hash(29990, 7), 29997);
  EXPECT_EQ(score_from_hash(29997, 3), 29994);
  EXPECT_EQ(score_to_hash(29863, 9), 29863);
  EXPECT_EQ(score_to_hash(-29879, 9), -29879);
  EXPECT_EQ(score_to_hash(-29880, 9), -29889);
  EXPECT_EQ(score_from_hash(-29889, 9), -29880);

  varnok_test::game_position();
  clear_hash_table();
  set_hash_data(777, 0, 29990, 0, 4, BOUND_LOWER, 7);
  uint64_t d = probe_hash(777);
  EXPECT_EQ(hash_score(d), 29997);
  EXPECT_EQ(score_from_hash(hash_score(d), 3), 29994);
}

TEST(TranspositionTable, EntryFieldsRoundTrip) {
  varnok_test::game_position();
  clear_hash_table();
  hash_store.generation = 70;  // only the low 6 bits are kept
  move_t m = mv(12, 4) | (4 << 13) | QUIET_MARK | (123 << 16);
  set_hash_data(0xabcdef, m, -345, -1200, -1, BOUND_UPPER, 0);
  uint64_t d = probe_hash(0xabcdef);
  EXPECT_EQ(hash_move(d), m & 0xffff);
  EXPECT_EQ(hash_score(d), -345);
  EXPECT_EQ(hash_eval(d), -1200);
  EXPECT_EQ(hash_depth(d), -1);
  EXPECT_EQ(hash_bound(d), BOUND_UPPER);
  EXPECT_EQ(hash_generation(d), 6);
  EXPECT_EQ(probe_hash(0xabcdef ^ 1), 0u);  // another key: miss

  set_hash_eval(0xabcdef, 55);
  d = probe_hash(0xabcdef);
  EXPECT_EQ(hash_move(d), 0);
  EXPECT_EQ(hash_score(d), 0);
  EXPECT_EQ(hash_eval(d), 55);
  EXPECT_EQ(hash_depth(d), -2);
  EXPECT_EQ(hash_bound(d), BOUND_NONE);
  clear_hash_table();
}

TEST(TranspositionTable, ReplacementRule) {
  varnok_test::game_position();
  clear_hash_table();
  const uint64_t a = 0x1234, b = a + hash_store.mask + 1;  // same index, other position
  hash_store.generation = 5;
  set_hash_data(a, 0, 100, 0, 10, BOUND_EXACT, 0);
  set_hash_data(b, 0, 200, 0, 9, BOUND_EXACT, 0);
  EXPECT_NE(probe_hash(a), 0u) << "shallower result of another position is dropped";
  set_hash_eval(b, 7);
  EXPECT_NE(probe_hash(a), 0u) << "evaluation-only store of another position is dropped";
  set_hash_data(a, 0, 150, 0, 2, BOUND_EXACT, 0);
  EXPECT_EQ(hash_score(probe_hash(a)), 150) << "the same position is always overwritten";
  set_hash_data(a, 0, 100, 0, 10, BOUND_EXACT, 0);
  set_hash_data(b, 0, 200, 0, 10, BOUND_EXACT, 0);
  EXPECT_EQ(hash_score(probe_hash(b)), 200) << "equal depth overwrites";

  hash_store.generation = 6;  // an entry of an earlier search goes to any store
  set_hash_eval(a, 9);
  EXPECT_EQ(hash_eval(probe_hash(a)), 9);
  // An evaluation-only entry yields to any search result of any position.
  set_hash_data(b, 0, 1, 0, -1, BOUND_UPPER, 0);
  EXPECT_EQ(hash_depth(probe_hash(b)), -1);
  clear_hash_table();
  EXPECT_EQ(hash_store.generation, 0);
  EXPECT_EQ(probe_hash(b), 0u);
}

TEST(TranspositionTable, ProbeRejectsMovesThatDoNotFitThePosition) {
  auto p = make_position("r3k2r/pppq1ppp/2n5/3pp3/4P3/2N2N2/PPPP1PPP/R1BQK2R w Kkq - ");
  clear_hash_table();
  struct {
    const char* from;
    const char* to;
    bool accepted;
    const char* what;
  } cases[] = {
      {"e3", "e4", false, "origin empty"},        {"d7", "d6", false, "man of the side not to move"},
      {"d1", "d2", false, "captures an own man"}, {"d1", "h5", false, "slides through an occupied square"},
      {"e1", "g1", true, "castles with the right"},
      {"e4", "d5", true, "pawn capture"},         {"e4", "e5", false, "pawn push onto a man"},
      {"d2", "d4", true, "double push"},          {"f3", "e5", true, "knight capture"},
      {"f3", "e4", false, "knight onto own man"}, {"c3", "c5", false, "knight off its pattern"},
      {"e1", "f1", true, "king step"},            {"e1", "e3", false, "king two squares up"},
      {"a2", "a5", false, "pawn three squares"},  {"c1", "e3", false, "bishop through d2"},
  };
  for (const auto& c : cases) {
    set_hash_data(p->hash_key, mv(sq(c.from), sq(c.to)), 10, 0, 3, BOUND_EXACT, 0);
    EXPECT_EQ(get_hash_data(*p) != 0, c.accepted) << c.from << c.to << ": " << c.what;
  }
  set_hash_data(p->hash_key, 0, 10, 0, 3, BOUND_EXACT, 0);
  EXPECT_NE(get_hash_data(*p), 0u) << "an entry without a move is returned";
  clear_hash_table();
  EXPECT_EQ(get_hash_data(*p), 0u);
}

TEST(TranspositionTable, CastlingNeedsTheRightAndEmptySquares) {
  struct {
    const char* fen;
    const char* to;
    bool accepted;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w K - ", "c1", false}, {"4k3/8/8/8/8/8/8/R3K2R w K - ", "g1", true},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - ", "c1", true},  {"4k3/8/8/8/8/8/8/R3K2R w Q - ", "g1", false},
      {"4k3/8/8/8/8/8/8/RN2K2R w KQ - ", "c1", false}, {"4k3/8/8/8/8/8/8/R3KB1R w KQ - ", "g1", false},
  };
  for (const auto& c : cases) {
    auto p = make_position(c.fen);
    clear_hash_table();
    set_hash_data(p->hash_key, mv(sq("e1"), sq(c.to)), 0, 0, 1, BOUND_EXACT, 0);
    EXPECT_EQ(get_hash_data(*p) != 0, c.accepted) << c.fen << " e1" << c.to;
  }
  clear_hash_table();
}

TEST(TranspositionTable, PawnMovesToTheLastRankNeedPromotionBits) {
  auto p = make_position("1n2k3/P7/8/8/8/8/8/4K3 w - - ");
  clear_hash_table();
  set_hash_data(p->hash_key, mv(sq("a7"), sq("a8")), 0, 0, 1, BOUND_EXACT, 0);
  EXPECT_EQ(get_hash_data(*p), 0u);
  set_hash_data(p->hash_key, mv(sq("a7"), sq("a8")) | (4 << 13), 0, 0, 1, BOUND_EXACT, 0);
  EXPECT_NE(get_hash_data(*p), 0u);
  set_hash_data(p->hash_key, mv(sq("a7"), sq("b8")) | (1 << 13), 0, 0, 1, BOUND_EXACT, 0);
  EXPECT_NE(get_hash_data(*p), 0u);
  clear_hash_table();
}

TEST(TranspositionTable, EnPassantCaptureOnlyOntoTheEpSquare) {
  auto p = make_position("4k3/8/8/3pP3/8/8/8/4K3 w - d6 ");
  clear_hash_table();
  set_hash_data(p->hash_key, mv(sq("e5"), sq("d6")), 0, 0, 1, BOUND_EXACT, 0);
  EXPECT_NE(get_hash_data(*p), 0u);
  set_hash_data(p->hash_key, mv(sq("e5"), sq("f6")), 0, 0, 1, BOUND_EXACT, 0);
  EXPECT_EQ(get_hash_data(*p), 0u);
  clear_hash_table();
}
