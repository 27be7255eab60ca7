// uci/input.h: the command lines as the loop receives them. A thread of its
// own reads the input (uci/input_source.h) so that the loop can run a long
// count while "quit" and "stop" are still heard; lines are queued in order for
// the loop (uci/input_queue.h); without threads the loop reads them itself
// and a running search polls for them (uci/input_single.cpp). A "quit" that
// arrives once a count (perft, test, bench) has run for QUIT_AT_ONCE_AFTER_MS
// ends the process at once; one that comes with the count, as from a script
// that sends "perft 5" and "quit" together, waits for it. A "stop" ends the
// perft or test that comes before it in the input, running or still queued
// (it is queued as well, where it finds no search).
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

// Have the input heard while a search runs; once, at start-up. A reader
// thread hears it anyway; without threads this installs the poll of
// search_settings, which carries out the lines that cannot wait (stop,
// ponderhit, isready, quit) and ends the search for those that would end it in
// the loop (go, ucinewgame, bench, the options that resize the tables).
void hear_input_during_searches();

}  // namespace varnok
