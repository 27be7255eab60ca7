// search/look_ahead.h: loading the entries of the children about to be searched early.
#pragma once
#include <cstdint>

#include "core/make_move.h"
#include "eval/eval.h"
#include "search/move_picker.h"
#include "search/tt.h"

namespace varnok {

// The key of the child after `m`, with the child's table entry and pawn hash
// entry starting to load: its probe and its evaluation follow soon.
inline uint64_t prefetch_child(const board_t& b, uint64_t key, move_t m) {
  const uint64_t child_key = key_after_move(b, key, m);
  prefetch_hash(child_key);
  prefetch_pawn_entry(pawn_key_after_move(b, m));
  return child_key;
}

// Before a move loop descends into one child, start loading the entry of the
// child after it: its probe then finds it in the cache instead of waiting
// for memory at the start of that child's search. Changes nothing computed.
inline void prefetch_next_child(move_picker_t& mp, const board_t& b, uint64_t key) {
  if (const move_t next = peek_next_move(mp)) prefetch_hash(key_after_move(b, key, next));
}

// The hash move is tried first: once the probe has found it, start loading
// its child's entry, so that the work before the move loop hides the wait.
inline void prefetch_hash_move_child(const board_t& b, uint64_t key, move_t hash_move) {
  if ((hash_move & MOVE_MASK) != 0) prefetch_hash(key_after_move(b, key, hash_move));
}

}  // namespace varnok
