// core/attacks.h: precomputed attack sets, the magic slider lookups, the
// between-squares table and bit counting.
// Built once by init_attack_tables() before the command loop starts; read-only afterwards.
#pragma once
#include <cstdint>

#include "core/types.h"

namespace varnok {

struct attack_lookup_t {
  const uint64_t* table;  // this square's block in the storage table
  uint64_t mask;          // relevant occupancy
  uint64_t magic;         // multiplier
  int32_t shift;          // 64 - bits in mask
};

extern uint8_t popcnt_lookup[65536];    // set bits of a 16-bit value
extern uint64_t _b_piece_area[16][64];  // attacks of a piece code on an empty board
extern attack_lookup_t bishop_attack_lookup[64];
extern attack_lookup_t rook_attack_lookup[64];
extern uint64_t _b_line[64][64];  // squares strictly between a and b, 0 off-line

void init_attack_tables();

#ifdef VARNOK_POPCNT
// The POPCNT build counts bits with the processor's instruction; main checks
// that the processor has it before anything runs.
constexpr const char* BUILD_TAG = "POPCNT";
inline int popcount(uint64_t b) { return __builtin_popcountll(b); }
#else
// Bits are counted with the 16-bit table, four loads per set (the NO-POPCNT build).
constexpr const char* BUILD_TAG = "NO-POPCNT";
inline int popcount(uint64_t b) {
  return popcnt_lookup[b & 0xffff] + popcnt_lookup[(b >> 16) & 0xffff] + popcnt_lookup[(b >> 32) & 0xffff] +
         popcnt_lookup[b >> 48];
}
#endif

inline int lsb(uint64_t b) { return __builtin_ctzll(b); }

inline int pop_lsb(uint64_t& b) {
  int s = __builtin_ctzll(b);
  b &= b - 1;
  return s;
}

// The squares one step ahead of a set of pawns of colour c.
template <int c>
constexpr uint64_t push(uint64_t pawns) {
  return c == WHITE ? pawns >> 8 : pawns << 8;
}
// Row reached by a double push (rank 4 for white, rank 5 for black).
template <int c>
constexpr uint64_t double_push_row() {
  return c == WHITE ? row_squares(4) : row_squares(3);
}

// Squares attacked by a set of pawns of colour c: the captures towards the
// a-file, towards the h-file, and both.
template <int c>
constexpr uint64_t pawn_attacks_to_a(uint64_t pawns) {
  return c == WHITE ? (pawns & ~FILE_A) >> 9 : (pawns & ~FILE_A) << 7;
}
template <int c>
constexpr uint64_t pawn_attacks_to_h(uint64_t pawns) {
  return c == WHITE ? (pawns & ~FILE_H) >> 7 : (pawns & ~FILE_H) << 9;
}
template <int c>
constexpr uint64_t pawn_attack_set(uint64_t pawns) {
  return pawn_attacks_to_a<c>(pawns) | pawn_attacks_to_h<c>(pawns);
}

inline uint64_t bishop_attacks(int s, uint64_t occ) {
  const attack_lookup_t& r = bishop_attack_lookup[s];
  return r.table[((occ & r.mask) * r.magic) >> r.shift];
}

inline uint64_t rook_attacks(int s, uint64_t occ) {
  const attack_lookup_t& r = rook_attack_lookup[s];
  return r.table[((occ & r.mask) * r.magic) >> r.shift];
}

inline uint64_t queen_attacks(int s, uint64_t occ) { return bishop_attacks(s, occ) | rook_attacks(s, occ); }

}  // namespace varnok
