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

// Every legal move of the current state, as the searches would find them.
inline std::vector<varnok::move_t> legal_moves(const varnok::board_t& b) {
  varnok::move_t list[varnok::MAX_MOVES];
  const int count = varnok::legal_moves(b, list);
  std::vector<varnok::move_t> moves;
  for (int i = 0; i < count; ++i) moves.push_back(list[i] & 0xffff & ~varnok::QUIET_MARK);
  return moves;
}

}  // namespace varnok_test
