// search/pvs.cpp: the node search: draws, table, forward pruning, the move loop
// with its reductions and extensions, and the cut-off updates.
#include "search/pvs.h"

#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "eval/eval.h"
#include "eval/see.h"
#include "search/limits.h"
#include "search/move_picker.h"
#include "search/ordering.h"
#include "search/qsearch.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace varnok {

namespace {

constexpr int MAX_SEARCH_PLY = 120;
constexpr int RAZOR_MARGIN = 200;
constexpr int FUTILITY_MARGIN = 80;    // per ply of remaining depth
constexpr int NULL_MOVE_STEP = 80;     // each 80 of eval above beta reduces one more ply (up to 3)
constexpr int PROBCUT_MARGIN = 80;
constexpr int BAD_CAPTURE_MARGIN = 100;  // per ply of remaining depth

inline bool stopped() { return search_status.stop.load(std::memory_order_relaxed) != 0; }

inline bool ordinary(int s) { return s >= MATE_SCORE_LOW && s <= MATE_SCORE_HIGH; }

inline int move_value(move_t m) { return static_cast<int16_t>(static_cast<uint32_t>(m) >> 16); }

// The side to move has a knight, bishop, rook or queen.
inline bool has_piece(const board_t& b) {
  return (b.occ[b.side] & (b.piece_occ[KNIGHT] | b.piece_occ[BISHOP] | b.piece_occ[ROOK] | b.piece_occ[QUEEN])) != 0;
}

// Push a copy of the state with the other side to move (no node is counted).
void make_null_move(position_t& pos) {
  board_t* b = pos.board + 1;
  *b = *pos.board;
  pos.board = b;
  uint64_t key = pos.hash_key;
  if (b->ep != NO_SQ) {
    key ^= shared_z_keys.piece_keys[b->ep][EP_KEY];
    b->ep = NO_SQ;
  }
  b->side ^= 1;
  b->last_move = 0;
  key ^= shared_z_keys.side_key;
  pos.hash_key = key;
  pos.hash_keys[++pos.hash_keys_idx] = key;
  set_pins_and_checks(*b);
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
    ti = 9;
  else if (ti > 0)
    --ti;
  search_status.time_index.store(ti, std::memory_order_relaxed);
  search_status.score.store(v, std::memory_order_relaxed);
  search_status.depth.store(depth, std::memory_order_relaxed);
}

}  // namespace

