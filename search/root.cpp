// search/root.cpp: iterative deepening with aspiration windows.
#include "search/root.h"

#include <algorithm>

#include "core/clock.h"
#include "search/info_line.h"
#include "search/limits.h"
#include "search/pvs.h"
#include "search/score.h"
#include "search/search_state.h"

namespace varnok {

// Aspiration windows from this depth on, ASPIRATION_WINDOW either side of the
// last score; a failed search widens its side by half the window plus
// ASPIRATION_WIDEN_STEP. Shallower depths search the full window.
constexpr int ASPIRATION_MIN_DEPTH = 4;
constexpr int ASPIRATION_WINDOW = 6;
constexpr int ASPIRATION_WIDEN_STEP = 2;

namespace {

// The info line, once the search has a line to show (a root without legal
// moves never has one).
void report() {
  if (pv[0][0] != 0) uci_info();
}

}  // namespace

void search_thread(position_t* r) {
  position_t& pos = *r;
  const bool main_thread = pos.thread_id == 0;
  const int limit = depth_share_limit(search_settings.max_threads);
  pos.nodes.store(0, std::memory_order_relaxed);
  int score = 0;
  bool mate_found = false;

  for (int depth = 1; depth <= search_status.max_depth; ++depth) {
    const int arrived = shared_search_depth_cnt[depth].fetch_add(1, std::memory_order_relaxed) + 1;
    // Helper threads spread over depths: enough threads already search this one.
    if (!main_thread && depth > 1 && depth < search_status.max_depth && arrived > limit) continue;

    int delta = depth < ASPIRATION_MIN_DEPTH ? MATE_SCORE : ASPIRATION_WINDOW;
    int alpha = std::max(score - delta, -MATE_SCORE);
    int beta = std::min(score + delta, MATE_SCORE);
    bool interrupted = false;
    for (;;) {
      score = pvs(pos, NODE_ROOT, alpha, beta, depth, 0, NO_NULL);
      if (search_status.stop.load(std::memory_order_relaxed)) {
        interrupted = true;
        break;
      }
      delta += delta / 2 + ASPIRATION_WIDEN_STEP;
      if (score <= alpha) {
        alpha = std::max(score - delta, -MATE_SCORE);
      } else if (score >= beta) {
        beta = std::min(score + delta, MATE_SCORE);
      } else {
        break;
      }
      if (delta > MATE_SCORE) break;
    }
    if (interrupted) break;

    if (main_thread) {
      if (depth == 1) complete_depth_one();
      report();
      if (mate_limit_reached(search_status.score.load(std::memory_order_relaxed))) {
        mate_found = true;
        break;
      }
      if (!search_status.pondering.load(std::memory_order_relaxed)) {
        uint64_t t = search_status.time_targets[search_status.time_index.load(std::memory_order_relaxed)];
        if (t != 0 && depth >= TIME_LIMIT_MIN_DEPTH && now_ms() - search_status.start_time >= t) break;
      }
    }
  }

  if (main_thread) {
    report();
    end_iterations(mate_found);
  }
}

}  // namespace varnok
