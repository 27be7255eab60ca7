// core/hash_keys.h: the random keys behind the position and pawn keys.
// Drawn only from the command loop while no search runs; read by every thread.
#pragma once
#include <cstdint>

#include "core/board.h"

namespace varnok {

struct z_keys_t {
  uint64_t piece_keys[64][17];  // [square][piece code 0..15]; index 16: en-passant key
  uint64_t castle_keys[16];     // by castling-rights value; entry 0 is never used
  uint64_t side_key;            // toggled by every move
};

extern z_keys_t shared_z_keys;

constexpr int EP_KEY = 16;

// Seed the C library generator with `seed`, draw every key in the fixed order
// (piece keys square by square, castling keys, side key, then the root key) and
// give `pos` the new root key with an empty key history. The board is untouched.
void draw_hash_keys(position_t& pos, unsigned seed);

}  // namespace varnok
