// search/pvs.cpp: the node search: draws, table, forward pruning, the move loop
// with its reductions and extensions, and the cut-off updates.
#include "search/pvs.h"

#include "core/legality.h"
#include "core/make_move.h"
#include "eval/eval.h"
#include "eval/see.h"
#include "search/draw.h"
#include "search/info_line.h"
#include "search/limits.h"
#include "search/look_ahead.h"
#include "search/move_picker.h"
#include "search/ordering.h"
#include "search/qsearch.h"
#include "search/reductions.h"
#include "search/root_lines.h"
#include "search/score.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace varnok {

namespace {

// Internal iterative deepening: PV nodes without a table move at this depth or
// more first search IID_REDUCTION plies shallower to find one.
constexpr int IID_MIN_DEPTH = 5;
constexpr int IID_REDUCTION = 2;

constexpr int RAZOR_MAX_DEPTH = 3;
constexpr int RAZOR_MARGIN = 200;

constexpr int FUTILITY_MAX_DEPTH = 6;  // reverse futility
constexpr int FUTILITY_MARGIN = 80;    // per ply of remaining depth

// Null move: reduced by NULL_MOVE_REDUCTION + depth / NULL_MOVE_DEPTH_DIVISOR
// plies, and one more for each NULL_MOVE_STEP of eval above beta (at most
// NULL_MOVE_MAX_STEPS more).
constexpr int NULL_MOVE_MIN_DEPTH = 2;
constexpr int NULL_MOVE_REDUCTION = 3;
constexpr int NULL_MOVE_DEPTH_DIVISOR = 4;
constexpr int NULL_MOVE_STEP = 80;
constexpr int NULL_MOVE_MAX_STEPS = 3;

constexpr int PROBCUT_MIN_DEPTH = 5;
constexpr int PROBCUT_MARGIN = 80;
constexpr int PROBCUT_REDUCTION = 4;

// Singular extension: the table move is tried alone at half depth against the
// table score minus one per ply; its entry must be a lower bound at most
// SINGULAR_TABLE_DEPTH_GAP plies shallower than this node.
constexpr int SINGULAR_MIN_DEPTH = 8;
constexpr int SINGULAR_TABLE_DEPTH_GAP = 3;

constexpr int BAD_CAPTURE_MARGIN = 100;  // per ply of remaining depth

// Late-move reductions apply from this depth; every LMR_HISTORY_STEP of a quiet
// move's ordering score reduces it one ply less (or more, when negative).
constexpr int LMR_MIN_DEPTH = 3;
constexpr int LMR_HISTORY_STEP = 4096;

// A quiet cut-off that beats beta by more than this earns the history bonus of
// one ply deeper.
constexpr int HISTORY_BONUS_MARGIN = 80;

inline bool stopped() { return search_status.stop.load(std::memory_order_relaxed) != 0; }

// The side to move has a knight, bishop, rook or queen.
inline bool has_piece(const board_t& b) {
  return (b.occ[b.side] & (b.piece_occ[KNIGHT] | b.piece_occ[BISHOP] | b.piece_occ[ROOK] | b.piece_occ[QUEEN])) != 0;
}

// pv row ply = m followed by row ply + 1 up to and including its 0.
inline void update_pv(int ply, move_t m) {
  pv[ply][0] = m;
  int i = 0;
  do {
    pv[ply][i + 1] = pv[ply + 1][i];
  } while (pv[ply + 1][i++] != 0 && i < MAX_PLY - 1);
}

// Root report of the main search thread when a move raises alpha.
inline void report_root_move(move_t m, int v, int depth) {
  int ti = search_status.time_index.load(std::memory_order_relaxed);
  if (!same_move(m, pv[0][0]))
    ti = TIME_TARGETS - 1;
  else if (ti > 0)
    --ti;
  search_status.time_index.store(ti, std::memory_order_relaxed);
  search_status.score.store(v, std::memory_order_relaxed);
  search_status.depth.store(depth, std::memory_order_relaxed);
}

}  // namespace

