// DIFFREP: the 6x6 diffusion matrix in physical units, its corrections for
// the extrapolation, and the report's exact text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "report/diffusion_report.hpp"
#include "support/captured_outputs.hpp"
#include "support/sample_conditions.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// Copies a row-major 3×3 table into Mat3 through idx3, so the test does not depend on Mat3's
// storage order.
Mat3 by_rows(const double (&m)[3][3]) {
  Mat3 out{};
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l) out[idx3(k, l)] = static_cast<Real>(m[k][l]);
  return out;
}

// Reduced tensors of a last solver call in angstrom units.
HydroResult sample_result() {
  HydroResult r;
  const double dtt[3][3] = {{0.05, 0.001, 0.0}, {0.001, 0.051, -0.0005}, {0.0, -0.0005, 0.049}};
  double drt[3][3];
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l) drt[k][l] = 1e-4 * (k + 1) * (l + 2) - 2.5e-4;
  const double drr[3][3] = {{2e-4, 0, 1e-5}, {0, 2.2e-4, 0}, {1e-5, 0, 2.4e-4}};
  r.dtt = by_rows(dtt);
  r.drt = by_rows(drt);
  r.drr = by_rows(drr);
  // These are in units of the length passed to correct_diffusion (1e-8 cm), so 1.5 is reported as
  // 1.500E-08 cm.
  r.centre_of_diffusion = {1.5f, -2.0f, 0.25f};
  return r;
}

// Final Dt and Dr set so that FACTTRA = 1.02 and FACTROT = 0.98.
FinalProperties sample_properties() {
  FinalProperties p;
  // The physical mean of Dtt is c1 × 0.05 ≈ 1.0729e-6, and dividing it by this Dt gives FACTTRA =
  // 1.02. The corrected diagonal is the physical one divided by it: 1.073 / 1.02 ≈ 1.052.
  p.dt = 1.0518933777348138e-06f;
  // The physical mean of Drr is c1 × 1e16 × 2.2e-4 ≈ 4.721e7, and dividing it by this Dr gives
  // FACTROT = 0.98, so 4.721e7 / 0.98 ≈ 4.817e7.
  p.dr = 48172424.0f;
  return p;
}


const std::string heading = "\n 6x6 Diffusion matrix. Anisotropic trans./rot. diffusion\n";
const std::string centre =
    "\n"
    "               Center of diffusion (x):  1.500E-08 cm\n"
    "               Center of diffusion (y): -2.000E-08 cm\n"
    "               Center of diffusion (z):  2.500E-09 cm\n";
const std::string matrix_top =
    "\n"
    "           Generalized (6x6) diffusion matrix:  (Dtt  Dtr)\n"
    "                                                (Drt  Drr)\n"
    "\n\n";
const std::string uncorrected =
    matrix_top +
    "  1.073E-06  2.146E-08  0.000E+00    -1.073E-01  1.073E-01  3.219E-01\n"
    "  2.146E-08  1.094E-06 -1.073E-08     3.219E-01  7.511E-01  1.180E+00\n"
    "  0.000E+00 -1.073E-08  1.051E-06     7.511E-01  1.395E+00  2.039E+00\n"
    "\n\n"
    " -1.073E-01  3.219E-01  7.511E-01     4.292E+07  0.000E+00  2.146E+06\n"
    "  1.073E-01  7.511E-01  1.395E+00     0.000E+00  4.721E+07  0.000E+00\n"
    "  3.219E-01  1.180E+00  2.039E+00     2.146E+06  0.000E+00  5.150E+07\n";
const std::string corrected =
    matrix_top +
    "  1.052E-06  2.104E-08  0.000E+00    -1.073E-01  1.073E-01  3.219E-01\n"
    "  2.104E-08  1.073E-06 -1.052E-08     3.219E-01  7.511E-01  1.180E+00\n"
    "  0.000E+00 -1.052E-08  1.031E-06     7.511E-01  1.395E+00  2.039E+00\n"
    "\n\n"
    " -1.073E-01  3.219E-01  7.511E-01     4.379E+07  0.000E+00  2.190E+06\n"
    "  1.073E-01  7.511E-01  1.395E+00     0.000E+00  4.817E+07  0.000E+00\n"
    "  3.219E-01  1.180E+00  2.039E+00     2.190E+06  0.000E+00  5.255E+07\n";

