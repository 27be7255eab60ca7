// search/thread_records.cpp: allocation and clearing of the thread records.
#include "search/thread_records.h"

#include <new>

#include "core/board.h"
#include "search/search_state.h"

namespace varnok {

thread_count_t resize_thread_records(int n) {
  if (n > MAX_THREADS) n = MAX_THREADS;
  if (n < 1) n = 1;
  delete[] search_settings.thread_positions;
  search_settings.thread_positions = nullptr;
  const int want = n;
  position_t* records = nullptr;
  // Value-initialised: every record starts zeroed (the atomic node counter included).
  while (n >= 1 && (records = new (std::nothrow) position_t[n]()) == nullptr) n /= 2;
  if (!records) {
    n = 1;
    records = new position_t[1]();
  }
  for (int i = 0; i < n; ++i) clear_position(records[i]);
  search_settings.thread_positions = records;
  search_settings.max_threads = n;
  return {want, n};
}

void clear_thread_records() {
  for (int i = 0; i < search_settings.max_threads; ++i) clear_position(search_settings.thread_positions[i]);
}

}  // namespace varnok
