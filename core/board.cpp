/*
 * Resets a thread's record at two depths: clear_position runs clear_line, then also wipes the
 * move-ordering tables.
 */
#include "core/board.h"

#include <cstring>

namespace varnok {

void clear_line(position_t& pos) {
  // Saved first, because the memset of hash_keys below would lose it.
  uint64_t root_key = pos.hash_keys[0];
  // The id goes back to 0 too, so assign it after clearing.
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

}  // namespace varnok
