// core/output.h: the one way the engine writes to standard output.
// Each call formats a complete text and hands it to stdout in a single write,
// so lines from the command loop, the search driver and the main search
// thread never interleave.
#pragma once

namespace varnok {

// printf-style; the text (normally ending in '\n') is written whole.
[[gnu::format(printf, 1, 2)]] void print_line(const char* fmt, ...);

// While muted, print_line writes nothing (for commands that run searches whose
// own lines are not their output, such as bench). Set only while no other
// thread prints, or accept that lines then in flight may go either way.
void set_output_muted(bool muted);

}  // namespace varnok
