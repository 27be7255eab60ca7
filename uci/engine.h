// uci/engine.h: a ready engine: the one start-up, and the commands that resize
// or reset what the searches share. These are command-layer decisions: each
// finishes a running search first, then has the transposition table and the
// thread records resize or clear, draws keys and prints the reply.
#pragma once
#include <cstdint>

#include "core/board.h"
#include "core/hash_keys.h"

namespace varnok {

constexpr int DEFAULT_THREADS = 1;
constexpr uint64_t DEFAULT_HASH_MB = 128;

// Start-up, once per process, for the engine, the tests, the benchmarks and the
// fuzz targets. In this order:
//   1. the attack tables, the piece-square tables, then the evaluation tables
//      (they read the king steps), then the reduction tables;
//   2. the game position, registered in search_settings;
//   3. the driver and the main search thread (running the root's iterative
//      deepening, search/root.h), which live as long as the process, then `threads` thread records and their helpers
//      ("threads=N"), Ponder off;
//   4. new_game(key_seed): the keys drawn once, the records cleared; then a
//      table of `hash_mb` ("hash=NMB"), as zero pages from the system where
//      it gives them (not written at start-up), otherwise cleared;
//   5. the start position.
// Returns the game position, owned by the engine until the process ends.
// When the game position, the threads of step 3 or a single thread record
// cannot be had, one "info string" line says which and the process ends with
// status 1 (set_threads_option too, later: no search can run without them).
position_t& start_engine(int threads = DEFAULT_THREADS, uint64_t hash_mb = DEFAULT_HASH_MB,
                         unsigned key_seed = calendar_key_seed());

// The game position of start_engine.
position_t& game_position();

// "setoption name Threads value n": finish the search, re-create the records
// for n threads (1..MAX_THREADS), start a helper for each record but the first
// (the main search thread's) and print
// "threads=N", after an "info string" when fewer could be allocated or started.
void set_threads_option(int n);

// "setoption name Hash value mb" (mb > 0): finish the search, resize and clear
// the table, give the game position new keys from the calendar time and print
// "hash=NMB", after an "info string" when the size could not be had.
void set_hash_option(uint64_t megabytes);

// "setoption name Clear Hash": empty the table and the pawn hash; the keys
// stay. A search that is running goes on undisturbed (and answers only when
// it would have): the tables are emptied once it is over, before the next
// search begins (clear_hash_when_due).
void clear_hash_option();

// Empty the transposition table and draw new hash keys for `pos` from `seed`
// (core/hash_keys.h); no search may run.
void reset_hash_key(position_t& pos, unsigned seed);

// Empty the tables if a Clear Hash came during the search before (finishing
// that search first); "go" calls it before it starts the next one.
void clear_hash_when_due();

// The reset of "ucinewgame" and of the start-up: finish the search, clear the
// game position, empty the table under keys drawn from key_seed, clear every
// thread record and seed the choices of the levels (search/strength.h) with it. The game position is then empty: set one up.
void new_game(unsigned key_seed = calendar_key_seed());

}  // namespace varnok
