// uci/input_source_wasm_threaded.cpp: the input of the WebAssembly build with
// threads: the host calls in on the thread of its event loop with the bytes
// it has, and the engine's reader thread sleeps until a line is complete.
#include <emscripten.h>

#include <condition_variable>
#include <mutex>

#include "uci/input_source.h"
#include "uci/line_buffer.h"

namespace varnok {

namespace {

struct pending_input_t {
  std::mutex mutex;
  std::condition_variable ready;
  line_buffer_t buffer;
  bool asked = false;  // the host has been told that input is wanted
};

pending_input_t pending;

// The glue hands over what a host sent before, or starts reading node's
// standard input.
void ask_for_input() {
  if (pending.asked) return;
  pending.asked = true;
  MAIN_THREAD_ASYNC_EM_ASM(Module['onInputWanted']());
}

}  // namespace

// Calls from the host, on the thread that runs the JavaScript event loop.
extern "C" {

EMSCRIPTEN_KEEPALIVE void varnok_input(const char* bytes, int length) {
  std::lock_guard<std::mutex> lock(pending.mutex);
  if (pending.buffer.ended || length <= 0) return;
  pending.buffer.text.append(bytes, static_cast<size_t>(length));
  pending.ready.notify_one();
}

EMSCRIPTEN_KEEPALIVE void varnok_input_end() {
  std::lock_guard<std::mutex> lock(pending.mutex);
  pending.buffer.ended = true;
  pending.ready.notify_one();
}

}  // extern "C"

bool read_input_line(char* line, int size) {
  std::unique_lock<std::mutex> lock(pending.mutex);
  ask_for_input();
  const size_t limit = static_cast<size_t>(size - 1);
  size_t n = 0;
  pending.ready.wait(lock, [&] { return (n = next_line_length(pending.buffer, limit)) != 0 || pending.buffer.ended; });
  if (n == 0) return false;  // ended with nothing left
  take_line(pending.buffer, line, n);
  return true;
}

}  // namespace varnok
