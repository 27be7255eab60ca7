#include "uci/input_source.h"

#include <cstdio>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#endif

namespace varnok {

#ifndef __EMSCRIPTEN__

bool read_input_line(char* line, int size) { return std::fgets(line, size, stdin) != nullptr; }

#else

namespace {

struct pending_input_t {
  std::mutex mutex;
  std::condition_variable ready;
  std::string text;  // handed over, not yet read
  bool ended = false;
  bool asked = false;  // the host has been told that input is wanted
};

pending_input_t pending;

}  // namespace

// Calls from the host, on the thread that runs the JavaScript event loop.
extern "C" {

EMSCRIPTEN_KEEPALIVE void varnok_input(const char* bytes, int length) {
  std::lock_guard<std::mutex> lock(pending.mutex);
  if (pending.ended || length <= 0) return;
  pending.text.append(bytes, static_cast<size_t>(length));
  pending.ready.notify_one();
}

EMSCRIPTEN_KEEPALIVE void varnok_input_end() {
  std::lock_guard<std::mutex> lock(pending.mutex);
  pending.ended = true;
  pending.ready.notify_one();
}

}  // extern "C"

bool read_input_line(char* line, int size) {
  std::unique_lock<std::mutex> lock(pending.mutex);
  if (!pending.asked) {
    pending.asked = true;
    // The glue hands over what a host sent before, or starts reading node's standard input.
    MAIN_THREAD_ASYNC_EM_ASM(Module['onInputWanted']());
  }
  const size_t limit = static_cast<size_t>(size - 1);
  size_t n = 0;
  pending.ready.wait(lock, [&] {
    const size_t newline = pending.text.find('\n');
    n = newline == std::string::npos ? pending.text.size() : newline + 1;
    return newline != std::string::npos || pending.text.size() >= limit || pending.ended;
  });
  if (n > limit) n = limit;
  if (n == 0) return false;  // ended with nothing left
  std::memcpy(line, pending.text.data(), n);
  line[n] = '\0';
  pending.text.erase(0, n);
  return true;
}

#endif

}  // namespace varnok
