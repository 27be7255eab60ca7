// uci/engine.cpp: start-up and the settings commands.
#include "uci/engine.h"

#include <cinttypes>

#include "core/attacks.h"
#include "core/fen.h"
#include "core/output.h"
#include "core/psq.h"
#include "eval/eval_tables.h"
#include "search/reductions.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/thread_records.h"
#include "search/tt.h"

namespace varnok {

namespace {

// Resize and clear the table and announce its size (no search runs).
void resize_table(uint64_t megabytes) {
  const hash_size_t size = set_hash_size(megabytes);
  if (size.got_mb != size.wanted_mb)
    print_line("info string hash table of %" PRIu64 "MB could not be allocated, using %" PRIu64 "MB\n",
               size.wanted_mb, size.got_mb);
  print_line("hash=%" PRIu64 "MB\n", size.got_mb);
}

}  // namespace

position_t& start_engine(int threads, uint64_t hash_mb, unsigned key_seed) {
  // 1. Tables, each built from the ones before it.
  init_attack_tables();
  init_psq_tables();
  init_eval_tables();
  init_reduction_tables();
  // 2. The game position.
  search_settings.position = new position_t();
  // 3. Records and table; their keys come with the reset below.
  set_threads_option(threads);
  resize_table(hash_mb);
  search_settings.ponder = 0;
  // 4. Keys, drawn once.
  new_game(key_seed);
  // 5. The start position.
  read_fen(game_position(), initial_fen);
  return game_position();
}

position_t& game_position() { return *search_settings.position; }

void set_threads_option(int n) {
  finish_search();  // the records must not change under a running search
  const thread_count_t count = resize_thread_records(n);
  if (count.got != count.wanted)
    print_line("info string %d thread records could not be allocated, using %d\n", count.wanted, count.got);
  // Threads that cannot start lower the count; with none at all, "go" tries again.
  const int started = start_search_threads(count.got);
  if (started < count.got) print_line("info string %d of %d search threads could be started\n", started, count.got);
  search_settings.max_threads = started > 0 ? started : 1;
  print_line("threads=%d\n", search_settings.max_threads);
}

void ensure_search_threads() {
  if (search_thread_count() > 0) return;
  const int want = search_settings.max_threads;
  for (;;) {
    const int started = start_search_threads(want);
    if (started > 0) {
      search_settings.max_threads = started;
      if (started < want) print_line("info string %d of %d search threads could be started\n", started, want);
      return;
    }
    const uint64_t mb = hash_store.size >> 20;
    if (mb <= 1) return;
    print_line("info string no search thread could be started, halving the hash table\n");
    set_hash_option(mb / 2);
  }
}

void set_hash_option(uint64_t megabytes) {
  finish_search();  // the table must not be replaced under a running search
  resize_table(megabytes);
  draw_hash_keys(game_position(), calendar_key_seed());
}

void clear_hash_option() {
  finish_search();  // the tables must not be cleared under a running search
  clear_hash_table();
  clear_pawn_hash();
}

void new_game(unsigned key_seed) {
  finish_search();
  position_t& game = game_position();
  clear_position(game);
  reset_hash_key(game, key_seed);
  clear_thread_records();
}

}  // namespace varnok
