// Monte Carlo covolume: the analytic sphere, the cell-grid search against the
// full pair scan, the size limit and the run-long random sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "props/covolume.hpp"
#include "test_models.hpp"

namespace mortavel {
namespace {

using test::Spheres;

// Two spheres of radius a overlap when their centres are within 2a: the
// covolume is the volume of a sphere of radius 2a, 8 * (4/3) pi a^3.
TEST(Covol, SingleSphereIsEightVolumes) {
  for (double a : {1.0, 7.5}) {
    SCOPED_TRACE(a);
    Spheres one;
    one.add(3.0, -2.0, 10.0, a);
    RandomState rng;
    const auto e = covolume(one.view(), 100000, covol_seed, rng);
    ASSERT_TRUE(e.has_value());
    const double exact = 8.0 * 4.0 / 3.0 * M_PI * a * a * a;
    EXPECT_GT(e->error, 0.0f);
    EXPECT_LT(e->error, 0.02 * exact);
    EXPECT_NEAR(e->covolume, exact, 3.0 * e->error);
  }
}

// The grid search and the full scan reach the same verdict in every trial:
// the same estimates from the same random sequence, and the generators end in
// the same state.
TEST(Covol, CellSearchGivesTheFullScanResult) {
  struct Row {
    const char* name;
    Spheres model;
    long trials;
  };
  const Row rows[] = {
      {"cloud of mixed radii", test::cloud(150, 12.0, 8.0, 5.0, 0.5, 2.5, 5), 3000},
      {"rod along y (partial alignment)", test::rod(40, 1.0, 0.3, -1.0, 0.2), 3000},
      {"rod along z (no alignment)", test::rod(30, 1.0, 0.0, 0.0, 1.0), 3000},
      {"touching packed ball", test::packed_ball(6.0, 1.0), 2000},
      {"beads far apart", [] {
         Spheres s;
         s.add(0.0, 0.0, 0.0, 5.0);
         s.add(50.0, 40.0, -30.0, 5.0);
         s.add(-20.0, 10.0, 5.0, 6.0);
         return s;
       }(), 5000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RandomState fast_rng, direct_rng;
    const auto fast = covolume(row.model.view(), row.trials, covol_seed, fast_rng);
    const auto direct = covolume_direct(row.model.view(), row.trials, covol_seed, direct_rng);
    ASSERT_TRUE(fast && direct);
    EXPECT_EQ(fast->covolume, direct->covolume);
    EXPECT_EQ(fast->error, direct->error);
    EXPECT_GT(fast->covolume, 0.0f);
    EXPECT_EQ(fast_rng.served, direct_rng.served);
    EXPECT_EQ(fast_rng.s, direct_rng.s);
  }
}

TEST(Covol, IdenticalRunsAndContinuedSequence) {
  const Spheres m = test::cloud(60, 6.0, 6.0, 6.0, 1.0, 2.0, 9);
  RandomState run1, run2;
  const auto first1 = covolume(m.view(), 2000, covol_seed, run1);
  const auto first2 = covolume(m.view(), 2000, covol_seed, run2);
  ASSERT_TRUE(first1 && first2);
  EXPECT_EQ(first1->covolume, first2->covolume);
  EXPECT_EQ(first1->error, first2->error);
  // A second case of the same run continues the sequence: other trials.
  const auto second = covolume(m.view(), 2000, covol_seed, run1);
  ASSERT_TRUE(second);
  EXPECT_NE(second->covolume, first1->covolume);
}

// The trials are shared among threads in rounds of about 1 % of them:
// the estimate and the generator afterwards are those of one thread, for any
// number of threads and a count that ends inside a round.
TEST(Covol, SameForAnyNumberOfThreads) {
  const Spheres m = test::cloud(60, 6.0, 6.0, 6.0, 1.0, 2.0, 9);
  RandomState one;
  const auto reference = covolume(m.view(), 40007, covol_seed, one, nullptr, 1);
  ASSERT_TRUE(reference);
  for (int threads : {2, 3}) {
    RandomState rng;
    const auto e = covolume(m.view(), 40007, covol_seed, rng, nullptr, threads);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->covolume, reference->covolume) << threads;
    EXPECT_EQ(e->error, reference->error) << threads;
    EXPECT_EQ(rng.served, one.served) << threads;
    EXPECT_EQ(rng.s, one.s) << threads;
  }
}

TEST(Covol, SizeLimitAndTooFewTrials) {
  Spheres limit = test::cloud(covol_max_beads, 400.0, 400.0, 400.0, 1.0, 1.0, 1);
  RandomState rng;
  EXPECT_TRUE(covolume(limit.view(), 10, covol_seed, rng).has_value());

  limit.add(0.0, 0.0, 0.0, 1.0);
  const int served = rng.served;
  // The step reports the refusal (see nonhyd_test).
  EXPECT_FALSE(covolume(limit.view(), 10, covol_seed, rng).has_value());
  EXPECT_EQ(rng.served, served);  // no random numbers taken

  Spheres one;
  one.add(0.0, 0.0, 0.0, 1.0);
  EXPECT_FALSE(covolume(one.view(), 9, covol_seed, rng).has_value());
}

}  // namespace
}  // namespace mortavel
