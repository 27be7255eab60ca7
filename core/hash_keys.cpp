#include "core/hash_keys.h"

#include <cstdlib>

namespace varnok {

z_keys_t shared_z_keys;

namespace {

// A key is eight draws of the C library generator, the low byte of the k-th
// draw becoming byte k of the key.
uint64_t draw_key() {
  uint64_t key = 0;
  for (int k = 0; k < 8; ++k) key |= static_cast<uint64_t>(std::rand() & 0xff) << (8 * k);
  return key;
}

}  // namespace

void draw_hash_keys(position_t& pos, unsigned seed) {
  std::srand(seed);
  for (int s = 0; s < 64; ++s)
    for (int i = 0; i < 17; ++i) shared_z_keys.piece_keys[s][i] = draw_key();
  for (uint64_t& key : shared_z_keys.castle_keys) key = draw_key();
  shared_z_keys.side_key = draw_key();
  pos.hash_key = pos.hash_keys[0] = draw_key();
  pos.hash_keys_idx = 0;
}

}  // namespace varnok
