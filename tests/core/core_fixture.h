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

// Squares by name, for readable expectations.
constexpr int sq(const char* name) { return (name[0] - 'a') + ('8' - name[1]) * 8; }

inline varnok::move_t mv(const char* text) {
  int promo = 0;
  if (text[4]) promo = text[4] == 'n' ? 1 : text[4] == 'b' ? 2 : text[4] == 'r' ? 3 : 4;
  return varnok::make_move_code(sq(text), sq(text + 2)) | promo << 13;
}

}  // namespace varnok_test
