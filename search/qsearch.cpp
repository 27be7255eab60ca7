// search/qsearch.cpp: quiescence search.
#include "search/qsearch.h"

#include "core/legality.h"
#include "core/make_move.h"
#include "eval/eval.h"
#include "search/draw.h"
#include "search/look_ahead.h"
#include "search/move_picker.h"
#include "search/score.h"
#include "search/tt.h"

namespace varnok {

int qsearch(position_t& pos, bool pv, int alpha, int beta, int qdepth, int ply) {
  if (ply > pos.sel_depth) pos.sel_depth = ply;
  // 1. Mate distance.
  if (mate_distance_closes(alpha, beta, ply)) return alpha;

  const board_t& b = *pos.board;
  // 2. Ply limit.
  if (ply == MAX_SEARCH_PLY) return eval(b);

  // 3. Draws.
  if (is_draw(pos)) return 0;

  // 4. Table: a hit needs a matching check word, a non-zero data word and a
  // pseudo-legal move (when it has one).
  const int td = (b.in_check || qdepth == 0) ? 0 : -1;
  // Past the first quiescence ply the table seldom holds the position (about
  // one probe in seventeen hits): the evaluation is computed at once, while
  // the entry is still on its way from memory, for the stand pat on a miss.
  const bool eval_first = !b.in_check && qdepth < 0;
  const int early_eval = eval_first ? eval(b) : 0;
  if (!b.in_check && !eval_first) prefetch_pawn_entry(b.phash_key);
  uint64_t data = get_hash_data(pos);
  move_t hash_mv = 0;
  int hash_s = 0;
  if (data) {
    hash_mv = hash_move(data);
    hash_s = score_from_hash(hash_score(data), ply);
    if (!pv && hash_depth(data) >= td && hash_score_decides(hash_bound(data), hash_s, alpha, beta)) return hash_s;
    prefetch_hash_move_child(b, pos.hash_key, hash_mv);
  }

  // 5. Stand pat.
  int best, stored_eval;
  if (b.in_check) {
    best = stored_eval = mated_in(ply);
  } else {
    int stand;
    if (data) {
      stored_eval = hash_eval(data);
      stand = sharpened_eval(stored_eval, hash_bound(data), hash_s);
    } else {
      stand = stored_eval = eval_first ? early_eval : eval(b);
    }
    if (stand >= beta) return stand;
    best = stand;
    if (alpha < stand) alpha = stand;
  }

  // 6. Move loop. Unlike pvs it does not load the next sibling's entry ahead:
  // a quiescence node mostly ends on its first capture, and the wasted loads
  // cost more than the others save.
  move_picker_t mp;
  init_picker(mp, b, false, qdepth == 0 ? CAPTURES_QS_FIRST : CAPTURES_QS_DEEP);
  move_t best_move = hash_mv;
  int bound = BOUND_UPPER;
  for (move_t m; (m = next_move(mp, pos, hash_mv, ply)) != 0;) {
    const uint64_t child_key = prefetch_child(b, pos.hash_key, m);
    if (!legal_move(b, m)) continue;
    make_move(pos, m, child_key);
    int v = -qsearch(pos, false, -beta, -alpha, qdepth - 1, ply + 1);
    take_back(pos);
    if (v <= best) continue;
    if (v <= alpha) {
      best = v;
      continue;
    }
    best_move = m;
    if (v >= beta) {
      best = v;
      bound = BOUND_LOWER;
      break;
    }
    best = alpha = v;
    bound = BOUND_EXACT;
  }

  // 7. Store.
  set_hash_data(pos.hash_key, best_move, best, stored_eval, td, bound, ply);
  return best;
}

}  // namespace varnok
