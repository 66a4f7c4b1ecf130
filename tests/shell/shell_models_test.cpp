// The shell-size values, the sigma series, the stored shells, the fatal
// conditions of the step and the surface analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "report/shell_report.hpp"
#include "shell/filling_model.hpp"
#include "shell/shell_models.hpp"
#include "shell/surface.hpp"
#include "shell_fixtures.hpp"
#include "support/run_stops.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// The step on a case whose shell-size lines (from line 4 of the data file)
// are `lines`.
struct StepRun {
  // A fresh StepRun is made for each case, so the settings, the series and the captured output
  // never carry over between cases.
  Settings settings;
  CaseInput input;
  ShellSeries series;
  Captured o;
  explicit StepRun(const std::string& lines) : input(testing::voxel_case(lines)) {}
  // coords is passed on to ShellReport as the stream for shell coordinates. It is written to only
  // in internal mode, as the test at 653 checks.
  void build(const PrimaryModel& m, std::ostream* coords = nullptr) {
    ShellReport lines(settings, o.out, coords);
    // Each call replaces the series. build_shells throws RunStop on fatal input, so series then
    // keeps its earlier value.
    series = build_shells(settings, input, m, lines);
  }
};

// aer is set to 1 so that the surface summary line shows AER 1.00.
PrimaryModel small_sphere() {
  PrimaryModel m = testing::voxel_sphere(8.0, 1.0);
  m.aer = 1.0f;
  return m;
}

struct SeriesCase {
  const char* name;
  int nsigma;
  Real sigmamin, sigmamax;
  std::vector<Real> want;
  // A negative exact_k skips the bit-exact check.
  int exact_k = -1;  // one radius checked to the last bit, when >= 0
  Real exact = 0.0f;
};

// The series starts at SIGMAMAX and steps down by (SIGMAMAX - SIGMAMIN)/(NSIGMA - 1) to SIGMAMIN.
// For five radii between 2 and 4 the step is 0.5.
TEST(SigmaSeries, RunsLinearlyFromTheLargestRadius) {
  const SeriesCase cases[] = {
      {"five between 2 and 4", 5, 2.0f, 4.0f, {4.0f, 3.5f, 3.0f, 2.5f, 2.0f}},
      {"two give the bounds exactly", 2, 1.3f, 2.7f, {2.7f, 1.3f}},
      {"seven, uneven step", 7, 1.1f, 2.9f, {2.9f, 2.6f, 2.3f, 2.0f, 1.7f, 1.4f, 1.1f}},
      {"equal bounds", 3, 1.5f, 1.5f, {1.5f, 1.5f, 1.5f}},
      // SIGMA(16) = 2.65 - 15 (2.65 - 0.30) / 18 lies exactly halfway between
      // two floats; dividing the range by 18 before multiplying by 15 gives
      // the lower one, 0.691666663.
      {"nineteen, product before division",
       19,
       0.30f,
       2.65f,
       {2.65f, 2.5194444f, 2.3888889f, 2.2583333f, 2.1277778f, 1.9972222f, 1.8666667f,
        1.7361111f, 1.6055556f, 1.475f, 1.3444444f, 1.2138889f, 1.0833333f, 0.9527778f,
        0.8222222f, 0.6916667f, 0.5611111f, 0.4305556f, 0.30f},
       15,
       0.691666722f},
      // 1.5 - (1.5 - 1e-30) is 0 even in double: the last radius must stay
      // SIGMAMIN, not a minibead of no size.
      {"SIGMAMIN far below SIGMAMAX", 2, 1.0e-30f, 1.5f, {1.5f, 1.0e-30f}, 1, 1.0e-30f},
  };
  for (const SeriesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Real> s = sigma_series(c.nsigma, c.sigmamin, c.sigmamax);
    ASSERT_EQ(s.size(), c.want.size());
    // The two bounds must come back exactly, not just to within float tolerance.
    EXPECT_EQ(s.front(), c.sigmamax);
    EXPECT_EQ(s.back(), c.sigmamin);
    for (std::size_t k = 0; k < s.size(); ++k) EXPECT_FLOAT_EQ(s[k], c.want[k]);
    if (c.exact_k >= 0) {
      // EXPECT_FLOAT_EQ at 603 allows a few units in the last place, so here the chosen radius is
      // compared bit for bit.
      EXPECT_EQ(s[c.exact_k], c.exact);
    }
  }
}

