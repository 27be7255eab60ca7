// uci/input_source.h: where the command lines come from. Natively that is
// standard input (input_source_native.cpp). In the WebAssembly builds the page
// or program that hosts the engine hands it bytes and says when there is no
// more, through the glue in uci/wasm_host.js; run as a node program, the glue
// hands it node's standard input that way. With threads the host calls in
// (varnok_input, varnok_input_end) and a reader thread waits for whole lines
// (input_source_wasm_threaded.cpp); without them the glue keeps the bytes
// until the engine, which then lets the host run between its looks, takes
// them (input_source_wasm_single.cpp). The build chooses the file.
#pragma once

namespace varnok {

// Reads the next line as fgets does: at most size - 1 characters, up to and
// including the newline, NUL-terminated. False at the end of input (or on a
// read error) when nothing was read.
bool read_input_line(char* line, int size);

// The build without threads only (uci/input_single.cpp):

// It waits for input by letting the host run: for INPUT_WAIT_MS at a time (a
// line that arrives meanwhile is read when the wait ends).
constexpr int INPUT_WAIT_MS = 5;

// The next line, as read_input_line reads it, when one has arrived (or the
// rest of the input at its end); false, at once, when none has.
bool take_input_line(char* line, int size);

// The end of input has come and every byte before it has been read.
bool input_at_end();

// Let the host run (its messages bring the input) for ms, or one turn for 0.
void yield_to_host(int ms);

}  // namespace varnok
