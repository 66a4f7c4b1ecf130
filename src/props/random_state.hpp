// The random generator of the covolume simulation: a subtract-with-borrow
// generator (lags 24 and 12) served from a buffer, seeded once per run with
// the seeding procedure of the RANMAR generator. Its state is a value that the
// run owns and passes in, so that a second case continues the sequence.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

struct RandomState {
  static constexpr int buffer_size = 10500;

  std::array<Real, 24> s{};  // lagged values, multiples of 2^-24 in [0, 1)
  int i24 = 24;              // lag pointers, 1-based
  int j24 = 12;
  Real carry = 0.0f;         // borrow of the last subtraction: 0 or 2^-24
  // The numbers of the last refill: allocated at the first, so that a run
  // state costs nothing until a case draws from it.
  std::vector<Real> buffer;
  int served = buffer_size;  // numbers of the buffer already served
  bool is_seeded = false;
};

// Fills the 24 lagged values from `seed` and resets the lag pointers.
void seed_random(RandomState& rng, int seed);

// Returns v.size() (at most 10500) uniform numbers in [0, 1). The seed is used
// only at the first refill of the run; later calls continue the sequence.
void fill_uniform(RandomState& rng, int seed, std::span<Real> v);

}  // namespace mortavel
