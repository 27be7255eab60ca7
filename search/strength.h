// search/strength.h: playing levels, for a person to play against. A level
// (an Elo figure, MIN_LEVEL to MAX_LEVEL) searches a node budget that grows
// with it, several root lines as MultiPV does, and then plays one of those
// lines, drawn with a chance that falls with how much worse it scores than the
// best: small inaccuracies are common, large losses never chosen, and the rest
// of its mistakes are the tactics its budget does not see (more of them in
// sharp positions than in quiet ones). The command layer decides when a search
// is limited (uci/go.h); the draws come from a generator seeded with each new
// game, so that a game replays exactly from the same seed and keys.
// Thread contract: the generator is drawn from by the main search thread at the
// end of a limited search and seeded by the command loop while no search runs;
// the game's clock is noted and read by the command loop alone.
#pragma once
#include <cstdint>

#include "search/root_lines.h"
#include "search/search_control.h"

namespace varnok {

constexpr int MIN_LEVEL = 1350;
constexpr int MAX_LEVEL = 2850;
constexpr int DEFAULT_LEVEL = 1500;

// What a level searches and how it chooses.
struct level_t {
  uint64_t nodes;      // node budget of a move
  int lines;           // root lines searched, best first
  double spread;       // cp: a line that scores this much worse is chosen e times less often
                       // (0: the best line is played)
  int max_loss;        // cp: lines that score more than this below the best are never chosen
  double slow_growth;  // at a clock slower than 10+0.1 the budget grows as the clock to this power
};

// The parameters of a level (clamped into MIN_LEVEL..MAX_LEVEL).
level_t level_of(int elo);

// A level's node budget for a game played at a clock of game_clock ms (see
// note_game_clock; 0: no clock known). The anchors are fitted at 10+0.1; a
// faster clock gives every level a budget that much smaller, so that a level's
// budget keeps the share of what the clock allows that it has at 10+0.1 (and the
// levels keep their order where the clock, not the budget, limits the high
// ones). No budget falls below the lowest level's. A clock much slower than
// 10+0.1 gives a larger budget, growing less than in proportion to the clock.
uint64_t level_budget(int elo, int64_t game_clock);

// Limit a search that plays a move to level elo (0: full strength, nothing
// changes): its node budget at the clock of this game, the lower of the budget
// and a node limit already set, and the level the search chooses its line by.
void limit_to_level(search_limits_t& limits, int elo);

// The clock of a go line of this game (time and increment of the side to move,
// ms). The game's clock is time + LEVEL_CLOCK_MOVES * increment of the first
// such line since the last new_level_game: the clock the game was set to, not
// what the increments pile up on it later, so a level plays the same all game.
constexpr int LEVEL_CLOCK_MOVES = 40;
void note_game_clock(int64_t time, int64_t inc);

// Root lines a search at `level` (0: full strength) searches: at least `shown`.
int level_lines(int level, int shown);

// A new game: seed the generator of the choices and forget the clock.
void new_level_game(uint64_t seed);

// The line a level plays among lines[0..count-1] (best first; lines without a
// move are passed over), using `draw`, uniform in [0, 1). A winning mate is
// always played; so is the best line when no other may be chosen.
int choose_level_line(const root_line_t* lines, int count, int elo, double draw);

// At the end of a limited search (search_status.level set), on the main search
// thread: put the line the level plays into pv row 0, where the answer is taken
// from. Returns the index of that line.
int play_level_line();

}  // namespace varnok
