// uci/input_source.h: where the command lines come from. Natively that is
// standard input. In the WebAssembly build the page or program that hosts the
// engine hands it bytes (varnok_input) and says when there is no more
// (varnok_input_end), through the glue in uci/wasm_host.js; run as a node
// program, the glue hands it node's standard input that way.
#pragma once

namespace varnok {

// Reads the next line as fgets does: at most size - 1 characters, up to and
// including the newline, NUL-terminated. False at the end of input (or on a
// read error) when nothing was read.
bool read_input_line(char* line, int size);

#ifdef VARNOK_SINGLE_THREAD
// Without threads the engine waits for input by letting the host run: for
// INPUT_WAIT_MS at a time (a line that arrives meanwhile is read when the wait
// ends).
constexpr int INPUT_WAIT_MS = 5;

// The next line, as read_input_line reads it, when one has arrived (or the
// rest of the input at its end); false, at once, when none has.
bool take_input_line(char* line, int size);

// The end of input has come and every byte before it has been read.
bool input_at_end();

// Let the host run (its messages bring the input) for ms, or one turn for 0.
void yield_to_host(int ms);
#endif

}  // namespace varnok
