// search/search_control.cpp: "go", "stop", "ponderhit", the end of input, the
// clock budget and the driver.
#include "search/search_control.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "core/clock.h"
#include "core/fen.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_text.h"
#include "core/output.h"
#include "core/psq.h"
#include "core/text.h"
#include "search/limits.h"
#include "search/root.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/tt.h"

namespace varnok {

namespace {

// The driver: one thread, started with the engine and kept, that runs each
// search from "go" to its best move. "go" hands it search number go_id; it
// sets answered_id to that number once the best move is out.
std::atomic<int32_t> go_id{0};
std::atomic<int32_t> answered_id{0};
bool driver_running = false;  // a search was handed to the driver and not yet awaited (command loop only)

constexpr int POLL_MS = 2;             // the passed hard limit is tested this often until it ends the search
constexpr int CLOCK_FLOOR_SHARE = 4;   // of the remaining clock, after which the depth floor gives way
constexpr int MOVETIME_RESERVE = 150;  // ms of a "movetime" kept back for the answer
// The Move Overhead never takes the clock below this: the budget of such a
// clock answers once depth 1 is complete, which every search completes.
constexpr int CLOCK_AFTER_OVERHEAD_MIN = 1;  // ms
// A search with a hard limit below this (ms) is searched by the main search
// thread alone: waking helpers costs it more than they could give back in so
// short a time.
constexpr uint64_t HELPERS_MIN_HARD_LIMIT = 20;

// The clock budget. A reserve is kept off the clock (a twentieth plus 150 ms,
// at most 1150 ms from 20 s on); the rest is shared over the moves to go
// (25 when not given or more than 25). The soft limits run from 0.5 to 1.2
// times that share (x 1.25 with Ponder on); the hard limit is a third of the
// rest (or all of it over fewer moves to go), never more than the rest.
constexpr int BUDGET_MOVES_TO_GO = 25;
constexpr int BUDGET_FULL_RESERVE_FROM = 20000;  // ms on the clock
constexpr int BUDGET_FULL_RESERVE = 1150;        // ms
constexpr int BUDGET_RESERVE_DIVISOR = 20;
constexpr int BUDGET_RESERVE_BASE = 150;  // ms
constexpr double SOFT_LIMIT_FIRST = 0.5;
constexpr double SOFT_LIMIT_SPREAD = 0.7;  // from the first soft limit to the last
constexpr double PONDER_SOFT_FACTOR = 1.25;
constexpr int HARD_LIMIT_MOVES = 3;

// ---- The "go" line: a stream of words and a table of keywords. ----

// The words point into the line, which outlives the go_line_t.
struct go_line_t {
  std::vector<std::string_view> words;
  size_t next = 0;
  bool clock = false;                         // a time or increment of the side to move was given
  bool ponder_word = false, infinite_word = false;
  std::vector<std::string_view> searchmoves;  // move words after "searchmoves"

