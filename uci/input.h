// uci/input.h: the command lines as the loop receives them. A thread of its
// own reads the input (uci/input_source.h) so that the loop can run a long
// count while "quit" and "stop" are still heard; lines are queued in order for
// the loop. A "quit" that arrives once a count (perft, test, bench) has run for
// QUIT_AT_ONCE_AFTER_MS ends the process at once; one that comes with the
// count, as from a script that sends "perft 5" and "quit" together, waits for
// it. A "stop" ends the perft or test that comes before it in the input,
// running or still queued (it is queued as well, where it finds no search).
#pragma once
#include <cstdint>
#include <string>

namespace varnok {

constexpr uint64_t QUIT_AT_ONCE_AFTER_MS = 500;

// Start the reader thread; once. False when it cannot be started: the loop
// then reads the lines itself (read_input_line), without these rules.
bool start_input_reader();

// The next line for the loop, waiting for it; false at the end of input (or a
// read error) once every line read has been handed out. Taking the next line
// also says that the loop has finished the last one.
bool next_line(std::string& line);

#ifdef VARNOK_SINGLE_THREAD
// The build without threads: a search runs on the loop's thread, and this
// lets the host run for wait_ms (0: one turn), then queues the lines that have
// arrived. Unless a count runs (whose lines follow the rules above), the
// queued lines are offered in order to during_search: those it has carried
// out leave the queue; from the first that ends the search on, none is
// offered. True when no more input can come (its end, or a command given on
// the command line, which reads no input).
enum arrival_t { ARRIVAL_CARRIED_OUT, ARRIVAL_KEPT, ARRIVAL_ENDS_SEARCH };
bool poll_input(int wait_ms, arrival_t (*during_search)(const char* line));
#endif

}  // namespace varnok
