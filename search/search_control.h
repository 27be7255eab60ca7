// search/search_control.h: the driver that runs each search and prints its
// best move (search_driver.h: a thread of its own, or in the build without
// threads "go" itself), and the commands that start a search under its limits,
// stop it and release it from pondering. All functions here run on the command
// loop's thread, except the driver thread. Reading a "go" line is the command layer's
// (uci/go.h), the time rules are search/time_control.h.
#pragma once
#include <cstdint>
#include <vector>

#include "search/search_state.h"

namespace varnok {

// Start the driver thread; once per process, at start-up, like the main
// search thread (search_threads.h). False when it cannot be created (the
// build without threads has none to start).
bool start_driver();

// The limits of one search, as the command layer sets them from a "go" line
// (uci/go.h): what ends it, and whether it waits to be told.
struct search_limits_t {
  int32_t max_depth = MAX_DEPTH;
  uint64_t max_time = NO_TIME_LIMIT;         // hard limit, ms after the start
  uint64_t floor_time = NO_TIME_LIMIT;       // see search_status_t
  uint64_t time_targets[TIME_TARGETS] = {};  // soft limits; 0 = none
  uint64_t node_limit = 0;                   // nodes of all threads together; 0 = none
  int32_t mate_limit = 0;                    // moves of a mate that end the search; 0 = none
  bool infinite = false;                     // answer only when told
  bool pondering = false;
  int32_t level = 0;               // the level that chooses the move (search/strength.h); 0 = full strength
  std::vector<move_t> root_moves;  // the root moves to search (at most MAX_MOVES); empty: all
};

// Start a search of the game position under `limits` and hand it to the
// driver, which wakes the search threads (search_threads.h) and prints the
// best move. A search still running is ended first as by "stop" (its best
// move is printed), and its helpers are waited for. The search reports the
// MultiPV lines the options ask for.
void start_search(const search_limits_t& limits);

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

// A search was started and has not been waited for since (finish_search,
// wait_for_search): it may still be running.
bool search_handed_over();

// Stop and join the running search, if any, and wait until every search
// thread has left it: for commands that must not overlap a search (thread
// records, table size, new game).
void finish_search();

}  // namespace varnok
