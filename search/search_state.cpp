// search/search_state.cpp: the records the command loop, the driver and the
// search threads share.
#include "search/search_state.h"

namespace varnok {

search_settings_t search_settings;
search_status_t search_status;
move_t pv[MAX_PLY][MAX_PLY];
// The extra element lets a depth of up to MAX_DEPTH (99) index the array directly;
// reset_search_status leaves these counters alone.
std::atomic<int32_t> shared_search_depth_cnt[MAX_DEPTH + 1];

void reset_search_status() {
  search_status_t& s = search_status;
  s.max_depth = 0;
  // Relaxed stores are enough here because no search thread runs yet; in the threaded build the
  // release increment of go_id in drive publishes them to the driver.
  s.stop.store(0, std::memory_order_relaxed);
  s.stop_asked.store(0, std::memory_order_relaxed);
  s.depth_one_done.store(0, std::memory_order_relaxed);
  s.done.store(0, std::memory_order_relaxed);
  s.score.store(0, std::memory_order_relaxed);
  s.depth.store(0, std::memory_order_relaxed);
  s.time_index.store(0, std::memory_order_relaxed);
  s.start_time = 0;
  // Zero does not mean unlimited: helpers_for_search would take it for a limit under 20 ms, so a
  // search without a hard limit needs NO_TIME_LIMIT stored afterwards.
  s.max_time = 0;
  s.floor_time = 0;
  for (uint64_t& t : s.time_targets) t = 0;
  s.infinite.store(0, std::memory_order_relaxed);
  s.pondering.store(0, std::memory_order_relaxed);
  s.node_limit = 0;
  s.node_checks = 0;
  s.mate_limit = 0;
  // The entries of root_moves stay as they were; only this count makes them void.
  s.root_move_count = 0;
  s.multi_pv = 1;
  s.chess960 = 0;
  s.level = 0;
}

}  // namespace varnok