  bool more() const { return next < words.size(); }
  std::string_view peek() const { return words[next]; }
  std::string_view take() { return words[next++]; }
  // The value of a keyword: the next word, whatever it is. A keyword at the
  // end of the line has no value and is ignored.
  bool value(int64_t& v) {
    if (!more()) return false;
    v = read_value(take());
    return true;
  }
  void value(int32_t& field) {
    if (int64_t v; value(v)) field = clamp_to_int32(v);
  }
};

// A word written like a move (e2e4, e7e8q), legal or not.
bool move_word(std::string_view w) {
  return (w.size() == 4 || (w.size() == 5 && std::strchr("nbrq", w[4]))) && w[0] >= 'a' && w[0] <= 'h' &&
         w[1] >= '1' && w[1] <= '8' && w[2] >= 'a' && w[2] <= 'h' && w[3] >= '1' && w[3] <= '8';
}

constexpr int ANY_SIDE = 2;

struct go_keyword_t {
  const char* word;
  int side;        // the keyword only for this side to move (ANY_SIDE: always)
  bool absorbed;   // in a line that begins with "ponder" or "infinite" it is no keyword
  void (*read)(go_line_t&);
};

const go_keyword_t go_keywords[] = {
    {"wtime", WHITE, false, [](go_line_t& g) { g.clock |= g.more(); g.value(search_status.time); }},
    {"btime", BLACK, false, [](go_line_t& g) { g.clock |= g.more(); g.value(search_status.time); }},
    {"winc", WHITE, false, [](go_line_t& g) { g.clock |= g.more(); g.value(search_status.inc); }},
    {"binc", BLACK, false, [](go_line_t& g) { g.clock |= g.more(); g.value(search_status.inc); }},
    {"movestogo", ANY_SIDE, false, [](go_line_t& g) { g.value(search_status.movestogo); }},
    {"depth", ANY_SIDE, false, [](go_line_t& g) { g.value(search_status.go_depth); }},
    {"movetime", ANY_SIDE, true, [](go_line_t& g) { g.value(search_status.movetime); }},
    {"ponder", ANY_SIDE, false, [](go_line_t& g) { g.ponder_word = true; }},
    {"infinite", ANY_SIDE, false, [](go_line_t& g) { g.infinite_word = true; }},
    {"nodes", ANY_SIDE, false, [](go_line_t& g) { g.value(search_status.go_nodes); }},
    {"mate", ANY_SIDE, false, [](go_line_t& g) { g.value(search_status.go_mate); }},
    {"searchmoves", ANY_SIDE, false,
     [](go_line_t& g) {
       while (g.more() && move_word(g.peek())) g.searchmoves.push_back(g.take());
     }},
};

// Read the words of a "go" line into search_status. "ponder" and "infinite"
// count wherever they stand (polyglot puts "ponder" last); with both, the one
// that comes first in a line that begins with either, else "ponder". In a line
// that begins with "ponder" or "infinite" "movetime" is no keyword, and its
// value just one more word.
void read_go_line(const char* args, int side, go_line_t& g) {
  search_status_t& st = search_status;
  const bool ponder_first = std::strncmp(args, "ponder", 6) == 0;
  const bool infinite_first = !ponder_first && std::strncmp(args, "infinite", 8) == 0;
  g.words = split_words(args);
  while (g.more()) {
    const std::string_view w = g.take();
    for (const go_keyword_t& k : go_keywords) {
      if (w != k.word || (k.side != ANY_SIDE && k.side != side)) continue;
      if (!(k.absorbed && (ponder_first || infinite_first))) k.read(g);
      break;
    }
  }
  const bool ponder = ponder_first || (!infinite_first && g.ponder_word);
  const bool infinite = !ponder && (infinite_first || g.infinite_word);
  st.pondering.store(ponder, std::memory_order_relaxed);
  st.infinite.store(infinite, std::memory_order_relaxed);
  if (st.movestogo < 0) st.movestogo = 0;
}

// The clock of the side to move less the Move Overhead (0: as sent).
int32_t clock_after_overhead(int32_t time, int32_t overhead) {
  if (overhead <= 0 || time <= CLOCK_AFTER_OVERHEAD_MIN) return time;
  return time - overhead > CLOCK_AFTER_OVERHEAD_MIN ? time - overhead : CLOCK_AFTER_OVERHEAD_MIN;
}

// The limits of the search from what the line asked for. Without "infinite"
// the first of depth, movetime and the clock budget sets the time and depth
// limits; a line with only nodes or mate has no time limit; nodes and mate
// add to whichever applies. "infinite" has no limit at all.
void set_limits(const go_line_t& g) {
  search_status_t& st = search_status;
  st.max_time = NO_TIME_LIMIT;
  st.floor_time = NO_TIME_LIMIT;
  st.max_depth = MAX_DEPTH;
  if (st.infinite.load(std::memory_order_relaxed)) return;
  if (st.go_depth > 0) {
    st.max_depth = st.go_depth < MAX_DEPTH ? st.go_depth : MAX_DEPTH;
  } else if (st.movetime > 0) {
    st.max_time = st.movetime > MOVETIME_RESERVE ? static_cast<uint64_t>(st.movetime - MOVETIME_RESERVE) : 1;
  } else if (g.clock || (st.go_nodes <= 0 && st.go_mate <= 0)) {
    if (g.clock) st.time = clock_after_overhead(st.time, search_settings.move_overhead);
    time_budget_t tb = clock_budget(st.time, st.inc, st.movestogo, search_settings.ponder);
    for (int j = 0; j < TIME_TARGETS; ++j) st.time_targets[j] = tb.time_targets[j];
    st.max_time = tb.max_time;
    // Never lose on time waiting for depth 4: after this share of the clock, depth 1 will do.
    if (g.clock) st.floor_time = static_cast<uint64_t>(st.time > 0 ? st.time : 0) / CLOCK_FLOOR_SHARE;
  }
  st.node_limit = st.go_nodes > 0 ? static_cast<uint64_t>(st.go_nodes) : 0;
  st.mate_limit = st.go_mate > 0 ? st.go_mate : 0;
  st.node_checks = st.node_limit != 0 || st.max_time != NO_TIME_LIMIT;
  // A mate search with nothing else to end it searches until its mate or "stop".
  if (st.mate_limit && st.go_depth <= 0 && st.movetime <= 0 && !g.clock && !st.node_limit)
    st.infinite.store(1, std::memory_order_relaxed);
}

// The root moves of "searchmoves": the legal ones; the others are left out,
// named in one line. When none is legal, every move is searched.
void set_root_moves(const board_t& b, const std::vector<std::string_view>& words) {
  search_status_t& st = search_status;
  std::string left_out;
  int n = 0;
  for (std::string_view w : words) {
    const move_t m = parse_legal_move(b, w.data(), w.size());
    if (!m)
      (left_out += ' ') += w;
    else if (n < MAX_MOVES)
      st.root_moves[n++] = m;
  }
  st.root_move_count = n;
  if (!left_out.empty())
    print_line("info string searchmoves: not legal here, left out:%s%s\n", left_out.c_str(),
               n ? "" : "; searching every move");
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
    const uint64_t spent = now_ms() - st.start_time;
    if (hard_limit_reached(spent)) {
      ask_stop_locked();
    } else if (spent < st.max_time) {
      search_settings.wake.wait_for(lock, std::chrono::milliseconds(st.max_time - spent));
    } else {
      search_settings.wake.wait_for(lock, std::chrono::milliseconds(POLL_MS));
    }
  }
}

// Whether helpers take part in the search: always, but under a time limit too
// short for them to help.
bool helpers_can_help() {
  const search_status_t& st = search_status;
  return st.infinite.load(std::memory_order_relaxed) || st.pondering.load(std::memory_order_relaxed) ||
         st.max_time >= HELPERS_MIN_HARD_LIMIT;
}

// One search of the driver. It wakes the search threads, watches the hard
// limit and prints the best move once the main search thread has ended; the
// helpers leave the search on their own (go and the commands that touch the
// records wait for them).
void drive_search() {
  search_status_t& st = search_status;
  st.time_index.store(0, std::memory_order_relaxed);
  st.start_time = now_ms();
  begin_search_threads(helpers_can_help());

  std::unique_lock<std::mutex> lock(search_settings.mutex);
  wait_for_stop(lock);
  search_settings.wake.wait(lock, [&] { return st.done.load(std::memory_order_relaxed) != 0; });
  // An infinite or pondering search answers only when told.
  search_settings.wake.wait(lock, [&] {
    return !st.infinite.load(std::memory_order_relaxed) && !st.pondering.load(std::memory_order_relaxed);
  });
  lock.unlock();

  // The main search thread always completes depth 1: pv holds a searched
  // move unless the root has no legal move.
  move_t best = pv[0][0], reply = pv[0][1];
  if ((reply & MOVE_MASK) == 0 && (best & MOVE_MASK) != 0)
    reply = table_reply(search_settings.thread_positions[0], best);
  print_best_move(best, reply);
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

}  // namespace

time_budget_t clock_budget(int time, int inc, int movestogo, int ponder) {
  time_budget_t tb{};
  if (time < 0) time = 0;
  if (inc < 0) inc = 0;
  const int64_t m = (movestogo >= 1 && movestogo <= BUDGET_MOVES_TO_GO) ? movestogo : BUDGET_MOVES_TO_GO;
  const int64_t reserve = time >= BUDGET_FULL_RESERVE_FROM ? BUDGET_FULL_RESERVE
                                                           : time / BUDGET_RESERVE_DIVISOR + BUDGET_RESERVE_BASE;
  int64_t t = time - reserve;
  if (t < 1) t = 1;
  const int64_t base = t / m + inc;
  for (int j = 0; j < TIME_TARGETS; ++j) {
    double f = j * SOFT_LIMIT_SPREAD / (TIME_TARGETS - 1) + SOFT_LIMIT_FIRST;
    if (ponder) f *= PONDER_SOFT_FACTOR;
    double x = f * static_cast<double>(base);
    tb.time_targets[j] = static_cast<double>(t) > x ? static_cast<uint64_t>(x) : static_cast<uint64_t>(t);
  }
  int64_t hard = t / (m < HARD_LIMIT_MOVES ? m : HARD_LIMIT_MOVES) + inc;
  tb.max_time = static_cast<uint64_t>(hard < t ? hard : t);
  return tb;
}

bool start_driver() {
  static bool started = false;
  static pthread_t driver;
  if (!started) started = start_thread(driver, run_driver, nullptr, SMALL_STACK_BYTES);
  return started;
}

bool search_running() { return driver_running; }

void wait_for_search() {
  join_driver();
  wait_search_threads_idle();
}

void finish_search() {
  if (driver_running) stop_command();
  wait_search_threads_idle();
}

void go_command(const char* args) {
  // A search still running ends first, as on "stop" (its best move is printed).
  if (driver_running) stop_command();
  // The helpers of that search may still be on their way out of it.
  wait_search_threads_idle();
  reset_search_status();

  const position_t& game = *search_settings.position;
  go_line_t line;
  read_go_line(args, game.board->side, line);
  set_limits(line);
  set_root_moves(*game.board, line.searchmoves);
  search_status.multi_pv = search_settings.multi_pv;

  prepare_search();
  driver_running = true;
  go_id.fetch_add(1, std::memory_order_release);
  go_id.notify_all();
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
    answers = search_status.stop.load(std::memory_order_relaxed) && !search_status.infinite.load(std::memory_order_relaxed);
  }
  if (answers) join_driver();
}

void end_of_input() {
  if (!driver_running) return;
  bool told;
  {
    std::lock_guard<std::mutex> lock(search_settings.mutex);
    told = search_status.infinite.load(std::memory_order_relaxed) || search_status.pondering.load(std::memory_order_relaxed);
  }
  if (told)
    stop_command();
  else
    join_driver();
}

}  // namespace varnok
