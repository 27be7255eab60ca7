// core/clock.h: the engine's one clock, for search limits, reports and timings.
#pragma once
#include <cstdint>

namespace varnok {

// Milliseconds of the monotonic clock.
uint64_t now_ms();

}  // namespace varnok
