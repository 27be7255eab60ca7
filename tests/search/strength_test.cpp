// The playing levels: their parameters, the choice among root lines, and
// limited searches that replay exactly from the same seed.
#include "search/strength.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/move_text.h"
#include "search/search_env.h"

using namespace varnok;
using varnok_test::set_game;

namespace {

root_line_t line_scoring(int score, move_t move) {
  root_line_t l{};
  l.score = score;
  l.moves[0] = move;
  return l;
}

// How often each line is chosen over draws spread evenly over [0, 1).
std::vector<int> choices(const std::vector<root_line_t>& lines, int elo) {
  std::vector<int> count(lines.size(), 0);
  constexpr int DRAWS = 1000;
  for (int i = 0; i < DRAWS; ++i)
    ++count[choose_level_line(lines.data(), static_cast<int>(lines.size()), elo, (i + 0.5) / DRAWS)];
  return count;
}

// The moves a level plays from a few positions, after a new game with `seed`.
std::vector<std::string> level_moves(unsigned seed, int elo) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
      "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
      "rnbqkb1r/pp3ppp/4pn2/2pp4/3P4/2PBPN2/PP3PPP/RNBQK2R b KQkq - 0 5",
      "2r2rk1/pp1bqppp/2n1pn2/3p4/3P4/2PBPN2/P1Q2PPP/R1B2RK1 w - - 4 13",
      "8/5pk1/6p1/3R4/r5P1/5K2/8/8 w - - 0 40",
  };
  std::vector<std::string> moves;
  set_game(fens[0], seed);
  for (const char* fen : fens) {
    EXPECT_TRUE(read_fen(game_position(), fen)) << fen;
    search_limits_t limits;
    limit_to_level(limits, elo);
    testing::internal::CaptureStdout();
    start_search(limits);
    wait_for_search();
    testing::internal::GetCapturedStdout();
    moves.emplace_back(move_to_str(pv[0][0]));
  }
  return moves;
}

}  // namespace

// Higher levels search more and choose closer to the best line; numbers
// outside the range are the range's ends.
TEST(Strength, LevelsGrowWithTheirNumber) {
  for (int elo = MIN_LEVEL; elo < MAX_LEVEL; elo += 50) {
    const level_t a = level_of(elo), b = level_of(elo + 50);
    EXPECT_LT(a.nodes, b.nodes) << elo;
    EXPECT_GE(a.spread, b.spread) << elo;
    EXPECT_GE(a.max_loss, b.max_loss) << elo;
    EXPECT_GE(a.lines, b.lines) << elo;
    EXPECT_GE(a.lines, 1) << elo;
  }
  EXPECT_EQ(level_of(0).nodes, level_of(MIN_LEVEL).nodes);
  EXPECT_EQ(level_of(99999).nodes, level_of(MAX_LEVEL).nodes);
  EXPECT_EQ(level_lines(0, 1), 1);
  EXPECT_EQ(level_lines(0, 7), 7);
  EXPECT_EQ(level_lines(1500, 1), level_of(1500).lines);
  EXPECT_EQ(level_lines(1500, 40), 40);
}

// The node budget is the lower of the level's and a node limit already set;
// full strength (0) changes nothing.
TEST(Strength, BudgetJoinsTheOtherLimits) {
  new_level_game(1);  // no game clock left by an earlier test
  search_limits_t limits;
  limit_to_level(limits, 0);
  EXPECT_EQ(limits.level, 0);
  EXPECT_EQ(limits.node_limit, 0u);
  limit_to_level(limits, 2000);
  EXPECT_EQ(limits.level, 2000);
  EXPECT_EQ(limits.node_limit, level_of(2000).nodes);
  search_limits_t small;
  small.node_limit = 10;
  limit_to_level(small, 2000);
  EXPECT_EQ(small.node_limit, 10u);
  search_limits_t clamped;
  limit_to_level(clamped, 100);
  EXPECT_EQ(clamped.level, MIN_LEVEL);
}

