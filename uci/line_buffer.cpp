// uci/line_buffer.cpp: a host's bytes cut into lines.
#include "uci/line_buffer.h"

#include <cstring>

namespace varnok {

size_t next_line_length(const line_buffer_t& buffer, size_t limit) {
  const size_t newline = buffer.text.find('\n');
  // A line longer than limit goes out in pieces: with limit 4, "abcdef\n" gives 4 bytes, then 3.
  // Text without a newline waits until it fills limit or input ends.
  if (newline != std::string::npos) return newline + 1 < limit ? newline + 1 : limit;
  if (buffer.text.size() >= limit) return limit;
  return buffer.ended ? buffer.text.size() : 0;
}

void take_line(line_buffer_t& buffer, char* line, size_t n) {
  std::memcpy(line, buffer.text.data(), n);
  line[n] = '\0';
  buffer.text.erase(0, n);
}

}  // namespace varnok
