// search/time_control.h: how long a search may take. The clock budget of the
// side to move (soft limits and the hard limit) with its named factors, the
// Move Overhead taken off the clock, the reserve a "movetime" keeps back, and
// the share of the clock after which the hard limit stops waiting for depth.
// Plain functions of their arguments; the command layer (uci/go.h) applies them.
#pragma once
#include <cstdint>

#include "search/search_state.h"

namespace varnok {

// The clock budget for the side to move: soft limits and the hard limit, ms.
struct time_budget_t {
  uint64_t time_targets[TIME_TARGETS];
  uint64_t max_time;
};
time_budget_t clock_budget(int time, int inc, int movestogo, bool ponder);

// The clock of the side to move less the Move Overhead (0: as sent).
int32_t clock_after_overhead(int32_t time, int32_t overhead);

// The hard limit of "movetime ms" (ms > 0).
uint64_t movetime_limit(int32_t movetime);

// The time after which a clock search no longer waits for TIME_LIMIT_MIN_DEPTH
// (search_status_t::floor_time): a share of the clock, so that it never loses
// on time waiting for depth.
uint64_t clock_floor_time(int32_t time);

}  // namespace varnok