int pvs(position_t& pos, int root, int pv_node, int alpha, int beta, int depth, int ply, int null_allowed,
        move_t excluded) {
  // 1. Horizon.
  if (depth < 1) return qsearch(pos, pv_node, alpha, beta, 0, ply);

  // 2. Mate distance.
  if (alpha < ply - 30000) alpha = ply - 30000;
  if (beta > 30001 - ply) beta = 30001 - ply;
  if (alpha >= beta) return alpha;

  board_t& b = *pos.board;
  // 3. Ply limit.
  if (!root && ply == MAX_SEARCH_PLY) return eval(b);

  // 4. Stop, and the node limit.
  if (stopped() || node_limit_reached(pos)) return 0;

  // 5. Draws.
  if (!root && is_draw(pos)) return 0;

  // 6. Continuation row of the previous move.
  cont_row_t row = continuation_row(pos);

  const bool main_thread = pos.thread_id == 0;
  const bool in_check = b.in_check != 0;

  // 7. Table probe and static evaluation.
  uint64_t data = 0;        // entry of the last probe (0: miss); feeds the singular test
  move_t hash_mv = 0;
  int hash_s = -30000;      // score of the step-7 hit, converted for ply
  int static_eval;
  if (excluded) {
    static_eval = in_check ? ply - 30000 : eval(b);
  } else {
    data = get_hash_data(pos);
    if (data) {
      hash_mv = hash_move(data);
      hash_s = score_from_hash(hash_score(data), ply);
      if (!pv_node && hash_depth(data) >= depth) {
        int bound = hash_bound(data);
        if (bound == BOUND_LOWER && hash_s >= beta) {
          if (hash_mv & QUIET_MARK) {
            update_killers(pos, ply, hash_mv);
            set_counter_move(pos, hash_mv);
            add_to_history(pos, row, hash_mv, history_bonus(depth));
          }
          return hash_s;
        }
        if (bound == BOUND_UPPER && hash_s <= alpha) {
          if (hash_mv & QUIET_MARK) add_to_history(pos, row, hash_mv, -history_bonus(depth));
          return hash_s;
        }
        if (bound == BOUND_EXACT) return hash_s;
      }
      static_eval = in_check ? ply - 30000 : hash_eval(data);
    } else if (in_check) {
      static_eval = ply - 30000;
    } else {
      static_eval = eval(b);
      set_hash_eval(pos.hash_key, static_eval);
    }
  }
  b.static_eval = static_cast<int16_t>(static_eval);

  // 8. Improving: better than two plies ago.
  const int improving = (ply > 1 && !in_check && (pos.board - 2)->static_eval <= static_eval) ? 1 : 0;

  // 9. Pruning evaluation, sharpened by the table's bound.
  int e = static_eval;
  if (data && !in_check) {
    int bound = hash_bound(data);
    if ((bound == BOUND_LOWER && hash_s > e) || (bound == BOUND_UPPER && hash_s < e) || bound == BOUND_EXACT)
      e = hash_s;
  }

  // 10. Forward pruning.
  if (null_allowed && !in_check && ordinary(beta)) {
    if (pv_node) {
      // Internal iterative deepening: find a move to search first.
      if (depth > 4 && (hash_mv & MOVE_MASK) == 0) {
        pvs(pos, 0, 1, alpha, beta, depth - 2, ply, 0, 0);
        data = get_hash_data(pos);
        if (data) hash_mv = hash_move(data);
      }
    } else {
      // 10.1 Razoring.
      if (depth <= 3 && e + RAZOR_MARGIN < beta) {
        int v = qsearch(pos, 0, alpha, beta, 0, ply);
        if (v < beta) return v;
      }
      if (has_piece(b)) {
        // 10.2 Reverse futility.
        if (depth <= 6 && e >= beta + FUTILITY_MARGIN * depth) return e;
        // 10.3 Null move.
        if (depth > 1 && e >= beta) {
          int over = (e - beta) / NULL_MOVE_STEP;
          int r = 3 + depth / 4 + (over < 3 ? over : 3);
          make_null_move(pos);
          int v = -pvs(pos, 0, 0, -beta, -beta + 1, depth - r, ply + 1, 0, 0);
          take_back(pos);
          if (stopped()) return 0;
          if (v >= beta) return ordinary(v) ? v : beta;
        }
      }
      // 10.4 Probcut: a good capture that beats beta by a margin at reduced depth.
      if (depth > 4) {
        const int rbeta = beta + PROBCUT_MARGIN;
        move_picker_t mp;
        init_picker(mp, b, 0);
        mp.stage = STAGE_CAPTURES;
        for (move_t m; (m = next_move(mp, pos, hash_mv, ply)) != 0;) {
          if (same_move(m, hash_mv) && ((m & QUIET_MARK) || SEE(b, m) < 0)) continue;
          if (!legal_move(b, m)) continue;
          make_move(pos, m);
          prefetch_hash(pos.hash_key);
          int v = -pvs(pos, 0, 0, -rbeta, -rbeta + 1, depth - 4, ply + 1, 1, 0);
          take_back(pos);
          if (v >= rbeta) return v;
        }
      }
    }
  }

  // 11. Move loop set-up.
  move_picker_t mp;
  init_picker(mp, b, 1);
  int best = ply - 30000;
  move_t best_move = hash_mv;
  int bound = BOUND_UPPER;
  int n = 0;
  move_t quiets[MAX_MOVES];
  int quiet_count = 0;
  const bool singular_possible = depth > 7 && !excluded;

  // 12. Move loop.
  for (move_t m; (m = next_move(mp, pos, hash_mv, ply)) != 0;) {
    const int stage = mp.stage;
    if (same_move(m, excluded)) continue;
    if (root && !root_move_allowed(m)) continue;
    if (!root) {
      // Late-move pruning: the rest of the quiet stage is skipped.
      if (stage == STAGE_QUIETS && depth <= 10 && n >= lmp[improving][depth]) {
        mp.index = mp.count;
        continue;
      }
      if (stage == STAGE_BAD_CAPTURES && move_value(m) < -BAD_CAPTURE_MARGIN * depth) continue;
    }
    if (!legal_move(b, m)) continue;

    int nd = depth - 1;
    // Singular extension of the hash move.
    if (singular_possible && !root && (hash_mv & MOVE_MASK) && same_move(m, hash_mv) && ordinary(hash_s) &&
        data && hash_bound(data) == BOUND_LOWER && hash_depth(data) >= depth - 3) {
      int sbeta = hash_s - depth;
      int v = pvs(pos, 0, 0, sbeta - 1, sbeta, depth / 2, ply, 0, m);
      if (v < sbeta) nd = depth;
    }

    make_move(pos, m);

    prefetch_hash(pos.hash_key);
    ++n;
    if (pv_node && main_thread) pv[ply + 1][0] = 0;

    int v;
    if (n == 1) {
      v = -pvs(pos, 0, pv_node, -beta, -alpha, nd, ply + 1, 1, 0);
    } else {
      int reduction = 0;
      if (depth > 2 && stage == STAGE_QUIETS) {
        int r = lmr[depth][n < MAX_MOVES ? n : MAX_MOVES - 1] + (improving ? 0 : 1);
        if (r != 0 && pv_node) r -= 1;
        r -= move_value(m) / 4096;
        if (r >= nd)
          reduction = nd - 1;
        else if (r > 0)
          reduction = r;
      }
      v = -pvs(pos, 0, 0, -alpha - 1, -alpha, nd - reduction, ply + 1, 1, 0);
      if (reduction != 0 && v > alpha) v = -pvs(pos, 0, 0, -alpha - 1, -alpha, nd, ply + 1, 1, 0);
      if (v > alpha && v < beta) v = -pvs(pos, 0, 1, -beta, -alpha, nd, ply + 1, 1, 0);
    }
    take_back(pos);
    if (stopped()) return 0;

    if (v > best) {
      if (v > alpha) {
        if (pv_node && main_thread) {
          if (root) report_root_move(m, v, depth);
          update_pv(ply, m);
        }
        if (v >= beta) {
          // 13. Cut-off.
          bound = BOUND_LOWER;
          best_move = m;
          best = v;
          if (!in_check && (m & QUIET_MARK)) {
            int bonus = history_bonus(v > beta + 80 ? depth + 1 : depth);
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
    if (excluded) return ply - 30000;
    return in_check ? ply - 30000 : 0;
  }

  // 15. Store.
  if (!excluded) set_hash_data(pos.hash_key, best_move, best, static_eval, depth, bound, ply);
  return best;
}

}  // namespace varnok
