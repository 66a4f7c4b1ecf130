// The covolume's random generator: its recurrence, its buffer and its seeding
// once per run.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "props/random_state.hpp"

namespace mortavel {
namespace {

std::vector<Real> draw(RandomState& rng, int seed, int n) {
  std::vector<Real> v(n);
  fill_uniform(rng, seed, v);
  return v;
}

// Every output follows x_n = x_{n-24} - x_{n-12} - c (mod 1), the borrow c
// being 2^-24 when the previous subtraction went below 0. Checked over two
// buffers, so the state is seen to carry over from one refill to the next.
TEST(RandomState, FollowsTheSubtractWithBorrowRecurrence) {
  RandomState rng;
  std::vector<Real> x = draw(rng, 654321, RandomState::buffer_size);
  const std::vector<Real> more = draw(rng, 654321, RandomState::buffer_size);
  x.insert(x.end(), more.begin(), more.end());

  const double ulp = std::ldexp(1.0, -24);
  bool borrow = false;
  // The borrow of step 23 is not observable from outputs alone: find it from
  // the one choice that makes output 24 consistent.
  for (bool b : {false, true}) {
    double u = double(x[0]) - x[12] - (b ? ulp : 0.0);
    if (u < 0) u += 1.0;
    if (u == x[24]) borrow = b;
  }
  for (std::size_t n = 24; n < x.size(); ++n) {
    double u = double(x[n - 24]) - x[n - 12] - (borrow ? ulp : 0.0);
    borrow = u < 0.0;
    if (borrow) u += 1.0;
    ASSERT_EQ(u, double(x[n])) << "output " << n;
    ASSERT_GE(x[n], 0.0f);
    ASSERT_LT(x[n], 1.0f);
    ASSERT_EQ(std::ldexp(double(x[n]), 24), std::floor(std::ldexp(double(x[n]), 24)));
  }
}

TEST(RandomState, SeedMattersOnlyAtTheFirstRefill) {
  RandomState a, b, c;
  const auto a1 = draw(a, 654321, 6);
  const auto b1 = draw(b, 654321, 6);
  EXPECT_EQ(a1, b1);
  // Later calls with another seed continue the same sequence.
  for (int k = 0; k < 3000; ++k) EXPECT_EQ(draw(a, 654321, 6), draw(b, 99, 6)) << "call " << k;
  // A different first seed gives a different sequence.
  EXPECT_NE(draw(c, 12345, 6), a1);
}

TEST(RandomState, RefillDropsTheUnservedRest) {
  RandomState whole, partial;
  draw(whole, 654321, RandomState::buffer_size);
  draw(partial, 654321, RandomState::buffer_size - 1);  // one number left unserved
  EXPECT_EQ(draw(whole, 654321, 6), draw(partial, 654321, 6));
}

TEST(RandomState, UniformMoments) {
  RandomState rng;
  double sum = 0.0, sum_sq = 0.0;
  const int calls = 20;
  for (int k = 0; k < calls; ++k) {
    for (Real v : draw(rng, 654321, RandomState::buffer_size)) {
      sum += v;
      sum_sq += double(v) * v;
    }
  }
  const double n = double(calls) * RandomState::buffer_size;
  EXPECT_NEAR(sum / n, 0.5, 0.005);
  EXPECT_NEAR(sum_sq / n - (sum / n) * (sum / n), 1.0 / 12.0, 0.002);
}

}  // namespace
}  // namespace mortavel
