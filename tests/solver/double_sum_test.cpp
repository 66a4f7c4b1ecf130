// The double-sum approximations against closed forms, the direct method and
// the invariances of the model.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "solver/double_sum.hpp"
#include "solver/vanto.hpp"
#include "solver_fixtures.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::rel_diff;

HydroResult double_sum(BeadModel beads, int ivolr = 0, int ivolv = 0, float ft = 1.0f,
                       float fr = 1.0f, float fv = 1.0f, int ind = 3) {
  testing::Captured cap;
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  SolverFlags flags;
  flags.interaction = static_cast<Interaction>(ind);
  flags.ivolr = ivolr;
  flags.ivolv = ivolv;
  flags.factort = ft;
  flags.factorr = fr;
  flags.factorv = fv;
  solve_hydrodynamics(flags, beads, {}, a, state, result, testing::NotesInto{cap});
  return result;
}

// Two equal beads of radius a at distance r: the Kirkwood friction is
// 2a / (1 + a/r) (reduced by 6 pi eta), and for equal beads the Bloomfield
// value is the same.
TEST(DoubleSum, TwoBeadsKirkwoodAndBloomfield) {
  const struct {
    double a, r;
  } rows[] = {{1.0, 2.0}, {1.0, 3.0}, {0.5, 5.0}, {2.0, 40.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE("a=" + std::to_string(row.a) + " r=" + std::to_string(row.r));
    const HydroResult res = double_sum(testing::dumbbell(row.a, row.r));
    const double friction = 2.0 * row.a / (1.0 + row.a / row.r);
    EXPECT_LT(rel_diff(1.0 / res.dt, friction), 1e-6);
    EXPECT_LT(rel_diff(res.translational_friction, 1.0 / friction), 1e-6);
  }
}

// Beads far apart barely interact: the double sums and the direct method
// both give the free-bead values.
TEST(DoubleSum, FarApartBeadsTendToFreeBeads) {
  BeadModel beads;
  const double d = 1.0e4;
  beads.add(0, 0, 0, 1.0f);
  beads.add(static_cast<Real>(d), 0, 0, 1.5f);
  beads.add(0, static_cast<Real>(0.8 * d), static_cast<Real>(0.3 * d), 0.7f);
  beads.add(static_cast<Real>(0.4 * d), static_cast<Real>(-0.5 * d), static_cast<Real>(0.9 * d), 1.2f);
  BeadModel copy = beads;
  const HydroResult free_beads = testing::solve(copy, 9);
  copy = beads;
  const HydroResult direct = testing::solve(copy, 1);
  const HydroResult ds = double_sum(beads);
  for (const auto& [name, r] : {std::pair{"double sums", ds}, std::pair{"direct", direct}}) {
    SCOPED_TRACE(name);
    EXPECT_LT(rel_diff(r.dt, free_beads.dt), 1e-3);
    EXPECT_LT(rel_diff(r.dr, free_beads.dr), 1e-3);
    for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(r.relaxation_times[k], free_beads.relaxation_times[k]), 1e-3) << k;
  }
}

// One bead: DT = 1/a, and with the volume correction the viscosity is the
// Einstein value 2.5 V (no 0/0 from the empty pair sums).
TEST(DoubleSum, OneBead) {
  BeadModel b;
  b.add(1, 2, 3, 2.0f);
  const HydroResult res = double_sum(b, 1, 1);
  EXPECT_LT(rel_diff(res.dt, 0.5), 1e-6);
  EXPECT_LT(rel_diff(res.intrinsic_viscosity, 2.5 * res.volume), 1e-6);
  EXPECT_TRUE(res.rotation_defined);
  // Drr = 3/(4 a^3) I split by -1 % and +1 %: DR unchanged, DEL = sqrt(3)/100 DR.
  EXPECT_LT(rel_diff(res.dr, 3.0 / 32.0), 1e-5);
  EXPECT_LT(rel_diff(res.anisotropy, std::sqrt(3.0) / 100.0 * 3.0 / 32.0), 1e-3);
}

// IND 2 and IND 3 are the same method; the factors scale as documented.
TEST(DoubleSum, CalculationTypesAndFactors) {
  const BeadModel beads = testing::irregular_model();
  const HydroResult r3 = double_sum(beads);
  const HydroResult r2 = double_sum(beads, 0, 0, 1, 1, 1, 2);
  EXPECT_EQ(r2.dt, r3.dt);
  EXPECT_EQ(r2.relaxation_times, r3.relaxation_times);
  EXPECT_EQ(r2.intrinsic_viscosity, r3.intrinsic_viscosity);
  const HydroResult f = double_sum(beads, 0, 0, 2.0f, 4.0f, 0.5f);
  EXPECT_LT(rel_diff(f.dt, r3.dt / 2), 1e-6);
  EXPECT_LT(rel_diff(f.dr, r3.dr / 4), 1e-6);
  for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(f.relaxation_times[k], r3.relaxation_times[k] * 4), 1e-6);
  EXPECT_LT(rel_diff(f.intrinsic_viscosity, r3.intrinsic_viscosity * 0.5), 1e-6);
  EXPECT_FALSE(r3.tensors_computed);
}

