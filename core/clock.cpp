// core/clock.cpp: the monotonic clock in milliseconds.
#include "core/clock.h"

#include <chrono>

namespace varnok {

uint64_t now_ms() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace varnok
