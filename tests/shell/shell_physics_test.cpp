// A voxelised sphere through shell models, shell loop and extrapolation: the
// extrapolated properties must be those of a rigid sphere (Stokes-Einstein,
// Stokes-Einstein-Debye, Einstein viscosity), with the radius taken from the
// extrapolated radius of gyration. Slow: several direct solutions.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/constants.hpp"
#include "shell/extrapolation.hpp"
#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "shell_fixtures.hpp"
#include "solver/supermatrix.hpp"

namespace mortavel {
namespace {

using testing::Captured;

constexpr double r0 = 20.0;  // angstrom
constexpr double spacing = 1.0;

// The shell models of the case whose shell-size lines are `lines`, at
// T 293 K, ETA 0.01 P, M 100000, v-bar 0.73 and density 1.
struct Pipeline {
  Settings settings;
  SolutionConditions cond;
  ShellSeries series;
  Captured o;
  PrimaryModel sphere = testing::voxel_sphere(r0, spacing);

  explicit Pipeline(const std::string& lines) {
    sphere.aer = static_cast<Real>(spacing);
    const CaseInput input = testing::voxel_case(lines);
    cond = solution_conditions(input);
    cond.mw = 100000.0f;
    ShellReport report(settings, o.out, nullptr);
    series = build_shells(settings, input, sphere, report);
  }
};

TEST(ShellPhysics, ExtrapolatedVoxelSphereIsARigidSphere) {
  Pipeline run("6\n1.2\n2.4\n");
  PackedSupermatrix a;
  SolverState state;
  ShellReport lines(run.settings, run.o.out, nullptr);
  const ShellSolution solution =
      solve_shells(run.settings, run.cond, run.series, table_rows(false), a, state, lines);
  const FinalProperties f =
      testing::extrapolated(run.settings, run.series.sigma, solution.table, run.o.out);

  const double rg_cm = f.rg;
  const double radius = std::sqrt(5.0 / 3.0) * rg_cm;  // solid sphere: Rg^2 = 3/5 R^2
  const double kt = constants::boltzmann_solver * 293.0;
  const double eta = 0.01;
  const double pi = 3.14159265358979;
  const double dt = kt / (6 * pi * eta * radius);
  const double dr = kt / (8 * pi * eta * radius * radius * radius);
  const double visc = 2.5 * constants::avogadro * 4.0 / 3.0 * pi * std::pow(radius, 3) / 100000.0;
  const double outer = (r0 + spacing / 2) * 1e-8;

  RecordProperty("largest_shell", run.series.shells.back().size());
  RecordProperty("radius_angstrom", std::to_string(radius * 1e8));
  RecordProperty("dt_ratio", std::to_string(f.dt / dt));
  RecordProperty("dr_ratio", std::to_string(f.dr / dr));
  RecordProperty("viscosity_ratio", std::to_string(f.intrinsic_viscosity / visc));
  EXPECT_NEAR(radius, outer, 0.015 * outer);
  EXPECT_NEAR(f.dt, dt, 0.015 * dt);
  EXPECT_NEAR(f.dr, dr, 0.03 * dr);
  EXPECT_NEAR(f.intrinsic_viscosity, visc, 0.05 * visc);
}

TEST(ShellPhysics, AutomaticBoundsOnTheVoxelSphere) {
  Pipeline run("-1\n");
  EXPECT_EQ(run.series.nsigma, 7);
  ASSERT_EQ(run.series.shells.size(), 7u);
  const int n1 = run.series.shells.front().size();
  const int n2 = run.series.shells.back().size();
  EXPECT_GT(n1, 400);
  EXPECT_LE(n1, 500);
  EXPECT_GT(n2, 1800);
  EXPECT_LE(n2, 2000);
  EXPECT_EQ(run.series.sigma.front(), run.series.sigmamax);
  EXPECT_EQ(run.series.sigma.back(), run.series.sigmamin);
  const std::string log = run.o.log.str();
  EXPECT_NE(log.find(" Succesful automatic determination of bounds for SIGMA\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find(" Number of points in extrapolations (values of SIGMA):  7\n"),
            std::string::npos);
  EXPECT_NE(run.o.console.str().find("    According to INTER=1 :\n"), std::string::npos);
}

}  // namespace
}  // namespace mortavel
