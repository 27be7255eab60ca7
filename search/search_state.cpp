// search/search_state.cpp: the shared search records, thread records, the
// start-up search tables, move text and the info line.
#include "search/search_state.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <new>

#include "core/clock.h"
#include "core/move_text.h"
#include "core/output.h"
#include "search/score.h"
#include "search/search_control.h"
#include "search/tt.h"

namespace varnok {

search_settings_t search_settings;
search_status_t search_status;
move_t pv[MAX_PLY][MAX_PLY];
int32_t shared_search_depth_cnt[MAX_DEPTH + 1];
int32_t lmr[MAX_DEPTH + 1][MAX_MOVES];

const int32_t lmp[2][LMP_MAX_DEPTH + 1] = {
    {0, 3, 4, 6, 10, 15, 21, 28, 36, 45, 55},
    {0, 5, 6, 9, 15, 23, 32, 42, 54, 68, 83},
};

void init_search_tables() {
  for (int d = 0; d <= MAX_DEPTH; ++d)
    for (int n = 0; n < MAX_MOVES; ++n)
      lmr[d][n] = static_cast<int32_t>(std::sqrt(static_cast<double>(d * n / 8)));
}

void reset_search_status() {
  search_status_t& s = search_status;
  s.max_depth = 0;
  s.stop.store(0, std::memory_order_relaxed);
  s.stop_asked.store(0, std::memory_order_relaxed);
  s.depth_one_done.store(0, std::memory_order_relaxed);
  s.done.store(0, std::memory_order_relaxed);
  s.score.store(0, std::memory_order_relaxed);
  s.depth.store(0, std::memory_order_relaxed);
  s.time_index.store(0, std::memory_order_relaxed);
  s.start_time = 0;
  s.max_time = 0;
  for (uint64_t& t : s.time_targets) t = 0;
  s.infinite.store(0, std::memory_order_relaxed);
  s.pondering.store(0, std::memory_order_relaxed);
  s.node_limit = 0;
  s.mate_limit = 0;
  s.root_move_count = 0;
  s.time = s.inc = s.movestogo = s.go_depth = s.movetime = s.go_mate = 0;
  s.go_nodes = 0;
}

void set_max_threads(int n) {
  finish_search();  // the records must not change under a running search
  if (n > MAX_THREADS) n = MAX_THREADS;
  if (n < 1) n = 1;
  delete[] search_settings.thread_positions;
  search_settings.thread_positions = nullptr;
  int want = n;
  position_t* records = nullptr;
  // Value-initialised: every record starts zeroed (the atomic node counter included).
  while (n >= 1 && (records = new (std::nothrow) position_t[n]()) == nullptr) n /= 2;
  if (!records) {
    n = 1;
    records = new position_t[1]();
  }
  if (n != want) print_line("info string %d thread records could not be allocated, using %d\n", want, n);
  for (int i = 0; i < n; ++i) clear_position(records[i]);
  search_settings.thread_positions = records;
  search_settings.max_threads = n;
  print_line("threads=%d\n", n);
}

void full_reset_search_data() {
  finish_search();
  position_t* game = search_settings.position;
  if (game) {
    clear_position(*game);
    reset_hash_key(*game);
  } else {
    clear_hash_table();
  }
  for (int i = 0; i < search_settings.max_threads; ++i) clear_position(search_settings.thread_positions[i]);
}

int mate_in_moves(int s) { return s > MATE_SCORE_HIGH ? (MATE_SCORE - s + 1) / 2 : 0; }

void score_text(int s, char* out, int size) {
  if (ordinary_score(s))
    std::snprintf(out, static_cast<size_t>(size), "cp %d", s);
  else if (s > 0)
    std::snprintf(out, static_cast<size_t>(size), "mate %d", mate_in_moves(s));
  else
    std::snprintf(out, static_cast<size_t>(size), "mate %d", -((MATE_SCORE + s) / 2));
}

void uci_info() {
  char score[32];
  score_text(search_status.score.load(std::memory_order_relaxed), score, sizeof score);
  uint64_t nodes = 0;
  for (int i = 0; i < search_settings.max_threads; ++i)
    nodes += search_settings.thread_positions[i].nodes.load(std::memory_order_relaxed);
  uint64_t time = now_ms() - search_status.start_time;
  uint64_t nps = nodes * 1000 / (time + 1);
  // The whole line goes out in one write: header, then "pv" and the moves.
  char line[MAX_PLY * 6 + 160];
  int len = std::snprintf(line, sizeof line,
                          "info depth %d score %s nodes %" PRIu64 " time %" PRIu64 " nps %" PRIu64 " pv ",
                          search_status.depth.load(std::memory_order_relaxed), score, nodes, time, nps);
  for (int i = 0; i < MAX_PLY && pv[0][i] != 0 && len < static_cast<int>(sizeof line) - 8; ++i)
    len += std::snprintf(line + len, sizeof line - static_cast<size_t>(len), "%s ", move_to_str(pv[0][i]));
  line[len++] = '\n';
  line[len] = 0;
  print_line("%s", line);
}

}  // namespace varnok
