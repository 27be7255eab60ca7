// search/limits.cpp: the stop rules shared by the commands, the driver and the
// search threads.
#include "search/limits.h"

#include <mutex>

namespace varnok {

namespace {

// A thread sums the node counters of all threads each time its own count has
// grown by this much: with one thread the limit is passed by at most this and
// one quiescence search.
constexpr uint64_t NODE_CHECK_INTERVAL = 128;

void grant_stop_locked() {
  search_status.stop.store(1, std::memory_order_relaxed);
  search_settings.wake.notify_all();
}

}  // namespace

void ask_stop_locked() {
  search_status.stop_asked.store(1, std::memory_order_relaxed);
  if (search_status.depth_one_done.load(std::memory_order_relaxed)) grant_stop_locked();
  search_settings.wake.notify_all();
}

void complete_depth_one() {
  std::lock_guard<std::mutex> lock(search_settings.mutex);
  search_status.depth_one_done.store(1, std::memory_order_relaxed);
  if (search_status.stop_asked.load(std::memory_order_relaxed)) grant_stop_locked();
}

void end_iterations(bool mate_found) {
  std::lock_guard<std::mutex> lock(search_settings.mutex);
  search_status.done.store(1, std::memory_order_relaxed);
  if (mate_found) search_status.infinite.store(0, std::memory_order_relaxed);
  grant_stop_locked();
}

bool check_node_limit(position_t& pos) {
  // Search threads live for one search: the mark starts at 0 with the count.
  thread_local uint64_t checked_at = 0;
  const uint64_t own = pos.nodes.load(std::memory_order_relaxed);
  if (own >= checked_at && own - checked_at < NODE_CHECK_INTERVAL) return false;
  checked_at = own;
  uint64_t total = 0;
  for (int i = 0; i < search_settings.max_threads; ++i)
    total += search_settings.thread_positions[i].nodes.load(std::memory_order_relaxed);
  if (total < search_status.node_limit) return false;
  std::lock_guard<std::mutex> lock(search_settings.mutex);
  ask_stop_locked();
  return search_status.stop.load(std::memory_order_relaxed) != 0;
}

}  // namespace varnok
