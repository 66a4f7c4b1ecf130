// RESDIF and ROTREL on tensors with known answers.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/diffusion_tensors.hpp"
#include "solver_fixtures.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

Mat3 rotated_diagonal(double l1, double l2, double l3) {
  // R diag(l) R^T with R a rotation by 0.4 rad about z then 0.9 rad about x.
  const double cz = std::cos(0.4), sz = std::sin(0.4), cx = std::cos(0.9), sx = std::sin(0.9);
  const double rz[9] = {cz, sz, 0, -sz, cz, 0, 0, 0, 1};
  const double rx[9] = {1, 0, 0, 0, cx, sx, 0, -sx, cx};
  double r[9] = {};
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l)
      for (int m = 0; m < 3; ++m) r[idx3(k, l)] += rx[idx3(k, m)] * rz[idx3(m, l)];
  const double lam[3] = {l1, l2, l3};
  Mat3 d{};
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l) {
      double s = 0;
      for (int m = 0; m < 3; ++m) s += r[idx3(k, m)] * lam[m] * r[idx3(l, m)];
      d[idx3(k, l)] = static_cast<Real>(s);
    }
  return d;
}

TEST(Rotrel, EigenvaluesAndRelaxationTimes) {
  const struct {
    const char* name;
    Mat3 drr;
    double l1, l2, l3;
  } rows[] = {
      {"isotropic", {2, 0, 0, 0, 2, 0, 0, 0, 2}, 2, 2, 2},
      {"diagonal, distinct", {1, 0, 0, 0, 3, 0, 0, 0, 2}, 1, 2, 3},
      {"prolate: one small root", {4, 0, 0, 0, 1, 0, 0, 0, 4}, 1, 4, 4},
      {"oblate: one large root", {1, 0, 0, 0, 1, 0, 0, 0, 4}, 1, 1, 4},
      {"rotated, distinct", rotated_diagonal(0.5, 1.5, 2.0), 0.5, 1.5, 2.0},
      {"rotated, axial", rotated_diagonal(3.0, 1.0, 3.0), 1.0, 3.0, 3.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    HydroResult res;
    res.drr = row.drr;
    ASSERT_EQ(relaxation_times(res), 0);
    const double d = (row.l1 + row.l2 + row.l3) / 3;
    const double del = std::sqrt(row.l1 * row.l1 + row.l2 * row.l2 + row.l3 * row.l3 -
                                 row.l1 * row.l2 - row.l1 * row.l3 - row.l2 * row.l3);
    EXPECT_NEAR(res.dr, d, 1e-6 * d);
    EXPECT_NEAR(res.eigenvalues[0], row.l1, 2e-5 * d);
    EXPECT_NEAR(res.eigenvalues[1], row.l2, 2e-5 * d);
    EXPECT_NEAR(res.eigenvalues[2], row.l3, 2e-5 * d);
    EXPECT_NEAR(res.anisotropy, del, 2e-4 * d);  // a square root of a difference near 0
    const double k[5] = {6 * d - 2 * del, 3 * (d + row.l1), 3 * (d + row.l2), 3 * (d + row.l3),
                         6 * d + 2 * del};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(res.relaxation_constants[i], k[i], 5e-4 * d) << "K" << i + 1;
      EXPECT_NEAR(res.relaxation_times[i], 1 / k[i], 5e-4 / k[i]) << "TIM" << i + 1;
    }
  }
}

TEST(Rotrel, IsotropicTensorGivesFiveEqualTimes) {
  HydroResult res;
  res.drr = {0.25f, 0, 0, 0, 0.25f, 0, 0, 0, 0.25f};
  ASSERT_EQ(relaxation_times(res), 0);
  for (Real t : res.relaxation_times) EXPECT_FLOAT_EQ(t, 1.0f / 1.5f);  // 1/(6D) = TIMH
  EXPECT_EQ(res.anisotropy, 0.0f);
}

TEST(Resdif, CentreOfDiffusionOfAnIsotropicRotator) {
  // Drr = D I makes QQ = 2D I, so r_D = w / (2D), w from the antisymmetric
  // part of Drt(O). Referred to r_D the coupling becomes symmetric.
  const double d = 0.5;
  const Mat3d drr = {d, 0, 0, 0, d, 0, 0, 0, d};
  const Mat3d dtt = {2, 0.1, 0, 0.1, 2, 0, 0, 0, 2.5};
  const Mat3d sym = {0.2, 0.05, 0.0, 0.05, -0.1, 0.02, 0.0, 0.02, 0.3};
  const double rd[3] = {1.0, -2.0, 0.5};
  // Drt(O) = Drt(D) - Drr U(r_D): inverse of the shift that RESDIF applies.
  const Mat3d u = {0, rd[2], -rd[1], -rd[2], 0, rd[0], rd[1], -rd[0], 0};
  Mat3d drt_o{};
  for (int e = 0; e < 9; ++e) drt_o[e] = sym[e] - d * u[e];

  Captured cap;
  HydroResult res;
  refer_to_centre_of_diffusion(dtt, drt_o, drr, res, testing::NotesInto{cap});
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(res.centre_of_diffusion[k], rd[k], 1e-6);
  for (int e = 0; e < 9; ++e) EXPECT_NEAR(res.drt[e], sym[e], 1e-6) << "Drt(D) element " << e;
  // Seen from O, rotation adds omega x r_D to the velocity: for an isotropic
  // rotator the trace of Dtt(O) exceeds that of Dtt(D) by 2 D |r_D|^2.
  const double r2 = rd[0] * rd[0] + rd[1] * rd[1] + rd[2] * rd[2];
  EXPECT_NEAR(res.dt, (dtt[0] + dtt[4] + dtt[8] - 2 * d * r2) / 3, 1e-6);
  EXPECT_FLOAT_EQ(res.translational_friction, 1.0f / res.dt);
}

TEST(Resdif, SymmetricCouplingLeavesTheOrigin) {
  const Mat3d drr = {1, 0.2, 0, 0.2, 2, 0.1, 0, 0.1, 3};
  const Mat3d dtt = {2, 0.1, 0, 0.1, 2, 0, 0, 0, 2.6};
  const Mat3d drt_o = {0.2, 0.05, 0.0, 0.05, -0.1, 0.02, 0.0, 0.02, 0.3};
  Captured cap;
  HydroResult res;
  refer_to_centre_of_diffusion(dtt, drt_o, drr, res, testing::NotesInto{cap});
  for (int k = 0; k < 3; ++k) EXPECT_EQ(res.centre_of_diffusion[k], 0.0f);
  EXPECT_FLOAT_EQ(res.dt, 2.2f);
  for (int e = 0; e < 9; ++e) EXPECT_FLOAT_EQ(res.dtt[e], static_cast<float>(dtt[e]));
}

TEST(Resdif, ReportsASingularQQ) {
  const Mat3d zero{};
  const Mat3d dtt = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  Captured cap;
  HydroResult res;
  refer_to_centre_of_diffusion(dtt, zero, zero, res, testing::NotesInto{cap});
  EXPECT_EQ(cap.console.str(), " ********** QQ IS SINGULAR. 2ND CALL IN RESDIF\n");
  EXPECT_FLOAT_EQ(res.dt, 1.0f);
}

}  // namespace
}  // namespace mortavel
