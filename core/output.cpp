/*
 * Formats each text completely before passing it to stdout in one fwrite and flushing. An atomic
 * flag, tested before any formatting, silences it.
 */
#include "core/output.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace varnok {

namespace {
std::atomic<bool> muted{false};
}  // namespace

void set_output_muted(bool m) { muted.store(m, std::memory_order_relaxed); }

void print_line(const char* fmt, ...) {
  if (muted.load(std::memory_order_relaxed)) return;
  char local[4096];
  va_list args;
  va_start(args, fmt);
  va_list again;
  // The first vsnprintf uses up args, so a second pass needs a copy taken beforehand.
  va_copy(again, args);
  int n = std::vsnprintf(local, sizeof local, fmt, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  // n excludes the terminator: 4095 characters still fit, 4096 need the heap buffer.
  if (static_cast<size_t>(n) < sizeof local) {
    std::fwrite(local, 1, static_cast<size_t>(n), stdout);
  } else {
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    std::fwrite(big.data(), 1, static_cast<size_t>(n), stdout);
  }
  va_end(again);
  std::fflush(stdout);
}

}  // namespace varnok
