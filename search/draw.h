// search/draw.h: the positions the searches score as draws without searching.
#pragma once
#include "core/attacks.h"
#include "core/board.h"

namespace varnok {

// Draw by the fifty-move rule, by a lone minor piece (kings and one knight or
// bishop), or by one repetition of the current position within the reversible
// plies, the side to move being the same.
inline bool is_draw(const position_t& pos) {
  const board_t& b = *pos.board;
  if (b.fifty_cnt > 99) return true;
  uint64_t all = b.occ[0] | b.occ[1];
  if (popcount(all) == 3 && (b.piece_occ[KNIGHT] | b.piece_occ[BISHOP])) return true;
  if (b.fifty_cnt > 3) {
    // Same side to move only: even distances, back to the last irreversible move.
    int reach = b.fifty_cnt < pos.hash_keys_idx ? b.fifty_cnt : pos.hash_keys_idx;
    for (int k = 2; k <= reach; k += 2)
      if (pos.hash_keys[pos.hash_keys_idx - k] == pos.hash_key) return true;
  }
  return false;
}

}  // namespace varnok
