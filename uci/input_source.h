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

}  // namespace varnok
