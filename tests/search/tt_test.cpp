// Transposition table: sizing, replacement, mate-score conversion, the probe's move check.
#include <gtest/gtest.h>

#include <string>

#include "search/search_env.h"
#include "search/tt.h"
#include "test_support.h"

using namespace varnok;
using varnok_test::make_position;
using varnok_test::mv;

namespace {

// The table keeps the new size after the call, so tests that use this finish with resize(16), the
// size the runner starts with.
std::string resize(uint64_t mb) {
  testing::internal::CaptureStdout();
  set_hash_option(mb);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

// An entry is 16 bytes and the count must be a power of two for the mask to pick a slot. A request
// for 100 MB therefore gets 4194304 entries, which is 64 MB.
TEST(TranspositionTable, SizeIsTheLargestPowerOfTwoWithinTheRequest) {
  struct {
    uint64_t mb, entries;
    const char* line;
  } cases[] = {{128, 8388608, "hash=128MB\n"},
               {100, 4194304, "hash=64MB\n"},
               {1, 65536, "hash=1MB\n"},
               {3, 131072, "hash=2MB\n"}};
  for (const auto& c : cases) {
    EXPECT_EQ(resize(c.mb), c.line);
    EXPECT_EQ(hash_store.mask + 1, c.entries);
    EXPECT_EQ(hash_store.size, 16 * c.entries);
  }
  resize(16);
}

TEST(TranspositionTable, RequestThatCannotBeAllocatedKeepsAWorkingTable) {
  resize(2);
  // Far beyond any machine: the old table stays and one info line says so.
  std::string out = resize(uint64_t(1) << 50);
  // Searching backwards from position 0 tests that the output starts with the text. The size line
  // that follows still reports the 2 MB table that was kept.
  EXPECT_EQ(out.rfind("info string ", 0), 0u) << out;
  EXPECT_NE(out.find("\nhash=2MB\n"), std::string::npos) << out;
  EXPECT_EQ(hash_store.mask + 1, 131072u);
  // The kept table works.
  set_hash_data(12345, mv("e2e4"), 10, 5, 3, BOUND_EXACT, 0);
  EXPECT_EQ(hash_score(probe_hash(12345)), 10);
  resize(16);
}

// A mate is stored as its distance from the node, not from the root. 29990 at ply 7 is 10 plies
// from the root and 3 from the node, so 29997 is stored; met again at ply 3 it reads as 29994.
// Scores just outside the mate range, 29863 and -29879, pass through unchanged.
TEST(TranspositionTable, MateScoresAreStoredRelativeToTheEntry) {
  EXPECT_EQ(score_to_hash(29990, 7), 29997);
  EXPECT_EQ(score_from_hash(29997, 3), 29994);
  EXPECT_EQ(score_to_hash(29863, 9), 29863);
  EXPECT_EQ(score_to_hash(-29879, 9), -29879);
  EXPECT_EQ(score_to_hash(-29880, 9), -29889);
  EXPECT_EQ(score_from_hash(-29889, 9), -29880);

  clear_hash_table();
  // The store converts the score itself using its last argument, but hash_score returns the stored
  // form, so a reader must convert it with its own ply.
  set_hash_data(777, 0, 29990, 0, 4, BOUND_LOWER, 7);
  uint64_t d = probe_hash(777);
  EXPECT_EQ(hash_score(d), 29997);
  EXPECT_EQ(score_from_hash(hash_score(d), 3), 29994);
}

TEST(TranspositionTable, EntryFieldsRoundTrip) {
  clear_hash_table();
  hash_store.generation = 70;  // only the low 6 bits are kept
  // The score bits above bit 15 are not stored, but the quiet mark is, as the comparison below
  // shows.
  move_t m = mv("e7e8q") | QUIET_MARK | (123 << 16);
  set_hash_data(0xabcdef, m, -345, -1200, -1, BOUND_UPPER, 0);
  uint64_t d = probe_hash(0xabcdef);
  EXPECT_EQ(hash_move(d), m & 0xffff);
  EXPECT_EQ(hash_score(d), -345);
  EXPECT_EQ(hash_eval(d), -1200);
  EXPECT_EQ(hash_depth(d), -1);
  EXPECT_EQ(hash_bound(d), BOUND_UPPER);
  EXPECT_EQ(hash_generation(d), 6);
  EXPECT_EQ(probe_hash(0xabcdef ^ 1), 0u);  // another key: miss

  // An evaluation-only store replaces the whole entry: the old move and score are gone, and depth
  // -2 ranks it below even a depth -1 result.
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
  clear_hash_table();
  // Adding the entry count changes only bits above the mask, so both keys share one slot and
  // compete for it.
  const uint64_t a = 0x1234, b = a + hash_store.mask + 1;  // same index, other position
  hash_store.generation = 5;
  set_hash_data(a, 0, 100, 0, 10, BOUND_EXACT, 0);
  set_hash_data(b, 0, 200, 0, 9, BOUND_EXACT, 0);
  EXPECT_NE(probe_hash(a), 0u) << "shallower result of another position is dropped";
  set_hash_eval(b, 7);
  EXPECT_NE(probe_hash(a), 0u) << "evaluation-only store of another position is dropped";
  set_hash_data(a, 0, 150, 0, 2, BOUND_EXACT, 0);
  EXPECT_EQ(hash_score(probe_hash(a)), 150) << "the same position is always overwritten";
  // Puts the depth 10 entry back, so that the next store meets an equal depth rather than the
  // depth 2 just written.
  set_hash_data(a, 0, 100, 0, 10, BOUND_EXACT, 0);
  set_hash_data(b, 0, 200, 0, 10, BOUND_EXACT, 0);
  EXPECT_EQ(hash_score(probe_hash(b)), 200) << "equal depth overwrites";

  hash_store.generation = 6;  // an entry of an earlier search goes to any store
  // Within one generation this store would lose to the depth 10 entry of b. It wins only because
  // that entry dates from generation 5.
  set_hash_eval(a, 9);
  EXPECT_EQ(hash_eval(probe_hash(a)), 9);
  // An evaluation-only entry yields to any search result of any position.
  set_hash_data(b, 0, 1, 0, -1, BOUND_UPPER, 0);
  EXPECT_EQ(hash_depth(probe_hash(b)), -1);
  // Clearing also resets the generation to 0, so the values set here do not leak into later tests.
  clear_hash_table();
  EXPECT_EQ(hash_store.generation, 0);
  EXPECT_EQ(probe_hash(b), 0u);
}

// The probe drops an entry whose move is not pseudo-legal here (the rules
// themselves are the legality tests' table).
TEST(TranspositionTable, ProbeDropsEntriesWhoseMoveDoesNotFitThePosition) {
  // White keeps the king-side right and f1 and g1 are empty, so e1g1 fits. The pawn on d2 blocks
  // the bishop's way to e3.
  auto p = make_position("r3k2r/pppq1ppp/2n5/3pp3/4P3/2N2N2/PPPP1PPP/R1BQK2R w Kkq - ");
  clear_hash_table();
  set_hash_data(p->hash_key, mv("e1g1"), 10, 0, 3, BOUND_EXACT, 0);
  EXPECT_NE(get_hash_data(*p), 0u) << "castles with the right";
  set_hash_data(p->hash_key, mv("c1e3"), 10, 0, 3, BOUND_EXACT, 0);
  // Zero means both a miss and a dropped entry, so the plain probe that follows is what shows the
  // entry is still in the table.
  EXPECT_EQ(get_hash_data(*p), 0u) << "bishop through d2";
  EXPECT_NE(probe_hash(p->hash_key), 0u) << "the plain probe does not look at the move";
  set_hash_data(p->hash_key, 0, 10, 0, 3, BOUND_EXACT, 0);
  EXPECT_NE(get_hash_data(*p), 0u) << "an entry without a move is returned";
  clear_hash_table();
  EXPECT_EQ(get_hash_data(*p), 0u);
}
