// search/move_picker.h: the staged move picker every search node hands its moves
// out through: hash move, captures, killers, counter move, quiets, losing captures.
// Lists are generated only when their stage is reached.
#pragma once
#include <cstdint>

#include "core/board.h"

namespace varnok {

constexpr int STAGE_EVASIONS = 0;  // all check evasions, scored by eval_all_moves
constexpr int STAGE_CAPTURES = 1;  // captures and promotions, by the captured piece
constexpr int STAGE_KILLER_1 = 2;
constexpr int STAGE_KILLER_2 = 3;
constexpr int STAGE_COUNTER_MOVE = 4;
constexpr int STAGE_QUIETS = 5;        // remaining quiets, by history + continuation history
constexpr int STAGE_BAD_CAPTURES = 6;  // captures put aside in STAGE_CAPTURES, SEE in bits 16-31
constexpr int STAGE_DONE = 7;

// How the capture stage builds its list.
constexpr int CAPTURES_ALL = 0;       // material_moves, all promotions, keyed by victim code
constexpr int CAPTURES_QS_FIRST = 1;  // checks_and_material_moves scored by eval_all_moves
constexpr int CAPTURES_QS_DEEP = 2;   // material_moves, queen promotions only, keyed by victim

// Lives on the caller's stack, one per move loop. The caller may read `stage`
// (the stage of the move just handed out; the starting stage for the hash move)
// and may end the current stage early by setting index = count.
struct move_picker_t {
  bool all_stages;  // false: only the first stage, losing captures dropped
  bool hash_move_done;
  int32_t stage;
  int32_t index;  // next entry of moves; 0 also means "not generated yet"
  int32_t count;
  int32_t bad_count;
  int32_t capture_list;  // CAPTURES_*
  int32_t selected;      // index whose entry is already the best of the rest; -1 none
  // Room for a whole move list, so that even a position full of losing
  // captures cannot overflow it.
  move_t bad_captures[MAX_MOVES];
  move_t moves[MAX_MOVES];
};

// Start a picker: STAGE_EVASIONS when in check, else STAGE_CAPTURES.
inline void init_picker(move_picker_t& mp, const board_t& b, bool all_stages, int capture_list = CAPTURES_ALL) {
  mp.all_stages = all_stages;
  mp.hash_move_done = false;
  mp.stage = b.in_check ? STAGE_EVASIONS : STAGE_CAPTURES;
  mp.index = mp.count = mp.bad_count = 0;
  mp.capture_list = capture_list;
  mp.selected = -1;
}

// The next move word, or 0 when none is left (stage is then STAGE_DONE).
// Moves are pseudo-legal: the caller tests legal_move.
move_t next_move(move_picker_t& mp, position_t& pos, move_t hash_move, int ply);

// The entry next_move is to consider next in the list of the current stage,
// or 0 when the list is used up or its stage has not begun. The entry is
// selected as next_move would select it, and nothing in the list depends on
// what happens in between, so what next_move hands out does not change. The
// guess is for prefetching: next_move may still skip it (the hash move, a
// losing capture) or the caller may end the stage.
move_t peek_next_move(move_picker_t& mp);

}  // namespace varnok
