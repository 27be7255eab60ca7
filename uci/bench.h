// uci/bench.h: the "bench" command, a fixed-depth search of a fixed set of
// positions whose total node count is the build's signature. With one thread,
// seeded keys and tables cleared before each position, the count depends only
// on what the search computes: it must not move with the compiler, the build
// type, a sanitizer or the machine.
#pragma once
#include <cstdint>
#include <string>

#include "core/board.h"

namespace varnok {

struct bench_limits_t {
  int depth;
  int threads;
  int hash_mb;
};

inline constexpr bench_limits_t BENCH_DEFAULTS = {15, 1, 16};
inline constexpr int BENCH_MAX_DEPTH = 64;
inline constexpr unsigned BENCH_KEY_SEED = 20260101;

extern const char* const bench_fens[];
extern const int bench_fen_count;
// The search benchmark (bench/search_bench.cpp) searches the first eight
// middlegames among them.
inline constexpr int BENCH_MIDDLEGAMES_FIRST = 8, SEARCH_BENCH_POSITIONS = 8;

// Read "[depth [threads [hash MB]]]"; false with the reason in *error when a
// word is not a whole number in its range or there are more than three.
bool parse_bench_args(const char* args, bench_limits_t& limits, std::string* error);

// Search every bench position to limits.depth, printing one line per position
// and then the totals ("Nodes searched  : N", "Nodes/second    : N"). Leaves the
// engine as "ucinewgame" does, with its Hash and Threads settings as they were.
// Returns the total node count.
uint64_t run_bench(position_t& game, const bench_limits_t& limits);

}  // namespace varnok
