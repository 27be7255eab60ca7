#include "core/board.h"

#include <cstring>

// The one use of the evaluation by core: the piece-square tables behind the
// incremental sums of board_t (also read by make_move and fen).
#include "eval/eval_tables.h"

namespace varnok {

void clear_line(position_t& pos) {
  uint64_t root_key = pos.hash_keys[0];
  pos.thread_id = 0;
  pos.hash_keys_idx = 0;
  pos.sel_depth = 0;
  pos.nodes.store(0, std::memory_order_relaxed);
  std::memset(pos.board_stack, 0, sizeof pos.board_stack);
  std::memset(pos.hash_keys, 0, sizeof pos.hash_keys);
  pos.hash_key = pos.hash_keys[0] = root_key;
  pos.board = pos.board_stack;
}

void clear_position(position_t& pos) {
  clear_line(pos);
  std::memset(pos.killer, 0, sizeof pos.killer);
  std::memset(pos.counter_move, 0, sizeof pos.counter_move);
  std::memset(pos.history, 0, sizeof pos.history);
  std::memset(pos.counter_move_history, 0, sizeof pos.counter_move_history);
}

void recompute_scores(board_t& b) {
  int mid[2] = {0, 0}, end[2] = {0, 0};
  for (int s = 0; s < 64; ++s) {
    int code = b.squares[s];
    if (code == EMPTY) continue;
    mid[code >> 3] += pst_mid[code][s];
    end[code >> 3] += pst_end[code][s];
  }
  b.score_mid = static_cast<int16_t>(mid[WHITE] - mid[BLACK]);
  b.score_end = static_cast<int16_t>(end[WHITE] - end[BLACK]);
}

}  // namespace varnok
