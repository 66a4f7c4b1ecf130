// Subtract-with-borrow generator of Marsaglia and Zaman, seeded with the
// RANMAR procedure of Marsaglia, Zaman and Tsang.
#include "props/random_state.hpp"

#include <cassert>

namespace mortavel {

namespace {

// 2^-24: the values and the borrow are multiples of it, so every subtraction
// below is exact in single precision.
constexpr Real two_to_minus_24 = 1.0f / 16777216.0f;

void refill(RandomState& rng) {
  rng.buffer.resize(RandomState::buffer_size);
  for (Real& out : rng.buffer) {
    Real u = rng.s[rng.i24 - 1] - rng.s[rng.j24 - 1] - rng.carry;
    if (u < 0.0f) {
      u += 1.0f;
      rng.carry = two_to_minus_24;
    } else {
      rng.carry = 0.0f;
    }
    rng.s[rng.i24 - 1] = u;
    rng.i24 = rng.i24 == 1 ? 24 : rng.i24 - 1;
    rng.j24 = rng.j24 == 1 ? 24 : rng.j24 - 1;
    out = u;
  }
  rng.served = 0;
}

}  // namespace

void seed_random(RandomState& rng, int seed) {
  const int ij = seed / 30082;
  const int kl = seed - 30082 * ij;
  int i = (ij / 177) % 177 + 2;
  int j = ij % 177 + 2;
  int k = (kl / 169) % 178 + 1;
  int l = kl % 169;
  for (Real& value : rng.s) {
    Real s = 0.0f;
    Real t = 0.5f;
    for (int bit = 0; bit < 24; ++bit) {
      const int m = ((i * j) % 179) * k % 179;
      i = j;
      j = k;
      k = m;
      l = (53 * l + 1) % 169;
      if ((l * m) % 64 >= 32) s += t;
      t *= 0.5f;
    }
    value = s;
  }
  rng.i24 = 24;
  rng.j24 = 12;
}

void fill_uniform(RandomState& rng, int seed, std::span<Real> v) {
  const int n = static_cast<int>(v.size());
  assert(n <= RandomState::buffer_size);
  if (rng.served + n > RandomState::buffer_size) {
    if (!rng.is_seeded) {
      seed_random(rng, seed);
      rng.is_seeded = true;
    }
    refill(rng);  // what was left of the old buffer is dropped
  }
  for (int k = 0; k < n; ++k) v[k] = rng.buffer[rng.served + k];
  rng.served += n;
}

}  // namespace mortavel
