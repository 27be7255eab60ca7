// search/root.cpp: iterative deepening with aspiration windows, and the
// MultiPV lines of the main search thread.
#include "search/root.h"

#include <algorithm>
#include <utility>

#include "core/clock.h"
#include "core/movegen.h"
#include "search/info_line.h"
#include "search/limits.h"
#include "search/mate_line.h"
#include "search/pvs.h"
#include "search/root_lines.h"
#include "search/score.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/strength.h"

namespace varnok {

// Aspiration windows from this depth on, ASPIRATION_WINDOW either side of the
// last score; a failed search widens its side by half the window plus
// ASPIRATION_WIDEN_STEP. Shallower depths search the full window.
constexpr int ASPIRATION_MIN_DEPTH = 4;
constexpr int ASPIRATION_WINDOW = 6;
constexpr int ASPIRATION_WIDEN_STEP = 2;

namespace {

bool stopped() { return search_status.stop.load(std::memory_order_relaxed) != 0; }

// One root search at `depth` with aspiration windows around `score`, which
// takes the result. False when the search was stopped: the score of an
// interrupted search is not used.
bool search_root(position_t& pos, int depth, int& score) {
  int delta = depth < ASPIRATION_MIN_DEPTH ? MATE_SCORE : ASPIRATION_WINDOW;
  int alpha = std::max(score - delta, -MATE_SCORE);
  int beta = std::min(score + delta, MATE_SCORE);
  for (;;) {
    score = pvs(pos, NODE_ROOT, alpha, beta, depth, 0, NO_NULL);
    if (stopped()) return false;
    delta += delta / 2 + ASPIRATION_WIDEN_STEP;
    if (score <= alpha) {
      alpha = std::max(score - delta, -MATE_SCORE);
    } else if (score >= beta) {
      beta = std::min(score + delta, MATE_SCORE);
    } else {
      return true;
    }
    if (delta > MATE_SCORE) return true;
  }
}

// Lines per iteration: the MultiPV count (or the lines a level chooses among,
// when more), but no more than the root moves the search may play (a root
// without any still has its one line).
int line_count(const position_t& pos) {
  const int wanted = level_lines(search_status.level, search_status.multi_pv);
  if (wanted <= 1) return 1;
  move_t list[MAX_MOVES];
  const int n = legal_moves(*pos.board, list);
  int allowed = 0;
  for (int i = 0; i < n; ++i) allowed += root_move_allowed(list[i]) ? 1 : 0;
  return std::clamp(allowed, 1, wanted);
}

// The line of the root search in pv row 0, with the reported score and depth.
void line_from_pv(root_line_t& l, int score, int depth, int sel_depth) {
  copy_line(l.moves, pv[0]);
  l.score = score;
  l.depth = depth;
  l.sel_depth = sel_depth;
}

// Line k has been searched to the iteration's depth: keep it, then let it rise
// past the lines above it that it outscores (all of this depth), so that the
// lines stay best first.
void keep_line(int k, int score, int depth, int sel_depth) {
  root_line_t* lines = root_lines.line;
  if (pv[0][0] == 0) return;  // no move raised alpha: the line stays as it was
  line_from_pv(lines[k], score, depth, sel_depth);
  for (int j = k; j > 0 && lines[j].score > lines[j - 1].score; --j) std::swap(lines[j], lines[j - 1]);
}

// After the lines of an iteration: line 0 is the search's principal variation
// again, with its score and depth. When a later line has outscored the one its
// first root search chose, the best move has changed (time_index as in pvs).
void line_zero_to_pv(move_t chosen) {
  const root_line_t& best = root_lines.line[0];
  copy_line(pv[0], best.moves);
  if (!same_move(best.moves[0], chosen)) search_status.time_index.store(TIME_TARGETS - 1, std::memory_order_relaxed);
  search_status.score.store(best.score, std::memory_order_relaxed);
  search_status.depth.store(best.depth, std::memory_order_relaxed);
}

// The lines of the previous iteration, while an iteration runs.
root_line_t previous[MAX_MULTI_PV];

// An iteration was interrupted after `searched` lines: the lines after them
// are the previous iteration's, in their order, but for those whose first move
// a line of this iteration has taken.
void fill_unsearched_lines(int searched) {
  root_line_t* lines = root_lines.line;
  int next = searched;
  for (int j = 0; j < root_lines.count && next < root_lines.count; ++j) {
    bool taken = false;
    for (int i = 0; i < searched && !taken; ++i) taken = same_move_text(lines[i].moves[0], previous[j].moves[0]);
    if (!taken) lines[next++] = previous[j];
  }
}

// The final state of line 0 when its root search was interrupted: what that
// search found so far is the answer (as with one line). A later line that
// begins with the same move gives way to the old line 0.
void merge_interrupted_line_zero(int sel_depth) {
  root_line_t* lines = root_lines.line;
  if (pv[0][0] == 0) return;
  if (!same_move_text(pv[0][0], lines[0].moves[0]))
    for (int j = 1; j < root_lines.count; ++j)
      if (same_move_text(lines[j].moves[0], pv[0][0])) {
        lines[j] = lines[0];
        break;
      }
  line_from_pv(lines[0], search_status.score.load(std::memory_order_relaxed),
               search_status.depth.load(std::memory_order_relaxed), sel_depth);
}

// The info line of l: plain, or with the extended info with its multipv
// number and a mate line completed from the table.
void report_line(position_t& pos, const root_line_t& l, int number) {
  if (search_settings.extended_info == 0) {
    uci_info(pos, l, 0);
    return;
  }
  root_line_t shown = l;
  complete_mate_line(pos, shown.moves, shown.score);
  uci_info(pos, shown, number);
}

// The info lines, once the search has a line to show (a root without legal
// moves never has one): one line, or each of the first MultiPV lines.
void report(position_t& pos, int sel_depth) {
  if (root_lines.count == 1) {
    if (pv[0][0] == 0) return;
    line_from_pv(root_lines.line[0], search_status.score.load(std::memory_order_relaxed),
                 search_status.depth.load(std::memory_order_relaxed), sel_depth);
  }
  const int reported = std::min(root_lines.count, search_status.multi_pv);
  for (int k = 0; k < reported; ++k)
    if (root_lines.line[k].moves[0] != 0) report_line(pos, root_lines.line[k], k + 1);
}

}  // namespace

void search_thread(position_t* r) {
  position_t& pos = *r;
  const bool main_thread = pos.thread_id == 0;
  const int limit = depth_share_limit(search_settings.max_threads);
  pos.nodes.store(0, std::memory_order_relaxed);
  int score = 0;
  bool mate_found = false;
  // Helper threads search one line: they help through the table only.
  const int lines = main_thread ? line_count(pos) : 1;
  if (main_thread) {
    root_lines.count = lines;
    root_lines.index = 0;
    for (int k = 0; k < lines; ++k) root_lines.line[k] = root_line_t{};
  }
  bool line_zero_interrupted = false;

  for (int depth = 1; depth <= search_status.max_depth; ++depth) {
    const int arrived = shared_search_depth_cnt[depth].fetch_add(1, std::memory_order_relaxed) + 1;
    // Helper threads spread over depths: enough threads already search this one.
    if (!main_thread && depth > 1 && depth < search_status.max_depth && arrived > limit) continue;

    bool interrupted = false;
    move_t chosen = 0;  // the move line 0's root search chose
    if (main_thread && lines > 1) std::copy(root_lines.line, root_lines.line + lines, previous);
    for (int k = 0; k < lines; ++k) {
      if (main_thread) {
        root_lines.index = k;
        pos.sel_depth = 0;
        if (k > 0) pv[0][0] = 0;
      }
      // Each line's window is centred on its own last score.
      int line_score = k == 0 ? score : root_lines.line[k].score;
      if (!search_root(pos, depth, line_score)) {
        interrupted = true;
        line_zero_interrupted = k == 0;
        if (main_thread && k > 0) fill_unsearched_lines(k);
        break;
      }
      if (k == 0) score = line_score;
      if (lines > 1) {
        if (k == 0) chosen = pv[0][0];
        keep_line(k, line_score, depth, pos.sel_depth);
      }
    }
    // Line 0 back in pv, unless its own search was interrupted (then pv holds
    // what that search found, as with one line).
    if (main_thread && lines > 1) {
      root_lines.index = 0;
      if (!line_zero_interrupted) {
        line_zero_to_pv(chosen);
        score = root_lines.line[0].score;
      }
    }
    if (interrupted) break;

    if (main_thread) {
      // The helpers are let in only after the flags are set: waking them may
      // cost the main search thread its core, and they must find depth 1
      // complete (or the search over) without it.
      if (depth == 1) {
        complete_depth_one();
        release_helpers();
      }
      report(pos, pos.sel_depth);
      if (mate_limit_reached(search_status.score.load(std::memory_order_relaxed))) {
        mate_found = true;
        break;
      }
      if (!search_status.pondering.load(std::memory_order_relaxed)) {
        uint64_t t = search_status.time_targets[search_status.time_index.load(std::memory_order_relaxed)];
        if (t != 0 && depth >= TIME_LIMIT_MIN_DEPTH && ms_since(search_status.start_time) >= t) break;
      }
    }
  }

  if (main_thread) {
    if (lines > 1 && line_zero_interrupted) merge_interrupted_line_zero(pos.sel_depth);
    report(pos, pos.sel_depth);
    root_lines.index = 0;
    if (search_status.level) {
      // With one line shown, the line played is shown last: the last line
      // begins with the move, as GUIs expect.
      const int k = play_level_line();
      if (k > 0 && search_status.multi_pv == 1) report_line(pos, root_lines.line[k], 1);
    }
    end_iterations(mate_found);
    release_helpers();  // helpers still waiting for depth 1 come in only to leave
  }
}

}  // namespace varnok
