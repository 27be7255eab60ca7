// search/search_threads_single.cpp: the search threads of the build without
// threads: the thread that begins a search (the command loop's, through "go")
// runs it as the main search thread, on record 0, and there are no helpers.
#include "search/search_state.h"
#include "search/search_threads.h"

namespace varnok {

int startable_threads = MAX_THREADS;  // no helper is ever started

namespace {

search_entry_t main_entry = nullptr;  // set at start-up

}  // namespace

bool start_main_search_thread(search_entry_t entry) {
  main_entry = entry;
  return true;
}

int start_search_threads(int) { return search_thread_count(); }

void end_search_threads() {}

void run_in_parallel(int parts, void (*work)(int part, int parts)) {
  for (int i = 0; i < parts; ++i) work(i, parts);
}

void begin_search_threads(int) { main_entry(&search_settings.thread_positions[0]); }

void release_helpers() {}

void wait_search_threads_idle() {}

int search_thread_count() { return main_entry == nullptr ? 0 : 1; }

int available_processors() { return 1; }

}  // namespace varnok
