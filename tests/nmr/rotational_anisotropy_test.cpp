// The rotational diffusion analysis: principal values and axes of Drr, the
// x, y, z labels, the anisotropy ratios and the five relaxation times.
#include "nmr/rotational_anisotropy.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "report/nmr_report.hpp"
#include "support/captured_outputs.hpp"
#include "support/rotations.hpp"

namespace mortavel::nmr {
namespace {

Mat3 diagonal(Real a, Real b, Real c) { return {a, 0, 0, 0, b, 0, 0, 0, c}; }

TEST(RotationalAnalysis, DiagonalTensorLabelsAndRatios) {
  const RotationalAnalysis a = analyse_rotational_diffusion(diagonal(1e7f, 4e7f, 2e7f));
  EXPECT_FLOAT_EQ(a.d[0], 1e7f);
  EXPECT_FLOAT_EQ(a.d[1], 2e7f);
  EXPECT_FLOAT_EQ(a.d[2], 4e7f);
  // Row k of the frame is the coordinate axis of D_k (up to sign).
  EXPECT_NEAR(std::fabs(a.frame[idx3(0, 0)]), 1.0, 1e-6);
  EXPECT_NEAR(std::fabs(a.frame[idx3(1, 2)]), 1.0, 1e-6);
  EXPECT_NEAR(std::fabs(a.frame[idx3(2, 1)]), 1.0, 1e-6);
  EXPECT_EQ(a.z, 2);
  EXPECT_DOUBLE_EQ(a.dz(), 4e7);
  EXPECT_DOUBLE_EQ(a.dx(), 2e7);
  EXPECT_DOUBLE_EQ(a.dy(), 1e7);
  EXPECT_NEAR(a.ratio_axial, 8.0 / 3.0, 1e-6);
  EXPECT_NEAR(a.ratio_xy, 2.0, 1e-6);
  EXPECT_NEAR(a.rhombicity, -0.6, 1e-6);
}

TEST(RotationalAnalysis, OblateUniqueSmallestAxisIsZ) {
  const RotationalAnalysis a = analyse_rotational_diffusion(diagonal(3e7f, 1e7f, 3e7f));
  EXPECT_EQ(a.z, 0);
  EXPECT_EQ(a.x, 2);
  EXPECT_EQ(a.y, 1);
  EXPECT_NEAR(a.ratio_xy, 1.0, 1e-6);
  EXPECT_NEAR(a.rhombicity, 0.0, 1e-6);
}

TEST(RotationalAnalysis, TimesDependOnlyOnPrincipalValues) {
  const Mat3 drr = diagonal(1.1e7f, 2.3e7f, 3.9e7f);
  const RotationalAnalysis a = analyse_rotational_diffusion(drr);
  const RotationalAnalysis b = analyse_rotational_diffusion(testing::Rotation::about(0.7, 0.48, 0.6, 0.64).apply(drr));
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(b.tau[k], a.tau[k], 1e-5 * a.tau[k]);
  }
  // The five rates add up to 30 D, so the harmonic mean is 1/(6D).
  EXPECT_NEAR(a.tau_harmonic, 1.0 / (6.0 * a.mean), 1e-9 * a.tau_harmonic);
  // Explicit values: D = 2.4333e7, Delta^2 = 0.5 (1.2^2 + 2.8^2 + 1.6^2) e14.
  const double mean = 7.3e7 / 3.0, delta = std::sqrt(0.5 * (1.44 + 7.84 + 2.56)) * 1e7;
  EXPECT_NEAR(a.tau[0], 1.0 / (6 * mean - 2 * delta), 1e-6 * a.tau[0]);
  EXPECT_NEAR(a.tau[1], 1.0 / (3 * (mean + 1.1e7)), 1e-6 * a.tau[1]);
  EXPECT_NEAR(a.tau[3], 1.0 / (3 * (mean + 3.9e7)), 1e-6 * a.tau[3]);
  EXPECT_NEAR(a.tau[4], 1.0 / (6 * mean + 2 * delta), 1e-6 * a.tau[4]);
}

TEST(RotationalAnalysis, IsotropicTensorHasZeroAnisotropyAndEqualTimes) {
  // Values whose expanded form D1^2 + ... - D2 D3 rounds below zero in single precision.
  const std::array<Real, 3> d{2.3456789e7f, 2.3456789e7f, 2.3456789e7f};
  EXPECT_EQ(anisotropy(d), 0.0);
  const RotationalAnalysis a = analyse_rotational_diffusion(diagonal(d[0], d[1], d[2]));
  for (double t : a.tau) EXPECT_NEAR(t, 1.0 / (6.0 * d[0]), 1e-6 * t);
}

TEST(RotationalAnalysis, ReportLinesInBothWorkingModes) {
  for (bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal" : "public");
    Settings s;
    s.internal = internal;
    testing::Captured c;
    write_rotational_analysis(s, diagonal(1e7f, 4e7f, 2e7f),
                              analyse_rotational_diffusion(diagonal(1e7f, 4e7f, 2e7f)), c.out);
    const std::string res = c.res.str();
    EXPECT_NE(res.find("                     ROTATIONAL DIFFUSION TENSOR"), std::string::npos);
    EXPECT_NE(res.find("         Dz       4.000E+07"), std::string::npos) << res;
    EXPECT_NE(res.find("      Rotational diffusion  anisotropy:"), std::string::npos);
    EXPECT_EQ(res.find("Rombicity=-0.60") != std::string::npos, internal) << res;
    EXPECT_EQ(res.find("Matrix which transforms"), std::string::npos);
    EXPECT_NE(c.log.str().find("Matrix which transforms from lab-system to rot-dif-system"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace mortavel::nmr