// Each stored shell must match a separate cut_rough_shell call with the same sigma and the
// 2000-bead limit on the same sphere.
TEST(ShellModels, BuildsAndStoresOneShellPerSigma) {
  StepRun run("5\n2.0\n4.0\n");
  const PrimaryModel sphere = small_sphere();
  run.build(sphere);
  EXPECT_EQ(run.series.nsigma, 5);
  EXPECT_EQ(run.series.sigmamin, 2.0f);
  EXPECT_EQ(run.series.sigmamax, 4.0f);
  // The radii run from largest to smallest, so shell 0 is the coarsest.
  ASSERT_EQ(run.series.sigma, (std::vector<Real>{4.0f, 3.5f, 3.0f, 2.5f, 2.0f}));
  ASSERT_EQ(run.series.shells.size(), 5u);

  const PrimaryIndex index(sphere);
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const Shell& s = run.series.shells[k];
    FillingModel fill;
    BeadModel beads;
    // cut_rough_shell returns the number of minibeads and fills both the filling model and the
    // bead model.
    const int n = cut_rough_shell(run.series.sigma[k], 2000, index, fill, beads);
    EXPECT_EQ(s.sigma, run.series.sigma[k]);
    EXPECT_EQ(s.size(), n);
    EXPECT_EQ(s.x, beads.x);
    EXPECT_EQ(s.z, beads.z);
    EXPECT_EQ(s.rg, fill.rg);
    EXPECT_EQ(s.volume, fill.volume);
    for (Real r : s.r) ASSERT_EQ(r, s.sigma);
  }
  // Each shell's bead model: its minibeads, radius sigma, in angstrom.
  const BeadModel beads = run.series.shells.back().beads();
  EXPECT_EQ(beads.x, run.series.shells.back().x);
  EXPECT_EQ(beads.z, run.series.shells.back().z);
  EXPECT_EQ(beads.unit_cm, 1.0e-8f);
  for (Real r : beads.r) ASSERT_EQ(r, 2.0f);
  // The filling model is left with the smallest sigma.
  EXPECT_EQ(run.series.filling.r.front(), 2.0f);
  // Default settings do not use INTER 3, so no surface is measured (see the test at 779).
  EXPECT_FALSE(run.series.surface.has_value());

  const std::string log = run.o.log.str();
  EXPECT_NE(log.find(" True extrapolation.\n Number of points (values of SIGMA):  5\n"),
            std::string::npos);
  EXPECT_NE(log.find(" Minibeads radius (Angstroms) between: 2.00 and 4.00\n"), std::string::npos);
  EXPECT_NE(log.find("    Generated filled model with"), std::string::npos);
  EXPECT_EQ(run.o.console.str().find("Building shell"), std::string::npos);  // public mode
}

// In internal mode, the coordinates stream gets a count line, then for each shell a header line
// starting with N, then one x y z r line per minibead.
TEST(ShellModels, InternalModeWritesEveryShellToShellcoords) {
  StepRun run("2\n2.5\n3.5\n");
  run.settings.internal = true;
  std::ostringstream coords;
  run.build(small_sphere(), &coords);
  std::istringstream lines(coords.str());
  std::string line;
  std::getline(lines, line);
  EXPECT_NE(line.find("   !Number of shells"), std::string::npos);
  // std::stoi reads the leading integer of the line, so the comment text after the number does no
  // harm.
  EXPECT_EQ(std::stoi(line), 2);
  for (const Shell& s : run.series.shells) {
    std::getline(lines, line);
    EXPECT_EQ(std::stoi(line), s.size());
    EXPECT_NE(line.find(" ! N,sigma,Rg,Vol"), std::string::npos);
    for (int i = 0; i < s.size(); ++i) {
      ASSERT_TRUE(std::getline(lines, line));
      std::istringstream v(line);
      float x, y, z, r;
      v >> x >> y >> z >> r;
      EXPECT_FLOAT_EQ(x, s.x[i]);
      EXPECT_FLOAT_EQ(r, s.sigma);
    }
  }
  // Nothing may follow the last minibead of the last shell.
  EXPECT_FALSE(std::getline(lines, line));
  // Shells are numbered in series order, so shell 2 is the smaller radius, 2.50.
  EXPECT_NE(run.o.console.str().find(" Building shell  2 for sigma =  2.50\n"), std::string::npos);
}

