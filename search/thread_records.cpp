// search/thread_records.cpp: allocation and clearing of the thread records.
#include "search/thread_records.h"

#include <cstdlib>

#include "core/board.h"
#include "core/large_pages.h"
#include "search/search_state.h"

namespace varnok {

// Each record is about 2 MB, most of it the continuation history, which every
// node reads and writes at scattered places: on 2 MB pages those accesses
// seldom wait for an address translation. The records need no destruction
// (their only non-trivial-looking member is an atomic word), so free_aligned
// gives them back.
thread_count_t resize_thread_records(int n) {
  if (n > MAX_THREADS) n = MAX_THREADS;
  if (n < 1) n = 1;
  free_aligned(search_settings.thread_positions);
  search_settings.thread_positions = nullptr;
  const int want = n;
  position_t* records = nullptr;
  while (n >= 1 && (records = allocate_zeroed<position_t>(n)) == nullptr) n /= 2;
  if (!records) n = (records = allocate_zeroed<position_t>(1, alignof(position_t))) ? 1 : 0;
  for (int i = 0; i < n; ++i) clear_position(records[i]);
  search_settings.thread_positions = records;
  search_settings.max_threads = n;
  return {want, n};
}

void clear_thread_records() {
  for (int i = 0; i < search_settings.max_threads; ++i) clear_position(search_settings.thread_positions[i]);
}

}  // namespace varnok
