// search/search_control.cpp: "go", "stop", "ponderhit", the clock budget and the driver.
#include "search/search_control.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/board.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/movegen.h"
#include "core/output.h"
#include "search/root.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace varnok {

int startable_threads = MAX_THREADS;

namespace {

// The driver of the running search; touched only by the command loop's thread.
// Held by pointer so that no joinable thread object is destroyed at exit.
std::thread* driver = nullptr;

constexpr uint64_t NO_TIME_LIMIT = uint64_t(1) << 30;
constexpr int POLL_MS = 2;

void sleep_poll() { std::this_thread::sleep_for(std::chrono::milliseconds(POLL_MS)); }

// An integer value read like atoi (blanks, sign, digits; 0 without digits),
// saturating at the int range.
int read_int(const std::string& word) {
  const char* p = word.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  long long v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    if (v > 0x7fffffffLL) v = 0x80000000LL;
  }
  if (negative) v = -v;
  if (v > 0x7fffffffLL) v = 0x7fffffffLL;
  return static_cast<int>(v);
}

std::vector<std::string> split_words(const char* text) {
  std::vector<std::string> words;
  std::string w;
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += *p;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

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
  if (data && (m & MOVE_MASK) && is_pseudo_legal(*pos.board, m) && legal_move(*pos.board, m)) reply = m;
  take_back(pos);
  return reply;
}

void print_best_move(move_t best, move_t reply) {
  char best_text[8], reply_text[8];
  std::strcpy(best_text, (best & MOVE_MASK) ? move_to_str(best) : "(none)");
  if (reply & MOVE_MASK) {
    std::strcpy(reply_text, move_to_str(reply));
    print_line("bestmove %s ponder %s\n", best_text, reply_text);
  } else {
    print_line("bestmove %s\n", best_text);
  }
}

// A legal move without a search: the table's move if it is legal, else the
// first legal move; 0 when there is none.
move_t fallback_move(position_t& pos) {
  const board_t& b = *pos.board;
  uint64_t data = probe_hash(pos.hash_key);
  move_t best = hash_move(data);
  if (!(data && (best & MOVE_MASK) && is_pseudo_legal(b, best) && legal_move(b, best))) {
    move_t list[MAX_MOVES];
    best = legal_moves(b, list) ? list[0] : 0;
  }
  return best;
}

void answer_without_search(position_t& pos) { print_best_move(fallback_move(pos), 0); }

void finish_flags() {
  std::lock_guard<std::mutex> lock(search_settings.mutex);
  search_status.done.store(1, std::memory_order_relaxed);
  search_status.stop.store(1, std::memory_order_relaxed);
}

// Everything a search needs before its threads start, done by "go" on the
// command loop's thread so that the driver never reads the game position
// (which the loop may set up again as soon as the best move is out).
void prepare_search() {
  ++hash_store.generation;
  position_t& game = *search_settings.position;
  recompute_scores(*game.board);
  std::memset(pv, 0, sizeof pv);
  std::memset(shared_search_depth_cnt, 0, sizeof shared_search_depth_cnt);
  for (int i = 0; i < search_settings.max_threads; ++i) prepare_record(search_settings.thread_positions[i], game, i);
}

// The driver: one per "go".
void drive_search() {
  search_status_t& st = search_status;
  st.time_index.store(0, std::memory_order_relaxed);
  st.start_time = now_ms();
  const int threads = search_settings.max_threads;
  std::thread handles[MAX_THREADS];
  int started = 0;
  for (int i = 0; i < threads; ++i) {
    position_t& r = search_settings.thread_positions[i];
    if (i >= startable_threads) break;
    try {
      handles[i] = std::thread(search_thread, &r);
    } catch (...) {
      break;
    }
    ++started;
  }
  if (started < threads)
    print_line("info string %d of %d search threads could be started\n", started, threads);
  if (started == 0) {
    finish_flags();
    answer_without_search(search_settings.thread_positions[0]);
    return;
  }

  while (!st.stop.load(std::memory_order_relaxed)) {
    {
      std::lock_guard<std::mutex> lock(search_settings.mutex);
      if (!st.infinite.load(std::memory_order_relaxed) && !st.pondering.load(std::memory_order_relaxed) &&
          now_ms() - st.start_time >= st.max_time && st.depth.load(std::memory_order_relaxed) > 3)
        st.stop.store(1, std::memory_order_relaxed);
    }
    sleep_poll();
  }
  for (int i = 0; i < started; ++i) handles[i].join();

  move_t best = pv[0][0], reply = pv[0][1];
  // Stopped before the first root move was searched: still answer with a legal move.
  if ((best & MOVE_MASK) == 0) best = fallback_move(search_settings.thread_positions[0]);
  if ((reply & MOVE_MASK) == 0 && (best & MOVE_MASK) != 0)
    reply = table_reply(search_settings.thread_positions[0], best);
  print_best_move(best, reply);
}

