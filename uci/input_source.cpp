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
#ifndef VARNOK_SINGLE_THREAD
  std::mutex mutex;
  std::condition_variable ready;
#endif
  std::string text;  // handed over, not yet read
  bool ended = false;
  bool asked = false;  // the host has been told that input is wanted
};

pending_input_t pending;

void ask_for_input() {
  if (pending.asked) return;
  pending.asked = true;
  // The glue hands over what a host sent before, or starts reading node's
  // standard input. Without threads the engine cannot be called while it
  // lets the host run: the glue keeps the input, and the engine takes it.
#ifdef VARNOK_SINGLE_THREAD
  EM_ASM(Module['keepInput'](); Module['onInputWanted']());
#else
  MAIN_THREAD_ASYNC_EM_ASM(Module['onInputWanted']());
#endif
}

#ifdef VARNOK_SINGLE_THREAD
EM_JS(int, host_take_input, (char* to, int room), { return Module['takeInput'](to, room); });
EM_JS(int, host_input_ended, (), { return Module['inputEnded']() ? 1 : 0; });

// What the glue has kept, into the pending text.
void take_from_host() {
  if (!pending.asked || pending.ended) return;
  char bytes[4096];
  for (int n; (n = host_take_input(bytes, sizeof bytes)) > 0;) pending.text.append(bytes, static_cast<size_t>(n));
  pending.ended = host_input_ended() != 0;
}
#endif

// The length of the next line of pending text (at most limit), 0 while none is complete.
size_t next_line_length(size_t limit) {
  const size_t newline = pending.text.find('\n');
  if (newline != std::string::npos) return newline + 1 < limit ? newline + 1 : limit;
  if (pending.text.size() >= limit) return limit;
  return pending.ended ? pending.text.size() : 0;
}

void take_line(char* line, size_t n) {
  std::memcpy(line, pending.text.data(), n);
  line[n] = '\0';
  pending.text.erase(0, n);
}

}  // namespace

#ifndef VARNOK_SINGLE_THREAD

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
  ask_for_input();
  const size_t limit = static_cast<size_t>(size - 1);
  size_t n = 0;
  pending.ready.wait(lock, [&] { return (n = next_line_length(limit)) != 0 || pending.ended; });
  if (n == 0) return false;  // ended with nothing left
  take_line(line, n);
  return true;
}

#else

bool take_input_line(char* line, int size) {
  take_from_host();
  const size_t n = next_line_length(static_cast<size_t>(size - 1));
  if (n == 0) return false;
  take_line(line, n);
  return true;
}

bool input_at_end() {
  take_from_host();
  return pending.ended && pending.text.empty();
}

void yield_to_host(int ms) { emscripten_sleep(static_cast<unsigned>(ms)); }

bool read_input_line(char* line, int size) {
  ask_for_input();
  for (;;) {
    if (take_input_line(line, size)) return true;
    if (input_at_end()) return false;
    yield_to_host(INPUT_WAIT_MS);
  }
}

#endif

#endif

}  // namespace varnok