// No clock, 10+0.1 and slower clocks leave every budget as fitted; a faster
// clock shrinks them (2300's to about half at 5+0.05), never
// below the lowest level's, and the levels keep their order. A game's clock
// is the largest it was sent; a new game forgets it.
TEST(Strength, TheClockMovesTheBudget) {
  const auto clock = [](int64_t time, int64_t inc) { return time + LEVEL_CLOCK_MOVES * inc; };
  for (int elo = MIN_LEVEL; elo <= MAX_LEVEL; elo += 50) {
    // No clock, 10+0.1 and what a 10+0.1 game's clock can rise to: the budget
    // the levels were fitted with.
    for (int64_t c : {int64_t{0}, clock(10000, 100), clock(20000, 100), clock(15000, 300)})
      EXPECT_EQ(level_budget(elo, c), level_of(elo).nodes) << elo << " " << c;
    // Slower clocks: more, growing with the clock, never beyond the top level's.
    uint64_t last = level_of(elo).nodes;
    for (int64_t c : {clock(30000, 0), clock(60000, 600), clock(180000, 2000), clock(5400000, 30000),
                      std::numeric_limits<int64_t>::max()}) {
      EXPECT_GE(level_budget(elo, c), last) << elo << " " << c;
      EXPECT_LE(level_budget(elo, c), level_of(MAX_LEVEL).nodes) << elo << " " << c;
      if (elo < MAX_LEVEL) {
        EXPECT_LE(level_budget(elo, c), level_budget(elo + 50, c)) << elo << " " << c;
      }
      last = level_budget(elo, c);
    }
    for (int64_t c : {clock(5000, 50), clock(1000, 10), clock(100, 0)}) {
      EXPECT_LE(level_budget(elo, c), level_of(elo).nodes) << elo << " " << c;
      EXPECT_GE(level_budget(elo, c), level_of(MIN_LEVEL).nodes) << elo << " " << c;
      if (elo < MAX_LEVEL) {
        EXPECT_LE(level_budget(elo, c), level_budget(elo + 50, c)) << elo << " " << c;
      }
    }
  }
  const double share = static_cast<double>(level_budget(2300, clock(5000, 50))) / level_of(2300).nodes;
  EXPECT_GT(share, 0.3);
  EXPECT_LT(share, 0.7);
  EXPECT_LT(level_budget(2300, clock(1000, 10)), level_budget(2300, clock(5000, 50)));
  const double slow = static_cast<double>(level_budget(2300, clock(60000, 600))) / level_of(2300).nodes;
  EXPECT_GT(slow, 2.0);
  EXPECT_LT(slow, 3.0);

  const auto budget_now = [] {
    search_limits_t limits;
    limit_to_level(limits, 2300);
    return limits.node_limit;
  };
  // A game keeps the clock of its first move: neither the time it loses nor
  // what its increments pile up on it (a 10+0.1 game's clock can reach 33 s
  // when the level moves in milliseconds) move the budget.
  new_level_game(1);
  note_game_clock(10000, 100);
  for (const int64_t later : {3000, 25000, 60000}) {
    note_game_clock(later, 100);
    EXPECT_EQ(budget_now(), level_of(2300).nodes) << later;
  }
  new_level_game(1);
  EXPECT_EQ(budget_now(), level_of(2300).nodes);
  note_game_clock(-5, -5);  // nonsense: as no clock
  EXPECT_EQ(budget_now(), level_of(2300).nodes);
  note_game_clock(5000, 50);
  EXPECT_EQ(budget_now(), level_budget(2300, clock(5000, 50)));
}

TEST(Strength, ChoiceFallsWithTheLossAndNeverGivesAPieceAway) {
  const move_t a = 1, b = 2, c = 3, d = 4;
  // Best, a small inaccuracy, a pawn, a piece.
  const std::vector<root_line_t> lines = {line_scoring(20, a), line_scoring(5, b), line_scoring(-80, c),
                                          line_scoring(-300, d)};
  const std::vector<int> low = choices(lines, MIN_LEVEL), high = choices(lines, 2600);
  EXPECT_GT(low[0], low[1]);
  EXPECT_GT(low[1], low[2]);
  EXPECT_GT(low[1], 100) << "small inaccuracies are common at a low level";
  EXPECT_GT(high[0], low[0]);
  EXPECT_EQ(high[2], 0);
  for (int elo : {2000, 2300, 2600, MAX_LEVEL}) EXPECT_EQ(choices(lines, elo)[3], 0) << elo;
  // Lines without a move are never chosen, a winning mate is always played, a
  // single line is that line.
  const std::vector<root_line_t> empty_second = {line_scoring(0, a), line_scoring(0, 0), line_scoring(0, c)};
  EXPECT_EQ(choices(empty_second, MIN_LEVEL)[1], 0);
  const std::vector<root_line_t> mate = {line_scoring(MATE_SCORE - 3, a), line_scoring(MATE_SCORE - 5, b)};
  EXPECT_EQ(choices(mate, MIN_LEVEL)[0], 1000);
  EXPECT_EQ(choices({line_scoring(-500, a)}, MIN_LEVEL)[0], 1000);
}

// The same seed and keys replay the same moves; the choices differ from
// another seed; every move is a legal one.
TEST(Strength, LimitedSearchesReplayFromTheSeed) {
  const std::vector<std::string> first = level_moves(7, MIN_LEVEL);
  EXPECT_EQ(level_moves(7, MIN_LEVEL), first);
  bool differs = false;
  for (unsigned seed = 8; seed < 12 && !differs; ++seed) differs = level_moves(seed, MIN_LEVEL) != first;
  EXPECT_TRUE(differs);
  for (const std::string& m : first) EXPECT_NE(m, "(none)");
}
