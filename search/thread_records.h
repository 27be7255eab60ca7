// search/thread_records.h: the search threads' position records, one per
// thread, held in search_settings.thread_positions. Resized and cleared only
// from the command loop while no search runs; stopping a search first and
// announcing the count are the command layer's (uci/engine.h).
#pragma once

namespace varnok {

struct thread_count_t {
  int wanted;  // the request clamped to 1..MAX_THREADS
  int got;     // the records allocated: wanted, or fewer when memory ran out (0: not even one)
};

// Records for n threads (clamped to 1..MAX_THREADS), every one cleared. The
// records held are kept for the same count, and until new ones have been had:
// when more cannot be allocated, halved counts are tried down to the count
// held, which stays (at start-up down to one; with none at all, max_threads
// is 0 and the caller cannot go on); a smaller count that cannot have a block
// of its own uses part of the one held.
thread_count_t resize_thread_records(int n);

// Clear every thread record (history, killers, counter moves, boards).
void clear_thread_records();

}  // namespace varnok
