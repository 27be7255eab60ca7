// core/hash_keys.h: the random keys behind the position and pawn keys.
// Drawn only from the command loop while no search runs; read by every thread.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/board.h"

namespace varnok {

struct z_keys_t {
  uint64_t piece_keys[64][17];  // [square][piece code 0..15]; index 16: en-passant key
  uint64_t castle_keys[16];     // by castling-rights value; entry 0 is never used
  uint64_t side_key;            // toggled by every move
  uint64_t root_key;            // random base of every set-up key
};

extern z_keys_t shared_z_keys;

constexpr int EP_KEY = 16;

// Seed the key generator (core/key_random.h) with `seed`, draw every key in the fixed order
// (piece keys square by square, castling keys, side key, then the root key) and
// give `pos` an empty key history under the new keys. Its pieces stay; when its
// current state is a set-up position its keys are recomputed from the pieces.
void draw_hash_keys(position_t& pos, unsigned seed);

// The seed of every drawing outside tests and benchmarks: the calendar time in
// whole seconds (two drawings within one second give the same keys).
unsigned calendar_key_seed();

// Keys of a set-up state, computed from its men: the position key (root key,
// men, castling rights, en-passant square, side) and the pawn-and-king key.
// Move making then keeps both incrementally. Computing them, rather than giving
// every set-up root the same key, keeps positions set up one after another
// from meeting each other's table and pawn-hash entries.
uint64_t setup_key(const board_t& b);
uint64_t setup_pawn_key(const board_t& b);

// The key of castling rights `rights` (a subset of b's) with b's rooks: the
// rights' own key, and for each right whose rook does not start in its corner
// (Chess960) the en-passant key of the rook's square, which no en-passant
// square uses on the first and last ranks; 0 without rights.
inline uint64_t castling_key(const board_t& b, int rights);

// The en-passant keys of the rooks of `rights` that do not start in their corner.
uint64_t chess960_rook_keys(const board_t& b, int rights);

inline uint64_t castling_key(const board_t& b, int rights) {
  if (!rights) return 0;
  // The rooks' squares of the standard start, a1 h1 a8 h8 by right index, as one word.
  constexpr uint32_t STANDARD_ROOKS = 56 | 63 << 8 | 0 << 16 | 7 << 24;
  uint32_t rooks;
  std::memcpy(&rooks, b.castle_rook, sizeof rooks);
  return shared_z_keys.castle_keys[rights] ^ (rooks == STANDARD_ROOKS ? 0 : chess960_rook_keys(b, rights));
}

// What the key changes by when b's rights become `rights`.
inline uint64_t rights_change_key(const board_t& b, int rights) {
  return castling_key(b, b.c_flag) ^ castling_key(b, rights);
}

}  // namespace varnok
