// core/clock.h: the engine's one clock, for search limits, reports and timings.
#pragma once
#include <cstdint>

namespace varnok {

// Milliseconds of the monotonic clock.
uint64_t now_ms();

// Milliseconds since `start`, a reading of now_ms, taken on any thread; 0 when
// this thread's clock reads earlier (in WebAssembly each thread's clock is the
// browser's per-worker one, set against the others to within a millisecond).
inline uint64_t ms_since(uint64_t start) {
  const uint64_t now = now_ms();
  return now > start ? now - start : 0;
}

}  // namespace varnok
