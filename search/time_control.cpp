// search/time_control.cpp: the clock budget and the other time rules.
#include "search/time_control.h"

namespace varnok {

namespace {

constexpr int CLOCK_FLOOR_SHARE = 4;   // of the remaining clock, after which the depth floor gives way
constexpr int MOVETIME_RESERVE = 150;  // ms of a "movetime" kept back for the answer
// The Move Overhead never takes the clock below this: the budget of such a
// clock answers once depth 1 is complete, which every search completes.
constexpr int CLOCK_AFTER_OVERHEAD_MIN = 1;  // ms

// The clock budget. A reserve is kept off the clock (a twentieth plus 150 ms,
// at most 1150 ms from 20 s on); the rest is shared over the moves to go
// (25 when not given or more than 25). The soft limits run from 0.5 to 1.2
// times that share (x 1.25 with Ponder on); the hard limit is a third of the
// rest (or all of it over fewer moves to go), never more than the rest.
constexpr int BUDGET_MOVES_TO_GO = 25;
constexpr int BUDGET_FULL_RESERVE_FROM = 20000;  // ms on the clock
constexpr int BUDGET_FULL_RESERVE = 1150;        // ms
constexpr int BUDGET_RESERVE_DIVISOR = 20;
constexpr int BUDGET_RESERVE_BASE = 150;  // ms
constexpr double SOFT_LIMIT_FIRST = 0.5;
constexpr double SOFT_LIMIT_SPREAD = 0.7;  // from the first soft limit to the last
constexpr double PONDER_SOFT_FACTOR = 1.25;
constexpr int HARD_LIMIT_MOVES = 3;

}  // namespace

time_budget_t clock_budget(int time, int inc, int movestogo, bool ponder) {
  time_budget_t tb{};
  if (time < 0) time = 0;
  if (inc < 0) inc = 0;
  const int64_t m = (movestogo >= 1 && movestogo <= BUDGET_MOVES_TO_GO) ? movestogo : BUDGET_MOVES_TO_GO;
  const int64_t reserve =
      time >= BUDGET_FULL_RESERVE_FROM ? BUDGET_FULL_RESERVE : time / BUDGET_RESERVE_DIVISOR + BUDGET_RESERVE_BASE;
  int64_t t = time - reserve;
  if (t < 1) t = 1;
  const int64_t base = t / m + inc;
  for (int j = 0; j < TIME_TARGETS; ++j) {
    double f = j * SOFT_LIMIT_SPREAD / (TIME_TARGETS - 1) + SOFT_LIMIT_FIRST;
    if (ponder) f *= PONDER_SOFT_FACTOR;
    double x = f * static_cast<double>(base);
    tb.time_targets[j] = static_cast<double>(t) > x ? static_cast<uint64_t>(x) : static_cast<uint64_t>(t);
  }
  int64_t hard = t / (m < HARD_LIMIT_MOVES ? m : HARD_LIMIT_MOVES) + inc;
  tb.max_time = static_cast<uint64_t>(hard < t ? hard : t);
  return tb;
}

int32_t clock_after_overhead(int32_t time, int32_t overhead) {
  if (overhead <= 0 || time <= CLOCK_AFTER_OVERHEAD_MIN) return time;
  return time - overhead > CLOCK_AFTER_OVERHEAD_MIN ? time - overhead : CLOCK_AFTER_OVERHEAD_MIN;
}

uint64_t movetime_limit(int32_t movetime) {
  return movetime > MOVETIME_RESERVE ? static_cast<uint64_t>(movetime - MOVETIME_RESERVE) : 1;
}

uint64_t clock_floor_time(int32_t time) { return static_cast<uint64_t>(time > 0 ? time : 0) / CLOCK_FLOOR_SHARE; }

}  // namespace varnok
