// search/thread_records.cpp: allocation and clearing of the thread records.
#include "search/thread_records.h"

#include <cstdlib>

#include "core/board.h"
#include "core/large_pages.h"
#include "search/search_state.h"

namespace varnok {

namespace {

// The block that holds the records: `capacity` of them, aligned to `align`.
struct record_block_t {
  int capacity = 0;
  uint64_t align = LARGE_PAGE;
};

record_block_t block;

// Each record is about 2 MB, most of it the continuation history, which every
// node reads and writes at scattered places: on 2 MB pages those accesses
// seldom wait for an address translation. The records need no destruction
// (their only non-trivial-looking member is an atomic word), so free_aligned
// gives them back.
position_t* allocate_records(int n, uint64_t align) { return allocate_zeroed<position_t>(n, align); }

void install(position_t* records, int n, uint64_t align) {
  if (records != search_settings.thread_positions) {
    free_aligned(search_settings.thread_positions, aligned_bytes(block.capacity, sizeof(position_t), block.align));
    search_settings.thread_positions = records;
    block = {n, align};
  }
  search_settings.max_threads = n;
  clear_thread_records();
}

}  // namespace

// A running engine keeps at least the records it had when memory is short:
// the held block goes back only for more records, and that room is taken again
// at once when they cannot be had.
thread_count_t resize_thread_records(int n) {
  if (n > MAX_THREADS) n = MAX_THREADS;
  if (n < 1) n = 1;
  const int want = n, have = block.capacity;
  if (n == have) {
    install(search_settings.thread_positions, n, block.align);
    return {want, n};
  }
  // Fewer than held: a block of their size, or else the held one, partly used.
  if (n < have) {
    position_t* records = allocate_records(n, LARGE_PAGE);
    install(records ? records : search_settings.thread_positions, n, records ? LARGE_PAGE : block.align);
    return {want, n};
  }
  // More: halved counts down to what was held, then below it (at last without
  // the large-page alignment); none at all leaves max_threads 0.
  free_aligned(search_settings.thread_positions, aligned_bytes(have, sizeof(position_t), block.align));
  search_settings.thread_positions = nullptr;
  block = {};
  position_t* records = nullptr;
  while (n > have && !(records = allocate_records(n, LARGE_PAGE))) n /= 2;
  if (!records && have > 0) {
    n = have;
    while (n >= 1 && !(records = allocate_records(n, LARGE_PAGE))) n /= 2;
  }
  uint64_t align = LARGE_PAGE;
  if (!records) {
    align = alignof(position_t);
    n = (records = allocate_records(1, align)) ? 1 : 0;
  }
  if (!records) {
    search_settings.max_threads = 0;
    return {want, 0};
  }
  install(records, n, align);
  return {want, n};
}

void clear_thread_records() {
  for (int i = 0; i < search_settings.max_threads; ++i) clear_position(search_settings.thread_positions[i]);
}

}  // namespace varnok
