// search/move_picker.cpp: stage list generation and selection.
#include "search/move_picker.h"

#include "core/checks_gen.h"
#include "core/legality.h"
#include "core/movegen.h"
#include "eval/see.h"
#include "search/ordering.h"

namespace varnok {

namespace {

// Captures keyed by the code on the destination (15 for en passant, so it comes
// first); promotions keep the generator's negative keys and come last.
void key_by_victim(const board_t& b, move_t* list, int count) {
  for (int i = 0; i < count; ++i)
    if (move_promo(list[i]) == 0) list[i] = with_score(list[i], b.squares[move_to(list[i])]);
}

// A stored quiet move that may be tried here: an empty destination, no pawn
// move onto the last rank or the ep square, and pseudo-legal.
bool valid_quiet_candidate(const board_t& b, move_t m) {
  if ((m & MOVE_MASK) == 0) return false;
  int to = move_to(m), from = move_from(m);
  if (b.squares[to] != EMPTY) return false;
  if ((b.squares[from] & 7) == PAWN && (row_of(to) == 0 || row_of(to) == 7 || to == b.ep)) return false;
  return is_pseudo_legal(b, m);
}

void generate(move_picker_t& mp, position_t& pos, int ply) {
  const board_t& b = *pos.board;
  move_t candidate = 0;
  switch (mp.stage) {
    case STAGE_EVASIONS:
      check_evasion_moves(b, mp.moves, &mp.count);
      eval_all_moves(pos, mp.moves, mp.count);
      return;
    case STAGE_CAPTURES:
      if (mp.capture_list == CAPTURES_QS_FIRST) {
        checks_and_material_moves(b, mp.moves, &mp.count);
        eval_all_moves(pos, mp.moves, mp.count);
      } else {
        material_moves(b, mp.moves, &mp.count, mp.capture_list == CAPTURES_ALL);
        key_by_victim(b, mp.moves, mp.count);
      }
      return;
    case STAGE_KILLER_1: candidate = pos.killer[ply][0]; break;
    case STAGE_KILLER_2: candidate = pos.killer[ply][1]; break;
    case STAGE_COUNTER_MOVE: candidate = counter_move_of(pos); break;
    case STAGE_QUIETS: {
      quiet_moves(b, mp.moves, &mp.count);
      move_t k0 = pos.killer[ply][0], k1 = pos.killer[ply][1], cm = counter_move_of(pos);
      const cont_row_t row = continuation_row(pos);
      int kept = 0;
      for (int i = 0; i < mp.count; ++i) {
        move_t m = mp.moves[i];
        if (same_move(m, k0) || same_move(m, k1) || (cm && same_move(m, cm))) continue;
        int from = move_from(m), to = move_to(m);
        mp.moves[kept++] = with_score((m & MOVE_MASK) | QUIET_MARK, quiet_score(pos, row, b.squares[from], from, to));
      }
      mp.count = kept;
      return;
    }
    case STAGE_BAD_CAPTURES:
      for (int i = 0; i < mp.bad_count; ++i) mp.moves[i] = mp.bad_captures[i];
      mp.count = mp.bad_count;
      return;
  }
  mp.count = 0;
  if (valid_quiet_candidate(b, candidate)) {
    mp.moves[0] = candidate | QUIET_MARK;
    mp.count = 1;
  }
}

// Bring the best of the entries left to mp.index (the bad captures keep
// their order). Every word differs in its move bits, so the best is unique.
inline void select_at_index(move_picker_t& mp) {
  if (mp.stage == STAGE_BAD_CAPTURES || mp.count - mp.index < 2 || mp.selected == mp.index) return;
  int best = mp.index;
  for (int i = mp.index + 1; i < mp.count; ++i)
    if (mp.moves[i] > mp.moves[best]) best = i;
  move_t t = mp.moves[best];
  mp.moves[best] = mp.moves[mp.index];
  mp.moves[mp.index] = t;
  mp.selected = mp.index;
}

}  // namespace

move_t peek_next_move(move_picker_t& mp) {
  if (mp.index == 0 || mp.index >= mp.count) return 0;
  select_at_index(mp);
  return mp.moves[mp.index];
}

move_t next_move(move_picker_t& mp, position_t& pos, move_t hash_move, int ply) {
  for (;;) {
    if ((hash_move & MOVE_MASK) != 0 && !mp.hash_move_done) {
      mp.hash_move_done = true;
      return hash_move;
    }
    if (mp.stage == STAGE_DONE) return 0;
    if (mp.index == 0) generate(mp, pos, ply);
    if (mp.index >= mp.count) {
      mp.index = mp.count = 0;
      mp.selected = -1;
      mp.stage = (!mp.all_stages || mp.stage == STAGE_EVASIONS) ? STAGE_DONE : mp.stage + 1;
      continue;
    }
    select_at_index(mp);
    move_t m = mp.moves[mp.index++];
    if ((hash_move & MOVE_MASK) != 0 && same_move(m, hash_move)) continue;
    if (mp.stage == STAGE_CAPTURES) {
      int s = SEE(*pos.board, m);
      if (s < 0) {
        if (mp.all_stages) mp.bad_captures[mp.bad_count++] = with_score(m, s);
        continue;
      }
    }
    return m;
  }
}

}  // namespace varnok
