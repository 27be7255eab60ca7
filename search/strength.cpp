// search/strength.cpp: the levels, their parameters and the choice of a line.
#include "search/strength.h"

#include <algorithm>
#include <cmath>

#include "search/score.h"
#include "search/search_state.h"

namespace varnok {

namespace {

// The levels are set by these anchors, fitted by games against a reference
// opponent at the same nominal strength (bench/levels.py). Between two anchors
// the node budget grows geometrically, the spread and the largest loss change
// linearly.
struct level_anchor_t {
  int elo;
  uint64_t nodes;
  double spread;
  int max_loss;
};
constexpr level_anchor_t LEVEL_ANCHORS[] = {
    {1350, 200, 80, 400},   {1700, 1000, 60, 300}, {2000, 4000, 40, 200},
    {2300, 16000, 25, 120}, {2600, 64000, 12, 60}, {2850, 400000, 1, 10},
};
constexpr int LEVEL_ANCHOR_COUNT = sizeof LEVEL_ANCHORS / sizeof LEVEL_ANCHORS[0];

// Root lines every level chooses among.
constexpr int LEVEL_LINES = 4;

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
  l.nodes = static_cast<uint64_t>(
      std::llround(static_cast<double>(a.nodes) * std::pow(static_cast<double>(b.nodes) / a.nodes, t)));
  l.lines = LEVEL_LINES;
  l.spread = a.spread + (b.spread - a.spread) * t;
  l.max_loss = static_cast<int>(std::lround(a.max_loss + (b.max_loss - a.max_loss) * t));
  return l;
}

void limit_to_level(search_limits_t& limits, int elo) {
  if (elo == 0) return;
  const level_t l = level_of(elo);
  limits.level = std::clamp(elo, MIN_LEVEL, MAX_LEVEL);
  limits.node_limit = limits.node_limit ? std::min(limits.node_limit, l.nodes) : l.nodes;
}

int level_lines(int level, int shown) { return level ? std::max(shown, level_of(level).lines) : shown; }

void seed_level_choices(uint64_t seed) { choice_state = seed; }

int choose_level_line(const root_line_t* lines, int count, int elo, double draw) {
  const int best = lines[0].score;
  if (count <= 1 || best > MATE_SCORE_HIGH) return 0;
  const level_t l = level_of(elo);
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