int pvs(position_t& pos, node_type_t node, int alpha, int beta, int depth, int ply, null_move_t null_move,
        move_t excluded) {
  const bool root = node == NODE_ROOT;
  const bool pv_node = node != NODE_NON_PV;
  const node_type_t child_pv = pv_node ? NODE_PV : NODE_NON_PV;

  // 1. Horizon.
  if (depth < 1) return qsearch(pos, pv_node, alpha, beta, 0, ply);
  if (ply > pos.sel_depth) pos.sel_depth = ply;

  // 2. Mate distance.
  if (mate_distance_closes(alpha, beta, ply)) return alpha;

  board_t& b = *pos.board;
  // 3. Ply limit.
  if (!root && ply == MAX_SEARCH_PLY) return eval(b);

  // 4. Stop, and the node limit.
  if (stopped() || limit_reached_at_node(pos)) return 0;

  // 5. Draws.
  if (!root && is_draw(pos)) return 0;

  // 6. Continuation row of the previous move.
  cont_row_t row = continuation_row(pos);

  const bool main_thread = pos.thread_id == 0;
  const bool in_check = b.in_check != 0;

  // 7. Table probe and static evaluation.
  uint64_t data = 0;  // entry of the last probe (0: miss); feeds the singular test
  move_t hash_mv = 0;
  int hash_s = -MATE_SCORE;  // score of the step-7 hit, converted for ply
  int static_eval;
  if (excluded) {
    static_eval = in_check ? mated_in(ply) : eval(b);
  } else {
    if (!in_check) prefetch_pawn_entry(b.phash_key);
    data = get_hash_data(pos);
    if (data) {
      hash_mv = hash_move(data);
      hash_s = score_from_hash(hash_score(data), ply);
      const int bound = hash_bound(data);
      if (!pv_node && hash_depth(data) >= depth && hash_score_decides(bound, hash_s, alpha, beta)) {
        // A quiet table move is rewarded for a cut-off and punished for failing low.
        if (hash_mv & QUIET_MARK) {
          if (bound == BOUND_LOWER) {
            update_killers(pos, ply, hash_mv);
            set_counter_move(pos, hash_mv);
            add_to_history(pos, row, hash_mv, history_bonus(depth));
          } else if (bound == BOUND_UPPER) {
            add_to_history(pos, row, hash_mv, -history_bonus(depth));
          }
        }
        return hash_s;
      }
      prefetch_hash_move_child(b, pos.hash_key, hash_mv);
      static_eval = in_check ? mated_in(ply) : hash_eval(data);
    } else if (in_check) {
      static_eval = mated_in(ply);
    } else {
      static_eval = eval(b);
      set_hash_eval(pos.hash_key, static_eval);
    }
  }
  b.static_eval = static_cast<int16_t>(static_eval);

  // 8. Improving: better than two plies ago.
  const int improving = (ply > 1 && !in_check && (pos.board - 2)->static_eval <= static_eval) ? 1 : 0;

  // 9. Pruning evaluation, sharpened by the table's bound.
  const int e = data && !in_check ? sharpened_eval(static_eval, hash_bound(data), hash_s) : static_eval;

  // 10. Forward pruning.
  if (null_move == ALLOW_NULL && !in_check && ordinary_score(beta)) {
    if (pv_node) {
      // Internal iterative deepening: find a move to search first.
      if (depth >= IID_MIN_DEPTH && (hash_mv & MOVE_MASK) == 0) {
        pvs(pos, NODE_PV, alpha, beta, depth - IID_REDUCTION, ply, NO_NULL);
        data = get_hash_data(pos);
        if (data) hash_mv = hash_move(data);
      }
    } else {
      // 10.1 Razoring.
      if (depth <= RAZOR_MAX_DEPTH && e + RAZOR_MARGIN < beta) {
        int v = qsearch(pos, false, alpha, beta, 0, ply);
        if (v < beta) return v;
      }
      if (has_piece(b)) {
        // 10.2 Reverse futility.
        if (depth <= FUTILITY_MAX_DEPTH && e >= beta + FUTILITY_MARGIN * depth) return e;
        // 10.3 Null move.
        if (depth >= NULL_MOVE_MIN_DEPTH && e >= beta) {
          int over = (e - beta) / NULL_MOVE_STEP;
          int r = NULL_MOVE_REDUCTION + depth / NULL_MOVE_DEPTH_DIVISOR +
                  (over < NULL_MOVE_MAX_STEPS ? over : NULL_MOVE_MAX_STEPS);
          make_null_move(pos);
          int v = -pvs(pos, NODE_NON_PV, -beta, -beta + 1, depth - r, ply + 1, NO_NULL);
          take_back(pos);
          if (stopped()) return 0;
          if (v >= beta) return ordinary_score(v) ? v : beta;
        }
      }
      // 10.4 Probcut: a good capture that beats beta by a margin at reduced depth.
      if (depth >= PROBCUT_MIN_DEPTH) {
        const int rbeta = beta + PROBCUT_MARGIN;
        move_picker_t mp;
        init_picker(mp, b, false);
        mp.stage = STAGE_CAPTURES;
        for (move_t m; (m = next_move(mp, pos, hash_mv, ply)) != 0;) {
          if (same_move(m, hash_mv) && ((m & QUIET_MARK) || SEE(b, m) < 0)) continue;
          const uint64_t child_key = prefetch_child(b, pos.hash_key, m);
          if (!legal_move(b, m)) continue;
          make_move(pos, m, child_key);
          int v = -pvs(pos, NODE_NON_PV, -rbeta, -rbeta + 1, depth - PROBCUT_REDUCTION, ply + 1, ALLOW_NULL);
          take_back(pos);
          if (v >= rbeta) return v;
        }
      }
    }
  }

  // 11. Move loop set-up.
  move_picker_t mp;
  init_picker(mp, b, true);
  int best = mated_in(ply);
  move_t best_move = hash_mv;
  int bound = BOUND_UPPER;
  int n = 0;
  move_t quiets[MAX_MOVES];
  int quiet_count = 0;
  const bool singular_possible = depth >= SINGULAR_MIN_DEPTH && !excluded;

  // 12. Move loop.
  for (move_t m; (m = next_move(mp, pos, hash_mv, ply)) != 0;) {
    const int stage = mp.stage;
    if (same_move(m, excluded)) continue;
    if (root && (!root_move_allowed(m) || (main_thread && left_out_at_root(m)))) continue;
    if (!root) {
      // Late-move pruning: the rest of the quiet stage is skipped.
      if (stage == STAGE_QUIETS && depth <= LMP_MAX_DEPTH && n >= lmp[improving][depth]) {
        mp.index = mp.count;
        continue;
      }
      if (stage == STAGE_BAD_CAPTURES && move_score(m) < -BAD_CAPTURE_MARGIN * depth) continue;
    }
    const uint64_t child_key = prefetch_child(b, pos.hash_key, m);
    if (!legal_move(b, m)) continue;

    int nd = depth - 1;
    // Singular extension of the hash move.
    if (singular_possible && !root && (hash_mv & MOVE_MASK) && same_move(m, hash_mv) && ordinary_score(hash_s) &&
        data && hash_bound(data) == BOUND_LOWER && hash_depth(data) >= depth - SINGULAR_TABLE_DEPTH_GAP) {
      int sbeta = hash_s - depth;
      int v = pvs(pos, NODE_NON_PV, sbeta - 1, sbeta, depth / 2, ply, NO_NULL, m);
      if (v < sbeta) nd = depth;
    }

    prefetch_next_child(mp, b, pos.hash_key);
    make_move(pos, m, child_key);
    ++n;
    if (pv_node && main_thread) pv[ply + 1][0] = 0;
    if (root && main_thread && search_settings.extended_info) report_current_move(b, m, root_lines.index + n);

    int v;
    if (n == 1) {
      v = -pvs(pos, child_pv, -beta, -alpha, nd, ply + 1, ALLOW_NULL);
    } else {
      int reduction = 0;
      if (depth >= LMR_MIN_DEPTH && stage == STAGE_QUIETS) {
        int r = lmr[depth][n < MAX_MOVES ? n : MAX_MOVES - 1] + (improving ? 0 : 1);
        if (r != 0 && pv_node) r -= 1;
        r -= move_score(m) / LMR_HISTORY_STEP;
        if (r >= nd)
          reduction = nd - 1;
        else if (r > 0)
          reduction = r;
      }
      v = -pvs(pos, NODE_NON_PV, -alpha - 1, -alpha, nd - reduction, ply + 1, ALLOW_NULL);
      if (reduction != 0 && v > alpha) v = -pvs(pos, NODE_NON_PV, -alpha - 1, -alpha, nd, ply + 1, ALLOW_NULL);
      if (v > alpha && v < beta) v = -pvs(pos, NODE_PV, -beta, -alpha, nd, ply + 1, ALLOW_NULL);
    }
    take_back(pos);
    if (stopped()) return 0;

    if (v > best) {
      if (v > alpha) {
        if (pv_node && main_thread) {
          // Only line 0 of a MultiPV search reports; the others are kept by the root loop.
          if (root && root_lines.index == 0) report_root_move(m, v, depth);
          update_pv(ply, m);
        }
        if (v >= beta) {
          // 13. Cut-off.
          bound = BOUND_LOWER;
          best_move = m;
          best = v;
          if (!in_check && (m & QUIET_MARK)) {
            int bonus = history_bonus(v > beta + HISTORY_BONUS_MARGIN ? depth + 1 : depth);
            update_killers(pos, ply, m);
            set_counter_move(pos, m);
            add_to_history(pos, row, m, bonus);
            for (int i = 0; i < quiet_count; ++i) add_to_history(pos, row, quiets[i], -bonus);
          }
          break;
        }
        best_move = m;
        best = alpha = v;
        bound = BOUND_EXACT;
      } else {
        best = v;
      }
    }
    if ((m & QUIET_MARK) && quiet_count < MAX_MOVES) quiets[quiet_count++] = m;
  }

  // 14. No legal move.
  if (n == 0) {
    if (excluded) return mated_in(ply);
    return in_check ? mated_in(ply) : 0;
  }

  // 15. Store. A later MultiPV line leaves the root entry to line 0, whose move it keeps first.
  if (!excluded && !(root && main_thread && root_lines.index > 0))
    set_hash_data(pos.hash_key, best_move, best, static_eval, depth, bound, ply);
  return best;
}

}  // namespace varnok
