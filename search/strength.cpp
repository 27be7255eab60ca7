// search/strength.cpp: the levels, their parameters and the choice of a line.
#include "search/strength.h"

#include <algorithm>
#include <cmath>

#include "search/score.h"
#include "search/search_state.h"

namespace varnok {

namespace {

// The levels are set by these anchors, fitted by games at 10+0.1 against
// Stockfish 15.1 at the same UCI_Elo (bench/levels.py); the ends of the range
// are extrapolated. Between two anchors the node budget grows geometrically,
// the spread, the largest loss and the slow-clock growth change linearly, and
// the lines are the lower anchor's. From 2600 on a level plays its best line:
// its budget is more than a fast clock lets it search, and only slower clocks
// feel it. The slow-clock growth is fitted at 60+0.6: a low level gains more
// from each doubling of its small budget, so its budget grows less.
struct level_anchor_t {
  int elo;
  uint64_t nodes;
  double spread;
  int max_loss;
  int lines;
  double slow_growth;
};
constexpr level_anchor_t LEVEL_ANCHORS[] = {
    {1350, 1500, 70, 350, 4, 0.4},   {1400, 2000, 60, 300, 4, 0.4}, {1700, 8000, 35, 200, 4, 0.4},
    {2000, 100000, 12, 60, 4, 0.6},  {2300, 180000, 0, 0, 1, 0.8},  {2600, 3000000, 0, 0, 1, 0.8},
    {2850, 100000000, 0, 0, 1, 0.8},
};
constexpr int LEVEL_ANCHOR_COUNT = sizeof LEVEL_ANCHORS / sizeof LEVEL_ANCHORS[0];

// A game clock (time + LEVEL_CLOCK_MOVES * increment, ms) from which on a level
// has its full budget: below 10+0.1 (14000), with room for a first clock sent a
// little short.
constexpr int64_t LEVEL_FULL_CLOCK = 12000;

// A game clock from which on a level's budget grows: twice that of 10+0.1, well
// clear of it and of a first clock sent a little long. Above it the budget grows as the clock to the power of the
// level's slow-clock growth (60+0.6, a clock of 84000: 1.55 times the budget at
// 1700, 2.4 times at 2300), as a player who has more time sees more
// (Stockfish's levels search by the clock).
constexpr int64_t LEVEL_SLOW_CLOCK = 28000;

// The clock of this game (0: none noted yet).
int64_t game_clock = 0;

// The generator of the choices: splitmix64.
uint64_t choice_state = 0;

uint64_t next_choice() {
  uint64_t z = (choice_state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Uniform in [0, 1), from the top 53 bits of a draw.
double next_draw() { return static_cast<double>(next_choice() >> 11) * (1.0 / 9007199254740992.0); }

}  // namespace

level_t level_of(int elo) {
  elo = std::clamp(elo, MIN_LEVEL, MAX_LEVEL);
  int i = 0;
  while (i + 2 < LEVEL_ANCHOR_COUNT && elo > LEVEL_ANCHORS[i + 1].elo) ++i;
  const level_anchor_t& a = LEVEL_ANCHORS[i];
  const level_anchor_t& b = LEVEL_ANCHORS[i + 1];
  const double t = static_cast<double>(elo - a.elo) / (b.elo - a.elo);
  level_t l;
  l.nodes = static_cast<uint64_t>(std::llround(
      static_cast<double>(a.nodes) * std::pow(static_cast<double>(b.nodes) / static_cast<double>(a.nodes), t)));
  l.lines = t < 1 ? a.lines : b.lines;
  l.spread = a.spread + (b.spread - a.spread) * t;
  l.max_loss = static_cast<int>(std::lround(a.max_loss + (b.max_loss - a.max_loss) * t));
  l.slow_growth = a.slow_growth + (b.slow_growth - a.slow_growth) * t;
  return l;
}

uint64_t level_budget(int elo, int64_t clock) {
  const level_t l = level_of(elo);
  const uint64_t nodes = l.nodes;  // as fitted at 10+0.1
  if (clock > LEVEL_SLOW_CLOCK) {
    const double growth = std::pow(static_cast<double>(clock) / static_cast<double>(LEVEL_SLOW_CLOCK), l.slow_growth);
    // No budget grows beyond the top level's.
    const auto top = static_cast<double>(LEVEL_ANCHORS[LEVEL_ANCHOR_COUNT - 1].nodes);
    return static_cast<uint64_t>(std::min(static_cast<double>(nodes) * growth, top));
  }
  if (clock <= 0 || clock >= LEVEL_FULL_CLOCK) return nodes;
  const auto scaled = static_cast<uint64_t>(static_cast<double>(nodes) * static_cast<double>(clock) /
                                            static_cast<double>(LEVEL_FULL_CLOCK));
  return std::max(scaled, LEVEL_ANCHORS[0].nodes);
}

void limit_to_level(search_limits_t& limits, int elo) {
  if (elo == 0) return;
  const uint64_t nodes = level_budget(elo, game_clock);
  limits.level = std::clamp(elo, MIN_LEVEL, MAX_LEVEL);
  limits.node_limit = limits.node_limit ? std::min(limits.node_limit, nodes) : nodes;
}

void note_game_clock(int64_t time, int64_t inc) {
  if (game_clock == 0) game_clock = std::max<int64_t>(time, 0) + LEVEL_CLOCK_MOVES * std::max<int64_t>(inc, 0);
}

int level_lines(int level, int shown) { return level ? std::max(shown, level_of(level).lines) : shown; }

void new_level_game(uint64_t seed) {
  choice_state = seed;
  game_clock = 0;
}

int choose_level_line(const root_line_t* lines, int count, int elo, double draw) {
  const int best = lines[0].score;
  const level_t l = level_of(elo);
  if (count <= 1 || best > MATE_SCORE_HIGH || l.spread <= 0) return 0;
  double weight[MAX_MULTI_PV];
  double total = 0;
  for (int k = 0; k < count; ++k) {
    const int loss = std::max(best - lines[k].score, 0);
    weight[k] = lines[k].moves[0] == 0 || loss > l.max_loss ? 0 : std::exp(-loss / l.spread);
    total += weight[k];
  }
  double left = draw * total;
  for (int k = 0; k < count; ++k) {
    if (weight[k] == 0) continue;
    if (left < weight[k]) return k;
    left -= weight[k];
  }
  return 0;
}

int play_level_line() {
  const int k = choose_level_line(root_lines.line, root_lines.count, search_status.level, next_draw());
  if (k > 0) copy_line(pv[0], root_lines.line[k].moves);
  return k;
}

}  // namespace varnok
