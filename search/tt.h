// search/tt.h: the transposition table shared by all search threads: sizing,
// clearing, the two stores with their replacement rule, the probes and the
// mate-score conversion between the table and the search.
//
// One entry per index (no buckets), index = key & mask, 16 bytes per entry.
//   check  key ^ data: an entry torn by a concurrent write fails the match
//   data   bits  0-15 move (low 16 bits of the list word, quiet mark included)
//          bits 16-31 score, signed, mate scores relative to the entry's position
//          bits 32-47 static evaluation, signed
//          bits 48-55 depth, signed (quiescence 0 / -1, evaluation-only EVAL_ONLY_DEPTH)
//          bits 56-57 bound (BOUND_*)
//          bits 58-63 low 6 bits of the generation at the time of writing
// Thread contract: every word is read and written whole with relaxed atomics,
// data before check. Resizing and clearing run only while no search runs.
#pragma once
#include <atomic>
#include <cstdint>

#include "core/board.h"
#include "search/score.h"

namespace varnok {

constexpr int BOUND_NONE = 0, BOUND_LOWER = 1, BOUND_UPPER = 2, BOUND_EXACT = 3;

struct alignas(16) hash_entry_t {
  std::atomic<uint64_t> check, data;
};

struct hash_store_t {
  hash_entry_t* table;  // entry array, never empty after start-up
  uint64_t size;        // bytes: 16 x number of entries
  uint64_t mask;        // number of entries - 1 (a power of two)
  int32_t generation;   // +1 at every "go"; only its low 6 bits reach the entries
};

extern hash_store_t hash_store;

// Re-dimension the table to the largest power of two of bytes within `megabytes`
// (at least 1 MB) and clear it. When that size cannot be had the old table (or,
// at start-up, the largest halved size that can) is kept. No search may run;
// stopping one, new keys and the announcement are the command layer's.
// Clearing writes every page, so that the memory is the engine's before it
// answers and no search pays for it. Without `commit` (start-up, where a
// setting often replaces the table at once) a table the system gives as zero
// pages is left as it is: its pages come as searches first write them.
struct hash_size_t {
  uint64_t wanted_mb;  // the size the request comes to
  uint64_t got_mb;     // the size of the table now
};
hash_size_t set_hash_size(uint64_t megabytes, bool commit = true);

// Zero every entry and the generation.
void clear_hash_table();

// Fields of a data word.
inline move_t hash_move(uint64_t d) { return static_cast<move_t>(d & 0xffff); }
inline int hash_score(uint64_t d) { return static_cast<int16_t>(d >> 16); }
inline int hash_eval(uint64_t d) { return static_cast<int16_t>(d >> 32); }
inline int hash_depth(uint64_t d) { return static_cast<int8_t>(d >> 48); }
inline int hash_bound(uint64_t d) { return static_cast<int>((d >> 56) & 3); }
inline int hash_generation(uint64_t d) { return static_cast<int>(d >> 58); }

// The depth of an evaluation-only entry, below both quiescence depths.
constexpr int EVAL_ONLY_DEPTH = -2;

// What an entry's bound says about a node searched with (alpha, beta): its
// score is the node's when it is exact, a lower bound at or above beta, or an
// upper bound at or below alpha.
inline bool hash_score_decides(int bound, int score, int alpha, int beta) {
  return bound == BOUND_EXACT || (bound == BOUND_LOWER && score >= beta) || (bound == BOUND_UPPER && score <= alpha);
}

// The static evaluation sharpened by an entry: its score where the bound puts
// the true value on the far side of the evaluation (exact, a lower bound above
// it, an upper bound below it), else the evaluation.
inline int sharpened_eval(int static_eval, int bound, int score) {
  const bool beyond = bound == BOUND_EXACT || (bound == BOUND_LOWER && score > static_eval) ||
                      (bound == BOUND_UPPER && score < static_eval);
  return beyond ? score : static_eval;
}

// Mate scores count plies from the root in the search and plies from the
// entry's own position in the table.
inline int score_to_hash(int score, int ply) {
  if (score > MATE_SCORE_HIGH) return score + ply;
  if (score < MATE_SCORE_LOW) return score - ply;
  return score;
}
inline int score_from_hash(int stored, int ply) {
  if (stored > MATE_SCORE_HIGH) return stored - ply;
  if (stored < MATE_SCORE_LOW) return stored + ply;
  return stored;
}

inline hash_entry_t& hash_entry_for(uint64_t key) { return hash_store.table[key & hash_store.mask]; }

// Start loading the entry of a position about to be searched, so that its
// probe does not wait for memory. Changes nothing that is computed.
inline void prefetch_hash(uint64_t key) { __builtin_prefetch(&hash_entry_for(key)); }

// Plain probe: the data word when the check word matches `key`, else 0.
inline uint64_t probe_hash(uint64_t key) {
  const hash_entry_t& e = hash_entry_for(key);
  uint64_t data = e.data.load(std::memory_order_relaxed);
  uint64_t check = e.check.load(std::memory_order_relaxed);
  return (check ^ key) == data ? data : 0;
}

// Probe for the current position of `pos`: the data word when the entry matches
// and its move, if any, is pseudo-legal (is_pseudo_legal); else 0.
uint64_t get_hash_data(const position_t& pos);

// Store a search result (score converted for `ply`) under the replacement rule.
void set_hash_data(uint64_t key, move_t move, int score, int static_eval, int depth, int bound, int ply);

// Store an evaluation-only entry (EVAL_ONLY_DEPTH, no move, no bound).
void set_hash_eval(uint64_t key, int static_eval);

// How full the table is, per mille: the entries written under the current
// generation among the first HASH_FULL_SAMPLE. Safe while the search threads write.
constexpr int HASH_FULL_SAMPLE = 1000;
int hash_full_per_mille();

}  // namespace varnok
