// tests/search/search_env.h: the search set-up the in-process search tests
// share. The test runner starts the engine once (start_engine: one thread
// record, a 16 MB table); these helpers give each test a known state.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/board.h"
#include "core/fen.h"
#include "search/search_control.h"
#include "search/search_state.h"
#include "search/tt.h"
#include "test_support.h"
#include "uci/engine.h"

namespace varnok_test {

// Set the game position up from a FEN after the reset of a new game: keys
// drawn from `seed`, an empty table and cleared thread records (no history or
// killers left by an earlier test).
inline void set_game(const char* fen, unsigned seed = 1) {
  varnok::new_game(seed);
  ASSERT_TRUE(varnok::read_fen(varnok::game_position(), fen)) << fen;
}

// A free-standing record set up from a FEN (test_position), with the search
// flags of an earlier search cleared so that pvs can run on it, and no nodes
// counted yet (playing the moves of the FEN counts them).
inline std::unique_ptr<varnok::position_t> make_position(const char* fen) {
  varnok::reset_search_status();
  auto p = test_position(fen);
  p->nodes.store(0);
  return p;
}

}  // namespace varnok_test
