// search/search_control.cpp: the driver, and the commands that start, stop
// and release a search.
#include "search/search_control.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/board.h"
#include "core/clock.h"
#include "core/cpu_check.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/output.h"
#include "core/psq.h"
#include "search/limits.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/tt.h"
#include "search/wake_word.h"

namespace varnok {

namespace {

bool driver_running = false;  // a search was handed to the driver and not yet awaited (command loop only)

#ifndef VARNOK_SINGLE_THREAD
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
#endif

// Prepare record i for a search of the game position.
void prepare_record(position_t& r, const position_t& game, int i) {
  r.thread_id = i;
  r.board_stack[0] = *game.board;
  r.board = &r.board_stack[0];
  r.hash_key = game.hash_key;
  r.hash_keys_idx = game.hash_keys_idx;
  std::memcpy(r.hash_keys, game.hash_keys, sizeof r.hash_keys);
  std::memset(r.killer, 0, sizeof r.killer);
  r.nodes.store(0, std::memory_order_relaxed);
}

// The expected reply to `best` from the table, 0 when there is none.
move_t table_reply(position_t& pos, move_t best) {
  move_t reply = 0;
  make_move(pos, best);
  uint64_t data = probe_hash(pos.hash_key);
  move_t m = hash_move(data);
  if (data && playable_move(*pos.board, m)) reply = m;
  take_back(pos);
  return reply;
}

// The best move of pos's current state, and the reply to it, in the notation
// of the search settings.
void print_best_move(position_t& pos, move_t best, move_t reply) {
  const bool chess960 = search_status.chess960 != 0;
  char best_text[8], reply_text[8];
  std::strcpy(best_text, (best & MOVE_MASK) ? move_to_str(*pos.board, best, chess960) : "(none)");
  if (reply & MOVE_MASK) {
    make_move_board_only(pos, best);
    std::strcpy(reply_text, move_to_str(*pos.board, reply, chess960));
    take_back_board(pos);
    print_line("bestmove %s ponder %s\n", best_text, reply_text);
  } else {
    print_line("bestmove %s\n", best_text);
  }
}

// Everything a search needs before its threads start, done by "go" on the
// command loop's thread so that the driver never reads the game position
// (which the loop may set up again as soon as the best move is out).
void prepare_search() {
  ++hash_store.generation;
  position_t& game = *search_settings.position;
  recompute_scores(*game.board);
  std::memset(pv, 0, sizeof pv);
  for (std::atomic<int32_t>& c : shared_search_depth_cnt) c.store(0, std::memory_order_relaxed);
  for (int i = 0; i < search_settings.max_threads; ++i) prepare_record(search_settings.thread_positions[i], game, i);
}

// The best move of the search that has ended, with the reply to it.
void print_answer() {
  // The main search thread always completes depth 1: pv holds a searched
  // move unless the root has no legal move.
  move_t best = pv[0][0], reply = pv[0][1];
  if ((reply & MOVE_MASK) == 0 && (best & MOVE_MASK) != 0)
    reply = table_reply(search_settings.thread_positions[0], best);
  print_best_move(search_settings.thread_positions[0], best, reply);
}

#ifndef VARNOK_SINGLE_THREAD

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

// Wait until the driver has printed the best move of the search handed to it.
void join_driver() {
  if (!driver_running) return;
  const int32_t id = go_id.load(std::memory_order_relaxed);
  for (int32_t a; (a = answered_id.load(std::memory_order_acquire)) != id;)
    answered_id.wait(a, std::memory_order_acquire);
  driver_running = false;
}

// Hand the prepared search to the driver.
void drive() {
  driver_running = true;
  go_id.fetch_add(1, std::memory_order_release);
  go_id.notify_all();
}

#else  // VARNOK_SINGLE_THREAD

// Without threads "go" drives the search itself, on the command loop's
// thread: the search, then (for a search that answers only when told) the
// wait for "stop" or "ponderhit", then the best move. The input that comes
// meanwhile is heard through search_settings.poll, which also carries out
// "stop" and "ponderhit"; the hard limit is watched at the nodes.
constexpr int TOLD_POLL_MS = 5;  // how long each turn of the host lasts while the search waits to be told

void drive() {
  search_status_t& st = search_status;
  st.node_checks = 1;  // the poll
  st.time_index.store(0, std::memory_order_relaxed);
  st.start_time = now_ms();
  driver_running = true;
  run_main_search_here();
  while (st.infinite.load(std::memory_order_relaxed) || st.pondering.load(std::memory_order_relaxed))
    search_settings.poll(TOLD_POLL_MS);
  print_answer();
  driver_running = false;
}

// The best move is out when "go" returns; the commands that end the search
// from the poll find it still running and leave the rest to drive.
void join_driver() {}

#endif  // VARNOK_SINGLE_THREAD

}  // namespace

bool start_driver() {
#ifdef VARNOK_SINGLE_THREAD
  return true;  // no driver: "go" drives its search itself
#else
  static bool started = false;
  static pthread_t driver;
  if (!started) started = start_thread(driver, run_driver, nullptr, SMALL_STACK_BYTES);
  return started;
#endif
}

void wait_for_search() {
  join_driver();
  wait_search_threads_idle();
}

bool search_handed_over() { return driver_running; }

void finish_search() {
  if (driver_running) stop_command();
  wait_search_threads_idle();
}

void start_search(const search_limits_t& limits) {
  finish_search();
  reset_search_status();
  search_status_t& st = search_status;
  st.max_depth = limits.max_depth;
  st.max_time = limits.max_time;
  st.floor_time = limits.floor_time;
  for (int j = 0; j < TIME_TARGETS; ++j) st.time_targets[j] = limits.time_targets[j];
  st.node_limit = limits.node_limit;
  st.mate_limit = limits.mate_limit;
  st.node_checks = st.node_limit != 0 || st.max_time != NO_TIME_LIMIT;
  st.infinite.store(limits.infinite, std::memory_order_relaxed);
  st.pondering.store(limits.pondering, std::memory_order_relaxed);
  st.root_move_count = 0;
  for (move_t m : limits.root_moves)
    if (st.root_move_count < MAX_MOVES) st.root_moves[st.root_move_count++] = m;
  st.multi_pv = search_settings.multi_pv;
  st.chess960 = search_settings.chess960;
  st.level = limits.level;

  prepare_search();
  drive();
}

void stop_command() {
  {
    std::lock_guard<std::mutex> lock(search_settings.mutex);
    search_status.infinite.store(0, std::memory_order_relaxed);
    search_status.pondering.store(0, std::memory_order_relaxed);
    ask_stop_locked();
  }
  join_driver();
}

void ponderhit_command() {
  bool answers;
  {
    std::lock_guard<std::mutex> lock(search_settings.mutex);
    search_status.pondering.store(0, std::memory_order_relaxed);
    search_settings.wake.notify_all();
    // Over already: the answer comes at once.
    answers =
        search_status.stop.load(std::memory_order_relaxed) && !search_status.infinite.load(std::memory_order_relaxed);
  }
  if (answers) join_driver();
}

void end_of_input() {
  if (!driver_running) return;
  bool told;
  {
    std::lock_guard<std::mutex> lock(search_settings.mutex);
    told = search_status.infinite.load(std::memory_order_relaxed) ||
           search_status.pondering.load(std::memory_order_relaxed);
  }
  if (told)
    stop_command();
  else
    join_driver();
}

}  // namespace varnok
