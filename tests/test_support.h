// tests/test_support.h: squares and moves by name, for readable expectations
// in every test file, and position records set up from a FEN.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "core/board.h"
#include "core/fen.h"
#include "core/hash_keys.h"
#include "core/types.h"

namespace varnok_test {

// The square of a name such as "e4" (36).
constexpr int sq(const char* name) { return (name[0] - 'a') + ('8' - name[1]) * 8; }

// The move of a long algebraic text such as "e2e4" or "e7e8q" (no ordering
// score, no quiet mark).
constexpr varnok::move_t mv(const char* text) {
  int promo = 0;
  if (text[4])
    promo = text[4] == 'n'   ? varnok::KNIGHT
            : text[4] == 'b' ? varnok::BISHOP
            : text[4] == 'r' ? varnok::ROOK
                             : varnok::QUEEN;
  return varnok::make_move_code(sq(text), sq(text + 2)) | promo << 13;
}

// The set of the named squares.
inline uint64_t squares(std::initializer_list<const char*> names) {
  uint64_t set = 0;
  for (const char* n : names) set |= varnok::bit(sq(n));
  return set;
}

// A record (heap: it is about 2 MiB) set up from a FEN, the keys (which the
// whole process shares) drawn first from `key_seed`.
inline std::unique_ptr<varnok::position_t> test_position(const char* fen, unsigned key_seed = 1) {
  auto p = std::make_unique<varnok::position_t>();
  varnok::clear_position(*p);
  varnok::draw_hash_keys(*p, key_seed);
  std::string error;
  EXPECT_TRUE(varnok::read_fen(*p, fen, &error)) << fen << ": " << error;
  return p;
}

}  // namespace varnok_test
