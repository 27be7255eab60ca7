// core/key_random.h: the generator the hash keys are drawn from. It is the
// additive lagged-Fibonacci generator of the GNU C library's random() (degree
// 31, lag 3, seeded by a Lehmer sequence and warmed up by 310 draws), written
// out here so that every platform and C library draws the same keys from the
// same seed, and so the same bench count.
#pragma once
#include <cstdint>

namespace varnok {

struct key_random_t {
  static constexpr int DEGREE = 31;
  static constexpr int LAG = 3;
  uint32_t state[DEGREE];
  int front = LAG;  // index of the word the next draw adds to
  int rear = 0;     // index of the word it adds
};

// Seed as the C library's srand does: seed 0 is taken as 1.
void seed_key_random(key_random_t& r, uint32_t seed);

// The next draw, 0 to 2^31 - 1 (what the C library's rand() returns).
uint32_t next_key_random(key_random_t& r);

}  // namespace varnok
