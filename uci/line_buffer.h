// uci/line_buffer.h: bytes that a host hands the engine (the WebAssembly
// builds, uci/input_source.h), cut into lines the way fgets cuts a stream.
#pragma once
#include <cstddef>
#include <string>

namespace varnok {

struct line_buffer_t {
  std::string text;    // handed over, not yet read
  bool ended = false;  // the host has said that no more comes
};

// The length of the next line (at most limit bytes, the newline included):
// 0 while no line is complete; at the end, the rest.
size_t next_line_length(const line_buffer_t& buffer, size_t limit);

// Move the first n bytes of the text to line, NUL-terminated (n + 1 bytes).
void take_line(line_buffer_t& buffer, char* line, size_t n);

}  // namespace varnok
