// search/search_control.cpp: the commands that start, stop and release a
// search; the driver that runs it is search_driver.h.
#include "search/search_control.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "core/board.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/output.h"
#include "core/psq.h"
#include "search/limits.h"
#include "search/search_driver.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/tt.h"

namespace varnok {

namespace {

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

}  // namespace

void print_answer() {
  // The main search thread always completes depth 1: pv holds a searched
  // move unless the root has no legal move.
  move_t best = pv[0][0], reply = pv[0][1];
  if ((reply & MOVE_MASK) == 0 && (best & MOVE_MASK) != 0)
    reply = table_reply(search_settings.thread_positions[0], best);
  print_best_move(search_settings.thread_positions[0], best, reply);
}

void wait_for_search() {
  join_driver();
  wait_search_threads_idle();
}

bool search_handed_over() { return driver_running(); }

void finish_search() {
  if (driver_running()) stop_command();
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
  if (!driver_running()) return;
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
