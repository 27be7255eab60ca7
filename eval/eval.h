// eval/eval.h: the static evaluation of a board state, with the shared pawn hash.
// Tables come from eval_tables.h; the pawn hash entries are written here.
#pragma once
#include "core/board.h"
#include "eval/eval_tables.h"

namespace varnok {

// Static value of the state in hundredths of a pawn, from the side to move's
// point of view, including +10 for having the move. Tapered between a middle
// game and an end game sum by b.phase (128 and above: end game only).
// Needs both kings on the board and no pawn on rank 1 or 8. Safe to call from
// any thread at any time; its only side effect is the pawn hash store on a miss.
int eval(const board_t& b);

// Start loading the pawn hash entry of `phash_key`, for an eval that may
// follow: the table is far larger than the caches, so a probe without it
// mostly waits for memory. A 24-byte entry may straddle two cache lines: its
// first and last bytes are loaded.
inline void prefetch_pawn_entry(uint64_t phash_key) {
  const char* entry = reinterpret_cast<const char*>(&shared_phash[phash_key & PHASH_MASK]);
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + sizeof(phash_entry_t) - 1);
}

// The pawn part of the evaluation as the pawn hash caches it: pawn structure,
// king proximity of the pawns, shelter and storm, white minus black, each sum
// truncated to 16 bits; and the front squares of all passed pawns. Computed
// from the board without touching the pawn hash.
struct pawn_eval_t {
  int16_t mid, end;
  uint64_t passers;
};
pawn_eval_t eval_pawns(const board_t& b);

}  // namespace varnok
