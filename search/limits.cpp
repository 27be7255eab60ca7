// search/limits.cpp: the stop rules shared by the commands, the driver and the
// search threads.
#include "search/limits.h"

#include <mutex>

#include "core/clock.h"

namespace varnok {

namespace {

// A thread tests the limits each time its own count has grown by this much:
// with one thread the node limit is passed by at most this and one quiescence
// search, and the clock is read about every 0.1 ms of a thread's time.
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

bool hard_limit_reached(uint64_t spent) {
  const search_status_t& st = search_status;
  if (st.infinite.load(std::memory_order_relaxed) || st.pondering.load(std::memory_order_relaxed)) return false;
  if (spent < st.max_time) return false;
  if (st.depth.load(std::memory_order_relaxed) >= TIME_LIMIT_MIN_DEPTH) return true;
  return spent >= st.floor_time && st.depth_one_done.load(std::memory_order_relaxed);
}

bool check_limits_at_node(position_t& pos) {
  // A search thread's count starts at 0 with every search, and so does its mark.
  thread_local uint64_t checked_at = 0;
  const uint64_t own = pos.nodes.load(std::memory_order_relaxed);
  if (own < checked_at) checked_at = 0;
  if (search_settings.poll != nullptr) {
    // The input of the host, heard only when the search lets it in.
    thread_local uint64_t polled_at = 0;
    if (own < polled_at) polled_at = 0;
    if (own - polled_at >= SEARCH_POLL_NODES) {
      polled_at = own;
      search_settings.poll(0);
      if (search_status.stop.load(std::memory_order_relaxed)) return true;
    }
  }
  if (own - checked_at < NODE_CHECK_INTERVAL) return false;
  checked_at = own;
  search_status_t& st = search_status;
  bool reached = false;
  if (st.node_limit != 0) reached = nodes_of_all_threads() >= st.node_limit;
  if (!reached && st.max_time != NO_TIME_LIMIT) reached = hard_limit_reached(ms_since(st.start_time));
  if (!reached) return false;
  std::lock_guard<std::mutex> lock(search_settings.mutex);
  ask_stop_locked();
  return st.stop.load(std::memory_order_relaxed) != 0;
}

}  // namespace varnok
