// search/search_driver_threaded.cpp: the driver thread, which runs each
// search from "go" to its best move.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/clock.h"
#include "search/limits.h"
#include "search/search_control.h"
#include "search/search_driver.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/thread_start.h"
#include "search/wake_word.h"

namespace varnok {

namespace {

bool handed_over = false;  // see driver_running

// The driver: one thread, started with the engine and kept, that runs each
// search from "go" to its best move. "go" hands it search number go_id; it
// sets answered_id to that number once the best move is out.
wake_word_t go_id{0};
wake_word_t answered_id{0};

constexpr int POLL_MS = 2;  // the passed hard limit is tested this often until it ends the search
// A search with a hard limit below this (ms) is searched by the main search
// thread alone: waking helpers costs it more than they could give back in so
// short a time.
constexpr uint64_t HELPERS_MIN_HARD_LIMIT = 20;

// Asleep until the search threads are to stop: the main search thread ends
// its iterations, a limit or "stop" asks them to, or the hard limit passes
// (hard_limit_reached).
void wait_for_stop(std::unique_lock<std::mutex>& lock) {
  search_status_t& st = search_status;
  while (!st.stop.load(std::memory_order_relaxed)) {
    if (st.infinite.load(std::memory_order_relaxed) || st.pondering.load(std::memory_order_relaxed)) {
      search_settings.wake.wait(lock);
      continue;
    }
    const uint64_t spent = ms_since(st.start_time);
    if (hard_limit_reached(spent)) {
      ask_stop_locked();
    } else if (spent < st.max_time) {
      search_settings.wake.wait_for(lock, std::chrono::milliseconds(st.max_time - spent));
    } else {
      search_settings.wake.wait_for(lock, std::chrono::milliseconds(POLL_MS));
    }
  }
}

// The helpers let into the search: none under a hard limit too short for them
// to help; under any other hard limit no more search threads than the
// processors the engine may run on, since threads beyond those only take
// turns with the main search thread and make it answer late (16 threads a
// core cost it a quarter of the clock); all of them otherwise.
int helpers_for_search() {
  const search_status_t& st = search_status;
  const int helpers = search_thread_count() - 1;
  if (st.max_time >= NO_TIME_LIMIT) return helpers;
  const bool waits = st.infinite.load(std::memory_order_relaxed) || st.pondering.load(std::memory_order_relaxed);
  if (!waits && st.max_time < HELPERS_MIN_HARD_LIMIT) return 0;
  return std::min(helpers, available_processors() - 1);
}

// One search of the driver. It wakes the search threads, watches the hard
// limit and prints the best move once the main search thread has ended; the
// helpers leave the search on their own (go and the commands that touch the
// records wait for them).
void drive_search() {
  search_status_t& st = search_status;
  st.time_index.store(0, std::memory_order_relaxed);
  st.start_time = now_ms();
  begin_search_threads(helpers_for_search());

  std::unique_lock<std::mutex> lock(search_settings.mutex);
  wait_for_stop(lock);
  search_settings.wake.wait(lock, [&] { return st.done.load(std::memory_order_relaxed) != 0; });
  // An infinite or pondering search answers only when told.
  search_settings.wake.wait(lock, [&] {
    return !st.infinite.load(std::memory_order_relaxed) && !st.pondering.load(std::memory_order_relaxed);
  });
  lock.unlock();
  print_answer();
}

void* run_driver(void*) {
  for (int32_t last = 0;;) {
    go_id.wait(last, std::memory_order_acquire);
    last = go_id.load(std::memory_order_acquire);
    drive_search();
    answered_id.store(last, std::memory_order_release);
    answered_id.notify_all();
  }
  return nullptr;
}

}  // namespace

bool start_driver() {
  static bool started = false;
  static pthread_t driver;
  if (!started) started = start_thread(driver, run_driver, nullptr, SMALL_STACK_BYTES);
  return started;
}

void drive() {
  handed_over = true;
  go_id.fetch_add(1, std::memory_order_release);
  go_id.notify_all();
}

void join_driver() {
  if (!handed_over) return;
  const int32_t id = go_id.load(std::memory_order_relaxed);
  for (int32_t a; (a = answered_id.load(std::memory_order_acquire)) != id;)
    answered_id.wait(a, std::memory_order_acquire);
  handed_over = false;
}

bool driver_running() { return handed_over; }

}  // namespace varnok
