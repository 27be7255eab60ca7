// search/search_driver.h: what runs a search from "go" to its best move, as
// search_control.cpp uses it. The build chooses the implementation: a driver
// thread that wakes the search threads and watches the clock
// (search_driver_threaded.cpp), or, without threads, "go" itself running the
// search on the command loop's thread (search_driver_single.cpp). All of it
// is called on the command loop's thread.
#pragma once

namespace varnok {

// Run the prepared search (search_control.cpp has filled search_status and
// the records): hand it to the driver thread, or search it here until its
// best move is out.
void drive();

// Return once the best move of the search handed over is out.
void join_driver();

// A search was handed over and its best move not yet awaited.
bool driver_running();

// The best move of the search that has ended, with the reply to it
// (search_control.cpp, for the drivers).
void print_answer();

}  // namespace varnok
