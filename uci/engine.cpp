// uci/engine.cpp: start-up and the settings commands.
#include "uci/engine.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/attacks.h"
#include "core/fen.h"
#include "core/output.h"
#include "core/psq.h"
#include "eval/eval_tables.h"
#include "search/reductions.h"
#include "search/root.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/search_threads.h"
#include "search/strength.h"
#include "search/thread_records.h"
#include "search/thread_start.h"
#include "search/tt.h"

namespace varnok {

namespace {

// Without this the engine cannot search: say what could not be had, in one
// line, and end with status 1.
[[noreturn]] void not_enough_memory(const char* what, size_t bytes, const char* could_not) {
  print_line("info string not enough memory: %s (%u KB) could not be %s\n", what, static_cast<unsigned>(bytes >> 10),
             could_not);
  std::fflush(stdout);
  std::_Exit(1);
}

// Memory left free for the engine's own small needs (input lines, words,
// output) when the table, the records and the helpers' stacks have taken what
// they could of a limited address space: held while they are allocated, then
// given back.
constexpr size_t WORKING_MEMORY = size_t(2) << 20;

void* hold_working_memory() { return std::malloc(WORKING_MEMORY); }

// Resize the table, cleared as set_hash_size says, and announce its size (no
// search runs).
void resize_table(uint64_t megabytes, bool commit = true) {
  const hash_size_t size = set_hash_size(megabytes, commit);
  if (size.got_mb != size.wanted_mb)
    print_line("info string hash table of %" PRIu64 "MB could not be allocated, using %" PRIu64 "MB\n", size.wanted_mb,
               size.got_mb);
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
  search_settings.position = new (std::nothrow) position_t();
  if (!search_settings.position) not_enough_memory("the game position", sizeof(position_t), "allocated");
  // 3. The threads every search needs and the working memory, before the
  // table takes what memory is left; then the records.
  void* working = hold_working_memory();
  if (!working) not_enough_memory("working memory", WORKING_MEMORY, "allocated");
  if (!start_driver()) not_enough_memory("the search driver thread", SMALL_STACK_BYTES, "started");
  if (!start_main_search_thread(search_thread))
    not_enough_memory("the main search thread", SEARCH_STACK_BYTES, "started");
  set_threads_option(threads);
  search_settings.ponder = 0;
  // 4. Keys, drawn once, and the records cleared; then the table, which the
  // system gives as zero pages or which is cleared (not written twice).
  new_game(key_seed);
  resize_table(hash_mb, false);
  std::free(working);
  // 5. The start position.
  read_fen(game_position(), initial_fen);
  return game_position();
}

position_t& game_position() { return *search_settings.position; }

void set_threads_option(int n) {
  finish_search();  // the records must not change under a running search
  void* working = hold_working_memory();
  const thread_count_t count = resize_thread_records(n);
  if (count.got == 0) not_enough_memory("a thread record", sizeof(position_t), "allocated");
  // Helpers that cannot start lower the count; the main search thread runs from start-up on.
  const int started = start_search_threads(count.got);
  // What could not be had, in one line.
  if (count.got != count.wanted && started < count.got)
    print_line(
        "info string %d thread records could not be allocated, using %d, of which %d search threads could be "
        "started\n",
        count.wanted, count.got, started);
  else if (count.got != count.wanted)
    print_line("info string %d thread records could not be allocated, using %d\n", count.wanted, count.got);
  else if (started < count.got)
    print_line("info string %d of %d search threads could be started\n", started, count.got);
  search_settings.max_threads = started > 0 ? started : 1;
  std::free(working);
  print_line("threads=%d\n", search_settings.max_threads);
}

void set_hash_option(uint64_t megabytes) {
  finish_search();  // the table must not be replaced under a running search
  void* working = hold_working_memory();
  resize_table(megabytes);
  std::free(working);
  draw_hash_keys(game_position(), calendar_key_seed());
}

namespace {

bool hash_clear_due = false;  // Clear Hash came during a search (command loop only)

}  // namespace

void clear_hash_option() {
  // The tables must not be cleared under a running search, and the search is
  // not to end for it: a pondering or infinite one answers only when told.
  if (search_handed_over()) {
    hash_clear_due = true;
    return;
  }
  clear_hash_table();
  clear_pawn_hash();
}

void clear_hash_when_due() {
  if (!hash_clear_due) return;
  hash_clear_due = false;
  finish_search();
  clear_hash_table();
  clear_pawn_hash();
}

void reset_hash_key(position_t& pos, unsigned seed) {
  clear_hash_table();
  draw_hash_keys(pos, seed);
}

void new_game(unsigned key_seed) {
  finish_search();
  position_t& game = game_position();
  clear_position(game);
  reset_hash_key(game, key_seed);
  clear_thread_records();
  new_level_game(key_seed);
}

}  // namespace varnok
