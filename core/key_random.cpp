#include "core/key_random.h"

namespace varnok {

namespace {

// The Lehmer step that fills the state: x -> 16807 x mod (2^31 - 1), computed
// in signed 32-bit words the way Schrage's method avoids overflow. A seed of
// 2^31 or more enters as the negative word it is in 32 bits, as it does in
// the C library.
int32_t lehmer_step(int32_t x) {
  constexpr int32_t MODULUS = 2147483647, MULTIPLIER = 16807, QUOTIENT = 127773, REMAINDER = 2836;
  const int32_t hi = x / QUOTIENT, lo = x % QUOTIENT;
  int32_t next = MULTIPLIER * lo - REMAINDER * hi;
  if (next < 0) next += MODULUS;
  return next;
}

constexpr int WARM_UP_DRAWS = 10 * key_random_t::DEGREE;

}  // namespace

void seed_key_random(key_random_t& r, uint32_t seed) {
  if (seed == 0) seed = 1;
  r.state[0] = seed;
  int32_t word = static_cast<int32_t>(seed);
  for (int i = 1; i < key_random_t::DEGREE; ++i) {
    word = lehmer_step(word);
    r.state[i] = static_cast<uint32_t>(word);
  }
  r.front = key_random_t::LAG;
  r.rear = 0;
  for (int i = 0; i < WARM_UP_DRAWS; ++i) next_key_random(r);
}

uint32_t next_key_random(key_random_t& r) {
  const uint32_t sum = r.state[r.front] += r.state[r.rear];
  if (++r.front == key_random_t::DEGREE) r.front = 0;
  if (++r.rear == key_random_t::DEGREE) r.rear = 0;
  return sum >> 1;  // the lowest bit is the least random
}

}  // namespace varnok
