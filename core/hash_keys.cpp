/*
 * Fills one shared table of random numbers and builds position keys from it by XOR. Drawing must
 * come first, since the set-up keys read that table, and keys from before a redraw cannot be
 * compared with later ones.
 */
#include "core/hash_keys.h"

#include <ctime>

#include "core/castling.h"
#include "core/key_random.h"

namespace varnok {

z_keys_t shared_z_keys;

namespace {

// A key is eight draws, the low byte of the k-th draw becoming byte k of the key.
uint64_t draw_key(key_random_t& random) {
  uint64_t key = 0;
  for (int k = 0; k < 8; ++k) key |= static_cast<uint64_t>(next_key_random(random) & 0xff) << (8 * k);
  return key;
}

}  // namespace

void draw_hash_keys(position_t& pos, unsigned seed) {
  key_random_t random;
  seed_key_random(random, seed);
  // The order of draws fixes which key gets which value, so reordering these loops changes every
  // key for a given seed.
  for (int s = 0; s < 64; ++s)
    for (int i = 0; i < 17; ++i) shared_z_keys.piece_keys[s][i] = draw_key(random);
  for (uint64_t& key : shared_z_keys.castle_keys) key = draw_key(random);
  shared_z_keys.side_key = draw_key(random);
  shared_z_keys.root_key = draw_key(random);

  board_t* b = pos.board;
  // The mask keeps the index on the board even when a king square holds no real square.
  const bool set_up = b && b->squares[b->k_sq[WHITE] & 63] == KING && b->squares[b->k_sq[BLACK] & 63] == 8 + KING;
  if (set_up) b->phash_key = setup_pawn_key(*b);
  pos.hash_key = pos.hash_keys[0] = set_up ? setup_key(*b) : shared_z_keys.root_key;
  pos.hash_keys_idx = 0;
}

unsigned calendar_key_seed() { return static_cast<unsigned>(std::time(nullptr)); }

uint64_t setup_key(const board_t& b) {
  const z_keys_t& z = shared_z_keys;
  uint64_t key = z.root_key;
  for (int s = 0; s < 64; ++s)
    if (b.squares[s] != EMPTY) key ^= z.piece_keys[s][b.squares[s]];
  key ^= castling_key(b, b.c_flag);
  if (b.ep != NO_SQ) key ^= z.piece_keys[b.ep][EP_KEY];
  if (b.side == BLACK) key ^= z.side_key;
  return key;
}

// With right 1's rook on f1 (61) instead of h1 (63), piece_keys[61][16] is mixed in.
uint64_t chess960_rook_keys(const board_t& b, int rights) {
  uint64_t key = 0;
  for (int r = 0; r < CASTLING_RIGHTS; ++r)
    if ((rights & (1 << r)) && b.castle_rook[r] != standard_rook_sq(r))
      key ^= shared_z_keys.piece_keys[b.castle_rook[r]][EP_KEY];
  return key;
}

// Leaves out root key, side and rights, so equal pawn and king placements share a key.
uint64_t setup_pawn_key(const board_t& b) {
  uint64_t key = 0;
  for (int s = 0; s < 64; ++s) {
    const int code = b.squares[s];
    if (code != EMPTY && ((code & 7) == PAWN || (code & 7) == KING)) key ^= shared_z_keys.piece_keys[s][code];
  }
  return key;
}

}  // namespace varnok
