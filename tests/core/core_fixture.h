// tests/core/core_fixture.h: position records for the rules-core tests.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/board.h"
#include "core/fen.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/movegen.h"
#include "test_support.h"

namespace varnok_test {

// A record (heap: it is about 2 MiB) with keys drawn from `seed`, set up from a FEN.
inline std::unique_ptr<varnok::position_t> core_position(const char* fen, unsigned seed = 1) {
  auto p = std::make_unique<varnok::position_t>();
  varnok::clear_position(*p);
  varnok::draw_hash_keys(*p, seed);
  EXPECT_TRUE(varnok::read_fen(*p, fen)) << fen;
  return p;
}

// Every legal move of the current state, as the searches would find them.
inline std::vector<varnok::move_t> legal_moves(const varnok::board_t& b) {
  varnok::move_t list[varnok::MAX_MOVES];
  const int count = varnok::legal_moves(b, list);
  std::vector<varnok::move_t> moves;
  for (int i = 0; i < count; ++i) moves.push_back(list[i] & 0xffff & ~varnok::QUIET_MARK);
  return moves;
}

}  // namespace varnok_test