struct StopCase {
  const char* name;
  std::string data;  // the shell-size lines, from line 4
  std::string console;  // a fragment the console must show
  std::string log;      // a fragment the log must show ("" for none)
};

// Each case is a fatal shell-size input that must end the run with its message on the console and,
// when given, on the log.
TEST(ShellModels, FatalInputStopsTheRunWithItsMessage) {
  const StopCase cases[] = {
      {"NSIGMA 1", "1\n",
       "  *** SORRY !!! Estimated extrapolation not implemented\n     as yet in this version\n"
       "    mortavel.dat, line     4\n",
       ""},
      {"NSIGMA 0", "0\n", "  *** ERROR: Unvalid NSIGMA=           0\n    mortavel.dat, line     4\n", ""},
      {"NSIGMA -2", "-2\n", "  *** ERROR: Unvalid NSIGMA=          -2\n    mortavel.dat, line     4\n", ""},
      {"SIGMAMAX beyond a million Angstroms", "2\n1.\n5.0E6\n",
       " *** ERROR: SIGMAMAX ( 5.000E+06) is more than 1.0E+06 Angstroms, the largest radius a "
       "model may hold\n    mortavel.dat, line     6\n",
       "the largest radius a model may hold"},
      {"NSIGMA above 50", "51\n1.\n2.\n",
       " *** ERROR: NSIGMA=    51 is more than the 50 shell models a case can hold\n"
       "    mortavel.dat, line     4\n",
       " *** ERROR: NSIGMA="},
      {"SIGMAMIN zero", "3\n0.\n2.\n",
       " *** ERROR: SIGMAMIN (", "must be a positive radius"},
      {"SIGMAMIN above SIGMAMAX", "3\n\n4.0\n2.0\n",
       " *** ERROR: SIGMAMIN (   4.000) is greater than SIGMAMAX (   2.000)\n"
       "    mortavel.dat, line     6: SIGMAMIN, the smaller radius, comes first\n",
       "is greater than SIGMAMAX"},
      {"empty shell", "2\n4.\n30.\n",
       "    FOR SIGMA=  30.00\n    NO MINIBEAD OF THE FILLING MODEL LIES INSIDE THE PARTICLE\n"
       "    SIGMAMAX (largest shell minibead radius) must be decreased\n"
       "    mortavel.dat, lines     5 and     6: SIGMAMIN and SIGMAMAX\n",
       "NO MINIBEAD"},
      {"shell above NMX", "2\n0.25\n3.0\n",
       "    NUMBER OF BEADS IN ROUGH SHELL MODEL GREATER THAN PROGRAM DIMENSION=  2000\n"
       "    SIGMAMIN (lowest shell minibead radius) must be increased\n"
       "    mortavel.dat, lines     5 and     6: SIGMAMIN and SIGMAMAX\n",
       "    Generated shell  model with    -1 minibeads\n"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    StepRun run(c.data);
    // stops_the_run reports whether the build ends the run, with output going to run.o.out.
    EXPECT_TRUE(testing::stops_the_run(run.o.out, [&] { run.build(small_sphere()); }));
    EXPECT_NE(run.o.console.str().find(c.console), std::string::npos) << run.o.console.str();
    // An empty log fragment means only the console is checked.
    if (!c.log.empty()) {
      EXPECT_NE(run.o.log.str().find(c.log), std::string::npos) << run.o.log.str();
    }
  }
}

// A series whose fits would all be singular is refused before any shell is
// built, naming the line that makes it so.
TEST(ShellModels, SeriesThatCannotBeExtrapolatedAreFoundFirst) {
  struct Row {
    const char* name;
    int nsigma;
    Real sigmamin, sigmamax;
    int order;
    long line;           // of the fault, or 0 for none
    const char* reason;  // a fragment
  };
  // A fit of degree d needs d + 1 distinct radii. So 2 shells fit a line but not a parabola, and
  // the automatic series (NSIGMA -1) has 7 shells, which allows degree 6 but not 7. Equal bounds
  // give one radius however many shells there are, and that fault is blamed on the SIGMAMAX line.
  const Row rows[] = {
      {"two radii, a line", 2, 1.0f, 1.5f, 1, 0, ""},
      {"one radius twice", 2, 1.2f, 1.2f, 1, 7,
       "SIGMAMAX equals SIGMAMIN (1.200 Angstroms): 2 shells of one minibead radius"},
      {"one radius, more shells", 5, 0.8f, 0.8f, 1, 7, "5 shells of one minibead radius"},
      {"two radii, a parabola", 2, 1.0f, 1.5f, 2, 5,
       "a polynomial of degree 2 (--order 2) has 3 coefficients, more than the 2 shells of "
       "NSIGMA=2 can fix"},
      {"three radii, a parabola", 3, 1.0f, 1.5f, 2, 0, ""},
      {"the automatic series, degree 6", -1, 0.0f, 0.0f, 6, 0, ""},
      {"the automatic series, degree 7", -1, 0.0f, 0.0f, 7, 5, "the 7 shells of NSIGMA -1"},
      // Sizes that stop the run by themselves are left to that stop.
      {"NSIGMA 1", 1, 0.0f, 0.0f, 3, 0, ""},
      {"bounds out of order", 3, 2.0f, 1.0f, 1, 0, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ShellSizeInput in;
    in.nsigma = r.nsigma;
    in.nsigma_line = 5;
    in.sigmamin = r.sigmamin;
    in.sigmamin_line = 6;
    in.sigmamax = r.sigmamax;
    in.sigmamax_line = 7;
    Settings s;
    s.order = r.order;
    const std::optional<SeriesFault> fault = undetermined_extrapolation(s, in);
    if (r.line == 0) {
      // The streamed reason is evaluated only when the check fails, that is, only when a fault
      // exists.
      EXPECT_FALSE(fault) << fault->reason;
      continue;
    }
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->line, r.line);
    EXPECT_NE(fault->reason.find(r.reason), std::string::npos) << fault->reason;
  }
}

// Only INTER 3 (DoubleSumLarge) measures the surface, and only a negative FACTORR adds Factor Q.
TEST(ShellModels, SurfaceIsMeasuredOnlyWithInterThree) {
  struct Row {
    const char* name;
    Interaction inter;
    float factorr;
    bool measured;
    bool factor_q;
  };
  const Row rows[] = {
      {"INTER 1 measures nothing", Interaction::Rpy, -1.0f, false, false},
      {"INTER 3, FACTORR 0: summary only", Interaction::DoubleSumLarge, 0.0f, true, false},
      {"INTER 3, FACTORR -1: Factor Q", Interaction::DoubleSumLarge, -1.0f, true, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StepRun run("2\n2.0\n3.0\n");
    run.settings.inter = r.inter;
    run.settings.factorr = r.factorr;
    run.build(small_sphere());
    ASSERT_EQ(run.series.surface.has_value(), r.measured);
    if (!r.measured) continue;
    const SurfaceAnalysis& s = *run.series.surface;
    const Shell& last = run.series.shells.back();
    const FillingModel& fill = run.series.filling;
    // The smallest sigma is 2.0 here, so each effective minibead adds (2 sigma)^2 = 16 to the
    // surface.
    EXPECT_NEAR(s.surface, s.neff * 16.0f, 1e-3f * s.surface);  // (2 sigma)^2 = 16
    // Both ratios raise a count or area to the power 1.5 and divide by the filling model's size or
    // volume.
    EXPECT_NEAR(s.ratio_nf, std::pow(s.neff, 1.5f) / fill.size(), 1e-5f * s.ratio_nf);
    EXPECT_NEAR(s.ratio_sv, std::pow(s.surface, 1.5f) / fill.volume, 1e-5f * s.ratio_sv);
    EXPECT_GT(s.neff, 0.0f);
    // Each minibead adds (12 - n)/12, the share of its twelve close-packed neighbours that are
    // missing, and that share is 0 for a fully surrounded one. So Neff stays below the bead count.
    EXPECT_LT(s.neff, static_cast<Real>(last.size()));
    ASSERT_EQ(s.factor_q.has_value(), r.factor_q);
    if (r.factor_q) {
      EXPECT_FLOAT_EQ(*s.factor_q, 0.782f + 0.06363f * s.ratio_nf);
    }
    // The summary line starts with the title and AER.
    EXPECT_NE(run.o.log.str().find("sphere                 1.00   2.00"), std::string::npos)
        << run.o.log.str();
  }
}

TEST(Surface, MinibeadCountsByItsMissingShareOfTwelveNeighbours) {
  // A minibead at the origin with its 12 close-packed neighbours at 2 sigma
  // (the cuboctahedron of the face-centred cubic lattice), less three of them.
  const Real sigma = 1.5f;
  // A spacing of h on two axes puts each neighbour at sqrt(2 h^2) = 2 sigma from the origin,
  // exactly touching.
  const Real h = 2.0f * sigma / std::sqrt(2.0f);
  Shell shell;
  shell.sigma = sigma;
  auto add = [&](Real x, Real y, Real z) {
    shell.x.push_back(x);
    shell.y.push_back(y);
    shell.z.push_back(z);
    shell.r.push_back(sigma);
  };
  add(0, 0, 0);
  // The four sign pairs in each of the three coordinate planes give 12 neighbours.
  for (int s1 : {-1, 1})
    for (int s2 : {-1, 1}) {
      add(s1 * h, s2 * h, 0);
      add(s1 * h, 0, s2 * h);
      add(0, s1 * h, s2 * h);
    }
  std::vector<int> n = touching_neighbours(shell);
  EXPECT_EQ(n[0], 12);
  // Drop three neighbours: the centre keeps 9, and adds 0.25 to Neff.
  for (int k = 0; k < 3; ++k) {
    shell.x.pop_back();
    shell.y.pop_back();
    shell.z.pop_back();
    shell.r.pop_back();
  }
  n = touching_neighbours(shell);
  EXPECT_EQ(n[0], 9);
  // (12 - 9)/12 = 0.25.
  EXPECT_DOUBLE_EQ((12.0 - n[0]) / 12.0, 0.25);
}

TEST(Surface, NeffIsSummedInSinglePrecision) {
  // A row of 1000 touching minibeads: two ends with 1 neighbour, the others
  // with 2. Exactly, Neff = 2 (11/12) + 998 (10/12) = 833.5; the sum of the
  // single-precision shares, bead by bead, is 833.49469.
  const Real sigma = 1.0f;
  Shell shell;
  shell.sigma = sigma;
  for (int i = 0; i < 1000; ++i) {
    // The spacing of 2 sigma makes each adjacent pair touch exactly.
    shell.x.push_back(2.0f * sigma * static_cast<Real>(i));
    shell.y.push_back(0.0f);
    shell.z.push_back(0.0f);
    shell.r.push_back(sigma);
  }
  FillingModel fill;
  fill.x = shell.x;
  fill.y = shell.y;
  fill.z = shell.z;
  fill.r = shell.r;
  // Only ratio_sv depends on the filling volume. The other checks here do not use it.
  fill.volume = 4000.0f;
  const SurfaceAnalysis s = surface_analysis(1.0f, shell, fill);
  // Exact equality checks that the shares are summed one at a time in float, not found in closed
  // form.
  EXPECT_EQ(s.neff, 833.49469f);
  // With sigma 1, (2 sigma)^2 = 4, so the surface is Neff × 4.
  EXPECT_EQ(s.surface, 833.49469f * 4.0f);
}

}  // namespace
}  // namespace mortavel
