// A voxelised sphere through shell models, shell loop and extrapolation: the
// extrapolated properties must be those of a rigid sphere (Stokes-Einstein,
// Stokes-Einstein-Debye, Einstein viscosity), with the radius taken from the
// extrapolated radius of gyration. Slow: several direct solutions.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/constants.hpp"
#include "records/line_source.hpp"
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

struct Pipeline {
  Settings settings;
  CaseSettings c;
  ShellStore store;
  FillingModel fill;
  BeadModel beads;
  Captured o;
  PrimaryModel sphere = testing::voxel_sphere(r0, spacing);

  explicit Pipeline(const std::string& lines) {
    c.title = "voxel sphere        ";
    c.aer = static_cast<Real>(spacing);
    c.t = 293.0f;
    c.eta = 0.01f;
    c.mw = 100000.0f;
    c.vbar = 0.73f;
    c.rho = 1.0f;
    std::istringstream text(lines);
    records::LineSource data(text, "mortavel.dat");
    shellmodels(settings, c, data, sphere, store, fill, beads, o.out, nullptr);
  }
};

TEST(ShellPhysics, ExtrapolatedVoxelSphereIsARigidSphere) {
  Pipeline run("6\n1.2\n2.4\n");
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  PropertyTable table;
  shellcalc(run.settings, run.c, run.store, run.beads, a, state, result, table, run.o.out);
  FinalProperties f;
  shellextrap(run.settings, run.c, run.store, table, f, run.o.out);

  const double rg_cm = f.rg;
  const double radius = std::sqrt(5.0 / 3.0) * rg_cm;  // solid sphere: Rg^2 = 3/5 R^2
  const double kt = constants::boltzmann_solver * 293.0;
  const double eta = 0.01;
  const double pi = 3.14159265358979;
  const double dt = kt / (6 * pi * eta * radius);
  const double dr = kt / (8 * pi * eta * radius * radius * radius);
  const double visc = 2.5 * constants::avogadro * 4.0 / 3.0 * pi * std::pow(radius, 3) / 100000.0;
  const double outer = (r0 + spacing / 2) * 1e-8;

  RecordProperty("largest_shell", run.store.shells.back().size());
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
  Pipeline run("-1\n293.\n");
  EXPECT_EQ(run.c.nsigma, 7);
  ASSERT_EQ(run.store.shells.size(), 7u);
  const int n1 = run.store.shells.front().size();
  const int n2 = run.store.shells.back().size();
  EXPECT_GT(n1, 400);
  EXPECT_LE(n1, 500);
  EXPECT_GT(n2, 1800);
  EXPECT_LE(n2, 2000);
  EXPECT_EQ(run.store.sigma.front(), run.c.sigmamax);
  EXPECT_EQ(run.store.sigma.back(), run.c.sigmamin);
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
