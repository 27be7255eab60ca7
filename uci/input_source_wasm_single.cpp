// uci/input_source_wasm_single.cpp: the input of the WebAssembly build without
// threads. The engine cannot be called while it lets the host run, so the glue
// keeps what the host sends, and the engine takes it when it looks.
#include <emscripten.h>

#include "uci/input_source.h"
#include "uci/line_buffer.h"

namespace varnok {

namespace {

line_buffer_t pending;
bool asked = false;  // the host has been told that input is wanted

// The glue hands over what a host sent before, or starts reading node's
// standard input; it keeps the input for take_from_host.
void ask_for_input() {
  if (asked) return;
  asked = true;
  EM_ASM(Module['keepInput'](); Module['onInputWanted']());
}

EM_JS(int, host_take_input, (char* to, int room), { return Module['takeInput'](to, room); });
EM_JS(int, host_input_ended, (), { return Module['inputEnded']() ? 1 : 0; });

// What the glue has kept, into the pending text.
void take_from_host() {
  if (!asked || pending.ended) return;
  char bytes[4096];
  for (int n; (n = host_take_input(bytes, sizeof bytes)) > 0;) pending.text.append(bytes, static_cast<size_t>(n));
  pending.ended = host_input_ended() != 0;
}

}  // namespace

bool take_input_line(char* line, int size) {
  take_from_host();
  const size_t n = next_line_length(pending, static_cast<size_t>(size - 1));
  if (n == 0) return false;
  take_line(pending, line, n);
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

}  // namespace varnok