void join_driver() {
  if (!driver) return;
  driver->join();
  delete driver;
  driver = nullptr;
}

}  // namespace

time_budget_t clock_budget(int time, int inc, int movestogo, int ponder) {
  time_budget_t tb{};
  if (time < 0) time = 0;
  if (inc < 0) inc = 0;
  const int64_t m = (movestogo >= 1 && movestogo <= 25) ? movestogo : 25;
  const int64_t reserve = time > 19999 ? 1150 : time / 20 + 150;
  int64_t t = time - reserve;
  if (t < 1) t = 1;
  const int64_t base = t / m + inc;
  for (int j = 0; j < 10; ++j) {
    double f = j * 0.7 / 9 + 0.5;
    if (ponder) f *= 1.25;
    double x = f * static_cast<double>(base);
    tb.time_targets[j] = static_cast<double>(t) > x ? static_cast<uint64_t>(x) : static_cast<uint64_t>(t);
  }
  int64_t hard = t / (m < 3 ? m : 3) + inc;
  tb.max_time = static_cast<uint64_t>(hard < t ? hard : t);
  return tb;
}

bool search_running() { return driver != nullptr; }

void wait_for_search() { join_driver(); }

void finish_search() {
  if (!driver) return;
  stop_command();
}

void go_command(const char* args) {
  search_status_t& st = search_status;
  if (driver) {
    // The protocol wants "stop" first; a search that would never end by itself
    // is stopped here instead of waited for.
    {
      std::lock_guard<std::mutex> lock(search_settings.mutex);
      if (st.infinite.load(std::memory_order_relaxed) || st.pondering.load(std::memory_order_relaxed)) {
        st.stop.store(1, std::memory_order_relaxed);
        st.infinite.store(0, std::memory_order_relaxed);
        st.pondering.store(0, std::memory_order_relaxed);
      }
    }
    join_driver();
  }
  reset_search_status();

  const position_t& game = *search_settings.position;
  const bool white = game.board->side == WHITE;
  const bool ponder_first = std::strncmp(args, "ponder", 6) == 0;
  const bool infinite_first = std::strncmp(args, "infinite", 8) == 0;
  std::vector<std::string> words = split_words(args);
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    const bool has_value = i + 1 < words.size();
    int32_t* target = nullptr;
    if (w == (white ? "wtime" : "btime"))
      target = &st.time;
    else if (w == (white ? "winc" : "binc"))
      target = &st.inc;
    else if (w == "movestogo")
      target = &st.movestogo;
    else if (w == "depth")
      target = &st.go_depth;
    else if (ponder_first)
      st.pondering.store(1, std::memory_order_relaxed);
    else if (infinite_first)
      st.infinite.store(1, std::memory_order_relaxed);
    else if (w == "movetime")
      target = &st.movetime;
    // A value keyword at the end of the line has no value and is ignored.
    if (target && has_value) *target = read_int(words[++i]);
  }
  if (st.movestogo < 0) st.movestogo = 0;

  st.max_time = NO_TIME_LIMIT;
  st.max_depth = MAX_DEPTH;
  if (!st.infinite.load(std::memory_order_relaxed)) {
    if (st.go_depth > 0) {
      st.max_depth = st.go_depth < MAX_DEPTH ? st.go_depth : MAX_DEPTH;
    } else if (st.movetime > 0) {
      st.max_time = st.movetime > 150 ? static_cast<uint64_t>(st.movetime - 150) : 1;
    } else {
      time_budget_t tb = clock_budget(st.time, st.inc, st.movestogo, search_settings.ponder);
      for (int j = 0; j < 10; ++j) st.time_targets[j] = tb.time_targets[j];
      st.max_time = tb.max_time;
    }
  }

  prepare_search();
  try {
    driver = new std::thread(drive_search);
  } catch (...) {
    driver = nullptr;
    print_line("info string the search thread could not be started\n");
    finish_flags();
    answer_without_search(search_settings.thread_positions[0]);
  }
}

void stop_command() {
  {
    std::lock_guard<std::mutex> lock(search_settings.mutex);
    search_status.stop.store(1, std::memory_order_relaxed);
    search_status.infinite.store(0, std::memory_order_relaxed);
    search_status.pondering.store(0, std::memory_order_relaxed);
  }
  join_driver();
}

void ponderhit_command() {
  bool end;
  {
    std::lock_guard<std::mutex> lock(search_settings.mutex);
    search_status.pondering.store(0, std::memory_order_relaxed);
    if (search_status.done.load(std::memory_order_relaxed)) search_status.stop.store(1, std::memory_order_relaxed);
    end = search_status.stop.load(std::memory_order_relaxed) != 0;
  }
  if (end) join_driver();
}

}  // namespace varnok
