// search/search_control.h: the "go", "stop" and "ponderhit" commands, the time
// budget and the driver thread that runs one search and prints the best move.
// All functions here run on the command loop's thread, except the driver.
#pragma once
#include <cstdint>

namespace varnok {

// "go" with the text after the command: parse the limits, compute the budget
// and start the driver. A search still running is finished first (an infinite
// or pondering one is stopped; its best move is printed).
void go_command(const char* args);

// "stop": end the running search (its best move is printed); flags only when idle.
void stop_command();

// "ponderhit": leave pondering; when the main search thread is already done,
// end the search at once.
void ponderhit_command();

// Wait until the running search (if any) has printed its best move, without
// stopping it. For callers that started a search with its own limit.
void wait_for_search();

// Stop and join the running search, if any: for commands that must not
// overlap a search (thread records, table size, new game).
void finish_search();

// Whether a driver thread has been started and not yet joined.
bool search_running();

// The clock budget for the side to move: soft limits and the hard limit, ms.
struct time_budget_t {
  uint64_t time_targets[10];
  uint64_t max_time;
};
time_budget_t clock_budget(int time, int inc, int movestogo, int ponder);

// The most search threads the driver starts (tests lower it to exercise a
// failing thread creation); 128 normally.
extern int startable_threads;

}  // namespace varnok