// Against the direct method on ordinary models the first-order results are
// close (the approximation, not rounding, sets the difference).
TEST(DoubleSum, CloseToDirectMethod) {
  const struct {
    const char* name;
    BeadModel beads;
  } rows[] = {{"irregular", testing::irregular_model()},
              {"shell", testing::sphere_shell(300, 10.0)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BeadModel copy = row.beads;
    const HydroResult direct = testing::solve(copy, 1);
    const HydroResult ds = double_sum(row.beads);
    EXPECT_LT(rel_diff(ds.dt, direct.dt), 0.05);
    EXPECT_LT(rel_diff(ds.dr, direct.dr), 0.15);
  }
}

// Rigid motions leave every property unchanged.
TEST(DoubleSum, RigidMotionInvariance) {
  const BeadModel base = testing::irregular_model(40);
  const double c = std::cos(0.9), s = std::sin(0.9), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
  BeadModel moved;
  for (int i = 0; i < base.size(); ++i) {
    const double x = base.x[i], y = base.y[i], z = base.z[i];
    const double x1 = c * x - s * y, y1 = s * x + c * y;       // about z
    const double x2 = c2 * x1 + s2 * z, z2 = -s2 * x1 + c2 * z;  // about y
    moved.add(static_cast<Real>(x2 + 31.0), static_cast<Real>(y1 - 12.0),
              static_cast<Real>(z2 + 5.0), base.r[i]);
  }
  const HydroResult a = double_sum(base, 1, 1);
  const HydroResult b = double_sum(moved, 1, 1);
  EXPECT_LT(rel_diff(b.dt, a.dt), 1e-5);
  EXPECT_LT(rel_diff(b.dr, a.dr), 1e-5);
  EXPECT_LT(rel_diff(b.intrinsic_viscosity, a.intrinsic_viscosity), 1e-5);
  EXPECT_LT(rel_diff(b.rg, a.rg), 1e-5);
  for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(b.relaxation_times[k], a.relaxation_times[k]), 1e-4) << k;
}

// The near-isotropy split touches only nearly isotropic diagonals. A signed
// test would also split this tensor (d11 and d33 both below d22) and move its
// eigenvalues by about 1 %.
TEST(DoubleSum, NearIsotropySplitOnlyForIsotropicTensors) {
  testing::Captured cap;
  HydroResult anisotropic;
  anisotropic.drr = {1.0f, 0.02f, 0.0f, 0.02f, 1.3f, 0.01f, 0.0f, 0.01f, 0.8f};
  const double d11 = 1.0, d22 = 1.3, d33 = 0.8;
  ASSERT_TRUE((d11 - d22) / d22 < 0.005 && (d33 - d22) / d22 < 0.001);  // the signed test fires
  HydroResult unsplit = anisotropic;
  ASSERT_EQ(relaxation_times_double_sum(unsplit), 0);
  ASSERT_EQ(double_sum_relaxation_times(anisotropic), 0);
  EXPECT_EQ(anisotropic.drr[0], 1.0f);
  EXPECT_EQ(anisotropic.drr[8], 0.8f);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(anisotropic.eigenvalues[k], unsplit.eigenvalues[k]);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(anisotropic.relaxation_times[k], unsplit.relaxation_times[k]);
  // What the signed test would have done: the eigenvalues differ by ~1 %.
  HydroResult shifted = unsplit;
  shifted.drr[0] *= 0.99f;
  shifted.drr[8] *= 1.01f;
  ASSERT_EQ(relaxation_times_double_sum(shifted), 0);
  EXPECT_GT(rel_diff(shifted.eigenvalues[0], unsplit.eigenvalues[0]), 0.005);

  HydroResult isotropic;
  isotropic.drr = {2.0f, 0, 0, 0, 2.0f, 0, 0, 0, 2.0f};
  ASSERT_EQ(double_sum_relaxation_times(isotropic), 0);
  EXPECT_FLOAT_EQ(isotropic.drr[0], 1.98f);
  EXPECT_FLOAT_EQ(isotropic.drr[8], 2.02f);
  EXPECT_LT(rel_diff(isotropic.eigenvalues[0], 1.98), 1e-6);
  EXPECT_LT(rel_diff(isotropic.eigenvalues[2], 2.02), 1e-6);
}

// Beads on one line have a singular first-order rotational friction without
// the volume term: the rotation is reported as not defined, never as
// negative times. With the volume term it is defined.
TEST(DoubleSum, CollinearBeads) {
  const struct {
    const char* name;
    double ux, uy, uz;
  } rows[] = {{"along x", 1, 0, 0}, {"oblique", 0.48, -0.6, 0.64}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BeadModel rod;
    for (int i = 0; i < 25; ++i)
      rod.add(static_cast<Real>(3 + 2.0 * i * row.ux), static_cast<Real>(-1 + 2.0 * i * row.uy),
              static_cast<Real>(2.0 * i * row.uz), 1.0f);
    const HydroResult plain = double_sum(rod);
    EXPECT_FALSE(plain.rotation_defined);
    EXPECT_GT(plain.dt, 0.0f);
    for (Real t : plain.relaxation_times) EXPECT_FALSE(t < 0);
    const HydroResult with_volume = double_sum(rod, 1);
    EXPECT_TRUE(with_volume.rotation_defined);
    for (Real t : with_volume.relaxation_times) EXPECT_GT(t, 0.0f);
  }
}

// The threaded pair sums equal the single-threaded ones.
TEST(DoubleSum, PairSumsIndependentOfThreads) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-20.0, 20.0);
  BeadModel b;
  for (int i = 0; i < 1500; ++i)
    b.add(static_cast<Real>(u(rng)), static_cast<Real>(u(rng)), static_cast<Real>(u(rng)), 0.3f);
  const PairSums one = pair_sums(b, {0.5, -0.2, 0.1}, 1);
  const PairSums three = pair_sums(b, {0.5, -0.2, 0.1}, 3);
  EXPECT_LT(rel_diff(three.sk, one.sk), 1e-12);
  EXPECT_LT(rel_diff(three.v2, one.v2), 1e-10);
  for (int e = 0; e < 9; ++e) EXPECT_LT(std::abs(three.t[e] - one.t[e]), 1e-9 * std::abs(one.t[0]));
}

}  // namespace
}  // namespace mortavel