// The report of the sample with settings `s`, in angstrom units.
struct ReportRun {
  Captured cap;
  DiffusionCorrection d;
  ReportRun(const Settings& s, const FinalProperties& p = sample_properties())
      : d(correct_diffusion(sample_result(), p, testing::water_at_20c(), 1.0e-8f)) {
    write_diffusion_report(s, d, cap.out);
  }
};

TEST(Diffrep, FullReportInThePublicMode) {
  const Settings s;  // IMODE 34, INTER 1, public mode
  const ReportRun r(s);
  // The console gets only the heading. The log gets both matrices, and the results file gets only
  // the centre and the corrected matrix.
  EXPECT_EQ(r.cap.console.str(), heading);
  EXPECT_EQ(r.cap.log.str(), heading + centre + uncorrected + corrected);
  EXPECT_EQ(r.cap.res.str(), centre + corrected);
  EXPECT_NEAR(r.d.facttra, 1.02, 1e-6);
  EXPECT_NEAR(r.d.factrot, 0.98, 1e-6);
  EXPECT_NEAR(r.d.factcou, 1.00, 1e-6);
  // The corrected matrix holds the centre in cm and the corrected tensors.
  EXPECT_FLOAT_EQ(r.d.corrected.centre_cm[1], -2.0e-8f);
  EXPECT_EQ(r.d.corrected.centre_cm, r.d.physical.centre_cm);
  EXPECT_NEAR(r.d.corrected.drr[idx3(1, 1)], 4.817e7, 0.001e7);
  EXPECT_NEAR(r.d.corrected.dtt[idx3(0, 0)], 1.052e-6, 0.001e-6);
  EXPECT_NEAR(r.d.physical.dtt[idx3(0, 0)], 1.073e-6, 0.001e-6);
}

TEST(Diffrep, WhatEachModeWrites) {
  const std::string factors =
      " Minor corrections to diffusion tensors due to \n"
      " extrapolations. FACTTRA,FACTROT,FACTCOU:   1.020   0.980   1.000\n";
  const struct {
    const char* name;
    InputKind kind;
    Interaction inter;
    bool internal;
    std::string console, log, res;
  } rows[] = {
      {"internal mode adds the factors", InputKind::Voxels, Interaction::Rpy, true, heading,
       heading + centre + uncorrected + factors + corrected, centre + corrected},
      {"bead file, no interaction", InputKind::Beads, Interaction::FreeDraining, false, heading,
       heading + centre + uncorrected + corrected, centre + corrected},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Settings s;
    s.kind = row.kind;
    s.inter = row.inter;
    s.internal = row.internal;
    const ReportRun r(s);
    EXPECT_EQ(r.cap.console.str(), row.console);
    EXPECT_EQ(r.cap.log.str(), row.log);
    EXPECT_EQ(r.cap.res.str(), row.res);
  }
}

TEST(Diffrep, FactorsOfOneLeaveTheMatrixAsItIs) {
  // Final Dt and Dr equal to a third of the traces of the physical tensors.
  Settings s;
  s.internal = true;
  FinalProperties p;
  // c1 and c3 of the report for T = 293 K, eta = 0.01 P, L = 1E-8 cm.
  const double c1 = 1.3805e-16 * 293.0 / (18.8496 * 0.01 * 1.0e-8);
  p.dt = static_cast<Real>(c1 * (0.05 + 0.051 + 0.049) / 3);
  p.dr = static_cast<Real>(c1 * 1e16 * (2e-4 + 2.2e-4 + 2.4e-4) / 3);
  const ReportRun r(s, p);
  EXPECT_NE(r.cap.log.str().find("FACTTRA,FACTROT,FACTCOU:   1.000   1.000   1.000\n"),
            std::string::npos)
      << r.cap.log.str();
  const std::string log = r.cap.log.str();
  const auto first = log.find(matrix_top);
  // The search starts after the first match, so it finds the corrected matrix, which is the last
  // thing in the log.
  const auto second = log.find(matrix_top, first + 1);
  const auto factors = log.find(" Minor corrections");
  ASSERT_NE(second, std::string::npos);
  // The uncorrected text, up to the factors line, must equal the corrected text through to the end
  // of the log.
  EXPECT_EQ(log.substr(first, factors - first), log.substr(second));
}

}  // namespace
}  // namespace mortavel
