// search/search_control.h: the "go", "stop" and "ponderhit" commands, the time
// budget and the driver thread that runs each search and prints its best move.
// All functions here run on the command loop's thread, except the driver.
#pragma once
#include <cstdint>

#include "search/search_state.h"

namespace varnok {

// Start the driver thread; once per process, at start-up, like the main
// search thread (search_threads.h). False when it cannot be created.
bool start_driver();

// "go" with the text after the command: parse the limits, compute the budget
// and hand the search to the driver, which wakes the search threads
// (search_threads.h). A search still running is ended first as by "stop" (its
// best move is printed), and its helpers are waited for. Keywords: wtime btime
// winc binc movestogo depth movetime nodes mate searchmoves, and "ponder" or
// "infinite" anywhere in the line. The clock of the side to move is taken as
// the Move Overhead less than sent, and the search reports the MultiPV lines
// the options ask for.
void go_command(const char* args);

// "stop": end the running search (its best move is printed); flags only when idle.
// The search ends once its main search thread has completed depth 1.
void stop_command();

// "ponderhit": leave pondering; when the search is already over, its best
// move is printed at once.
void ponderhit_command();

// End of input: a search that waits to be told (infinite or pondering) is
// stopped, any other runs to its end; either prints its best move.
void end_of_input();

// Wait until the running search (if any) has printed its best move, without
// stopping it, and until every search thread has left it. For callers that
// started a search with its own limit (an infinite or pondering search would
// be waited for until another thread stops it).
void wait_for_search();

// Stop and join the running search, if any, and wait until every search
// thread has left it: for commands that must not overlap a search (thread
// records, table size, new game).
void finish_search();

// Whether a search has been handed to the driver and its best move not yet awaited.
bool search_running();

// The clock budget for the side to move: soft limits and the hard limit, ms.
struct time_budget_t {
  uint64_t time_targets[TIME_TARGETS];
  uint64_t max_time;
};
time_budget_t clock_budget(int time, int inc, int movestogo, int ponder);

}  // namespace varnok
