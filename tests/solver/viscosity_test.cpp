// VISCOS on models whose viscosity centre and intrinsic viscosity are known.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/direct_method.hpp"
#include "solver/viscosity.hpp"
#include "solver_fixtures.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

HydroResult run_viscos(const BeadModel& beads, bool free_beads, int ivolv, Captured& cap) {
  PackedSupermatrix a;
  HydroResult res;
  centre_volume_rg(0, beads, res);
  res.dt = 0.1f;
  if (free_beads) {
    free_bead_friction(a, beads);
  } else {
    SolverState state;
    assemble_mobility(a, 1, beads);
    EXPECT_TRUE(invert_packed(a, state));
  }
  intrinsic_viscosity_of(ivolv, a, beads, res, testing::NotesInto{cap});
  return res;
}

TEST(Viscos, SingleBead) {
  const double radius = 1.5;
  BeadModel beads;
  beads.add(2, -1, 4, static_cast<Real>(radius));
  for (int ivolv : {0, 1}) {
    SCOPED_TRACE("IVOLV " + std::to_string(ivolv));
    Captured cap;
    const HydroResult res = run_viscos(beads, true, ivolv, cap);
    EXPECT_FLOAT_EQ(res.viscosity_centre[0], 2.0f);
    EXPECT_FLOAT_EQ(res.viscosity_centre[1], -1.0f);
    EXPECT_FLOAT_EQ(res.viscosity_centre[2], 4.0f);
    const double want = ivolv ? 2.5 * 4.0 / 3.0 * 3.14159 * radius * radius * radius : 0.0;
    EXPECT_NEAR(res.intrinsic_viscosity, want, 1e-5 * (1 + want));
    EXPECT_EQ(beads.x[0], 2.0f);  // the caller's model is untouched
  }
}

TEST(Viscos, TwoFreeBeads) {
  // Beads of radius a at c +- (d, 0, 0) without interaction:
  // VIS = 6 pi a d^2 / 3 about their midpoint, wherever that is.
  const double a = 0.7, d = 2.5;
  const double centres[][3] = {{0, 0, 0}, {10, -3, 7}};
  for (const auto& c : centres) {
    SCOPED_TRACE(c[0]);
    BeadModel beads;
    beads.add(static_cast<Real>(c[0] - d), static_cast<Real>(c[1]), static_cast<Real>(c[2]),
              static_cast<Real>(a));
    beads.add(static_cast<Real>(c[0] + d), static_cast<Real>(c[1]), static_cast<Real>(c[2]),
              static_cast<Real>(a));
    Captured cap;
    const HydroResult res = run_viscos(beads, true, 0, cap);
    // A float rounding of the coordinates, on the scale of the model's
    // distance from the origin.
    const double extent = std::hypot(c[0], c[1], c[2]) + d;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(res.viscosity_centre[k], c[k], 1e-6 * extent);
    EXPECT_NEAR(res.intrinsic_viscosity, 18.84954 * a * d * d / 3, 1e-5 * res.intrinsic_viscosity);
    // beta = (VIS N_A / 100)^(1/3) DT / (6 pi)
    EXPECT_NEAR(res.scheraga_mandelkern, std::cbrt(res.intrinsic_viscosity * 6.023e23 / 100) * 0.1 / 18.84954,
                1e-5 * res.scheraga_mandelkern);
  }
}

TEST(Viscos, CentreOfSymmetryIsTheViscosityCentre) {
  // Pairs of beads at c +- p: every bead has its mirror image through c.
  const double c[3] = {3.0, -1.0, 2.0};
  const double p[][4] = {{1.5, 0.2, -0.3, 0.5}, {-0.4, 2.0, 0.7, 0.6}, {0.8, -0.9, 2.2, 0.4}};
  BeadModel beads;
  for (const auto& q : p)
    for (int sign : {1, -1})
      beads.add(static_cast<Real>(c[0] + sign * q[0]), static_cast<Real>(c[1] + sign * q[1]),
                static_cast<Real>(c[2] + sign * q[2]), static_cast<Real>(q[3]));
  Captured cap;
  const HydroResult res = run_viscos(beads, false, 0, cap);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(res.viscosity_centre[k], c[k], 1e-4);
  EXPECT_GT(res.intrinsic_viscosity, 0.0f);
  EXPECT_TRUE(cap.console.str().empty());
}

// The viscosity expression with the coordinates taken about `o`, summed the
// slow way over every ordered pair of beads.
double vis_about(const PackedSupermatrix& a, const BeadModel& b, const double o[3]) {
  double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  for (int i = 0; i < b.size(); ++i)
    for (int j = 0; j < b.size(); ++j) {
      Mat3 c{};
      a.get_block(i, j, c);
      const double xi[3] = {b.x[i] - o[0], b.y[i] - o[1], b.z[i] - o[2]};
      const double xj[3] = {b.x[j] - o[0], b.y[j] - o[1], b.z[j] - o[2]};
      for (int k = 0; k < 3; ++k) {
        a0 += xi[k] * c[idx3(k, k)] * xj[k];
        for (int l = 0; l < 3; ++l) {
          if (l == k) continue;
          a1 += xi[k] * c[idx3(l, k)] * xj[l];
          a2 += xi[k] * c[idx3(k, l)] * xj[l];
          a3 += xi[k] * c[idx3(l, l)] * xj[k];
        }
      }
    }
  return (a0 / 15 + a1 / 20 - a2 / 30 + a3 / 20) * 18.84954;
}

TEST(Viscos, TheViscosityCentreMakesTheExpressionStationary) {
  // A model without symmetry, so the friction blocks are far from symmetric.
  BeadModel beads = testing::irregular_model(16);
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  HydroResult res;
  centre_volume_rg(0, beads, res);
  assemble_mobility(a, 1, beads);
  ASSERT_TRUE(invert_packed(a, state));
  intrinsic_viscosity_of(0, a, beads, res, testing::NotesInto{cap});

  const double rv[3] = {res.viscosity_centre[0], res.viscosity_centre[1], res.viscosity_centre[2]};
  const double at_centre = vis_about(a, beads, rv);
  EXPECT_NEAR(res.intrinsic_viscosity, at_centre, 1e-6 * at_centre);
  // The expression is quadratic in the origin: a central difference is its
  // exact gradient, which must vanish at the centre. Compare it with the
  // change over one step, which is of second order.
  const double h = 1.0;
  for (int k = 0; k < 3; ++k) {
    double plus[3] = {rv[0], rv[1], rv[2]}, minus[3] = {rv[0], rv[1], rv[2]};
    plus[k] += h;
    minus[k] -= h;
    const double fp = vis_about(a, beads, plus), fm = vis_about(a, beads, minus);
    const double curvature = std::abs(fp + fm - 2 * at_centre);
    EXPECT_GT(curvature, 1e-3 * at_centre) << "axis " << k;
    EXPECT_LT(std::abs(fp - fm), 1e-4 * curvature) << "axis " << k;
  }
}

}  // namespace
}  // namespace mortavel
