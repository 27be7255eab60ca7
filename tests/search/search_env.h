// tests/search/search_env.h: the process-wide search set-up the in-process
// search tests share: a game position, thread records and a small table.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/board.h"
#include "core/fen.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/tt.h"

namespace varnok_test {

// The game position the driver reads, created once with one thread record and
// a 16 MB table (the start-up lines go to the captured output, not the log).
inline varnok::position_t& game_position() {
  static varnok::position_t* game = [] {
    auto* g = new varnok::position_t();
    varnok::search_settings.position = g;
    testing::internal::CaptureStdout();
    varnok::set_max_threads(1);
    varnok::set_hash_size(16);
    testing::internal::GetCapturedStdout();
    return g;
  }();
  return *game;
}

// Set the game position up from a FEN with seeded keys, an empty table and
// cleared thread records (no history or killers left by an earlier test).
inline void set_game(const char* fen, unsigned seed = 1) {
  varnok::position_t& g = game_position();
  varnok::clear_position(g);
  varnok::reset_hash_key(g, seed);
  for (int i = 0; i < varnok::search_settings.max_threads; ++i)
    varnok::clear_position(varnok::search_settings.thread_positions[i]);
  ASSERT_TRUE(varnok::read_fen(g, fen)) << fen;
}

// A free-standing record (heap: position_t is about 2 MiB) set up from a FEN,
// with the search flags of an earlier search cleared so that pvs can run on it.
inline std::unique_ptr<varnok::position_t> make_position(const char* fen) {
  game_position();  // the table must exist
  varnok::reset_search_status();
  auto p = std::make_unique<varnok::position_t>();
  varnok::clear_position(*p);
  EXPECT_TRUE(varnok::read_fen(*p, fen)) << fen;
  p->nodes.store(0);
  return p;
}

}  // namespace varnok_test
