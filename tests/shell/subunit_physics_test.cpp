// Subunit structures through shell models, shell loop and extrapolation,
// against exact hydrodynamics: a sphere (Stokes-Einstein, Stokes-Einstein-
// Debye, Einstein), prolate and oblate ellipsoids (Perrin), a cylinder against
// the same cylinder voxelised, and an assembly moved and turned as a whole.
// Slow: several direct solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "core/constants.hpp"
#include "shell/extrapolation.hpp"
#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "shell_fixtures.hpp"
#include "solver/supermatrix.hpp"
#include "structure/subunit_file.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

constexpr double pi = 3.14159265358979;
constexpr double temperature = 293.0;
constexpr double eta = 0.01;
constexpr double mw = 100000.0;
const double kt = constants::boltzmann_solver * temperature;

FinalProperties solve_series(const Settings& settings, const ShellSeries& series,
                             const CaseInput& input, Captured& o) {
  SolutionConditions cond = solution_conditions(input);
  cond.mw = static_cast<Real>(mw);
  PackedSupermatrix a;
  SolverState state;
  ShellReport lines(settings, o.out, nullptr);
  const ShellSolution solution = solve_shells(settings, cond, series, table_rows(false), a, state, lines);
  return testing::extrapolated(settings, series.sigma, solution.table, o.out);
}

// The extrapolated properties of the subunit file `text`, with the
// shell-size lines `lines`.
FinalProperties subunit_properties(const std::string& text, const std::string& lines) {
  Captured o;
  std::istringstream in(text);
  const SubunitStructure s = read_subunit_file(in, "bodies.txt", testing::StructureNotesInto{o});
  Settings settings;
  settings.kind = InputKind::Subunits;
  const CaseInput input = testing::voxel_case(lines);
  ShellReport report(settings, o.out, nullptr);
  const ShellSeries series = build_subunit_shells(settings, input, s, report);
  return solve_series(settings, series, input, o);
}

// Friction of an ellipsoid of semi-axes a1, a2, a3 (cm), from the integrals
// of the flow around it: translational along and rotational about each axis.
struct EllipsoidFriction {
  std::array<double, 3> translation{}, rotation{};
};

EllipsoidFriction ellipsoid_friction(std::array<double, 3> a) {
  // s = e^x: the integrands fall as s^-3/2 or faster on both sides.
  std::array<double, 3> p{};
  double chi = 0.0;
  const int n = 200000;
  const double lo = std::log(a[0] * a[0]) - 40.0, hi = std::log(a[0] * a[0]) + 40.0;
  const double h = (hi - lo) / n;
  for (int k = 0; k <= n; ++k) {
    const double s = std::exp(lo + k * h);
    const double w = (k == 0 || k == n) ? 1.0 : (k % 2 ? 4.0 : 2.0);
    const double delta = std::sqrt((a[0] * a[0] + s) * (a[1] * a[1] + s) * (a[2] * a[2] + s));
    chi += w * s / delta;
    for (int i = 0; i < 3; ++i) p[i] += w * s / ((a[i] * a[i] + s) * delta);
  }
  chi *= h / 3.0;
  for (double& v : p) v *= h / 3.0;
  EllipsoidFriction f;
  for (int i = 0; i < 3; ++i) {
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    f.translation[i] = 16.0 * pi * eta / (chi + a[i] * a[i] * p[i]);
    f.rotation[i] = 16.0 * pi * eta * (a[j] * a[j] + a[k] * a[k]) /
                    (3.0 * (a[j] * a[j] * p[j] + a[k] * a[k] * p[k]));
  }
  return f;
}

TEST(SubunitPhysics, FrictionIntegralsGiveTheSphere) {
  const EllipsoidFriction f = ellipsoid_friction({2e-7, 2e-7, 2e-7});
  EXPECT_NEAR(f.translation[0], 6 * pi * eta * 2e-7, 1e-6 * f.translation[0]);
  EXPECT_NEAR(f.rotation[2], 8 * pi * eta * 8e-21, 1e-6 * f.rotation[2]);
}

TEST(SubunitPhysics, SphereIsARigidSphere) {
  const double r = 20e-8;
  const FinalProperties f = subunit_properties("1\n1 3 -2 5 37 11 20 20\n0\n", "6\n1.2\n2.4\n");
  const double dt = kt / (6 * pi * eta * r);
  const double dr = kt / (8 * pi * eta * r * r * r);
  const double visc = 2.5 * constants::avogadro * 4.0 / 3.0 * pi * r * r * r / mw;
  RecordProperty("dt_ratio", std::to_string(f.dt / dt));
  RecordProperty("dr_ratio", std::to_string(f.dr / dr));
  RecordProperty("viscosity_ratio", std::to_string(f.intrinsic_viscosity / visc));
  EXPECT_NEAR(f.dt, dt, 0.015 * dt);
  EXPECT_NEAR(f.dr, dr, 0.03 * dr);
  EXPECT_NEAR(f.intrinsic_viscosity, visc, 0.05 * visc);
}

TEST(SubunitPhysics, ProlateAndOblateEllipsoidsArePerrins) {
  struct Row { const char* name; const char* file; std::array<double, 3> axes; };
  const Row rows[] = {
      {"prolate a/b = 3", "1\n1 0 0 0 90 0 30 10\n0\n", {30e-8, 10e-8, 10e-8}},
      {"oblate b/a = 3", "1\n3 0 0 0 50 120 30 10\n0\n", {10e-8, 30e-8, 30e-8}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const FinalProperties f = subunit_properties(row.file, "6\n1.0\n2.0\n");
    const EllipsoidFriction e = ellipsoid_friction(row.axes);
    double dt = 0.0, dr = 0.0;
    for (int i = 0; i < 3; ++i) {
      dt += kt / e.translation[i] / 3.0;
      dr += kt / e.rotation[i] / 3.0;
    }
    RecordProperty(std::string(row.name) + " dt_ratio", std::to_string(f.dt / dt));
    RecordProperty(std::string(row.name) + " dr_ratio", std::to_string(f.dr / dr));
    EXPECT_NEAR(f.dt, dt, 0.02 * dt);
    EXPECT_NEAR(f.dr, dr, 0.04 * dr);
    // A body of revolution has two pairs of equal relaxation times.
    std::array<double, 5> tau{};
    std::copy(f.tau.begin(), f.tau.end(), tau.begin());
    std::sort(tau.begin(), tau.end());
    int pairs = 0;
    for (int i = 0; i + 1 < 5; ++i) {
      if (std::abs(tau[i + 1] - tau[i]) < 0.01 * tau[i]) {
        ++pairs;
        ++i;
      }
    }
    EXPECT_EQ(pairs, 2) << tau[0] << " " << tau[1] << " " << tau[2] << " " << tau[3] << " "
                        << tau[4];
  }
}

// The same cylinder (radius 10, length 80) as a closed-cylinder subunit and
// as voxels: two estimates of one body by one method, built differently.
TEST(SubunitPhysics, CylinderAgreesWithTheVoxelisedCylinder) {
  const FinalProperties sub =
      subunit_properties("1\n4 0 0 0 0 0 40 10\n0\n", "6\n1.2\n2.4\n");

  // Voxel spheres of radius s reach about s/2 beyond the voxel centres: the
  // centres are kept within the body shrunk by s/2.
  const double s = 1.0, radius = 10.0, half = 40.0;
  PrimaryModel m;
  for (double z = -half + s / 2; z <= half - s / 2 + 1e-9; z += s)
    for (double y = -radius; y <= radius; y += s)
      for (double x = -radius; x <= radius; x += s) {
        if (x * x + y * y > (radius - s / 2) * (radius - s / 2)) continue;
        m.x.push_back(static_cast<Real>(x));
        m.y.push_back(static_cast<Real>(y));
        m.z.push_back(static_cast<Real>(z));
        m.r.push_back(static_cast<Real>(s));
      }
  m = testing::translated(m);
  m.aer = static_cast<Real>(s);
  Captured o;
  Settings settings;
  const CaseInput input = testing::voxel_case("6\n1.2\n2.4\n");
  ShellReport lines(settings, o.out, nullptr);
  const ShellSeries series = build_shells(settings, input, m, lines);
  const FinalProperties vox = solve_series(settings, series, input, o);

  RecordProperty("dt_ratio", std::to_string(sub.dt / vox.dt));
  RecordProperty("dr_ratio", std::to_string(sub.dr / vox.dr));
  RecordProperty("viscosity_ratio", std::to_string(sub.intrinsic_viscosity / vox.intrinsic_viscosity));
  EXPECT_NEAR(sub.dt, vox.dt, 0.02 * vox.dt);
  EXPECT_NEAR(sub.dr, vox.dr, 0.04 * vox.dr);
  EXPECT_NEAR(sub.intrinsic_viscosity, vox.intrinsic_viscosity, 0.05 * vox.intrinsic_viscosity);
}

// Every centre and axis of an assembly turned by one rotation and moved by
// one translation: the particle is the same, and so are its properties. The
// bodies do not touch: where they overlap, which minibeads the overlap
// removal drops depends on how each body's rings are turned about its own
// axis, which the two angles do not fix.
TEST(SubunitPhysics, RigidMotionOfTheAssemblyChangesNoProperty) {
  struct Body { int type; std::array<double, 3> c; double theta, phi, a, b; };
  const Body bodies[] = {
      {1, {0, 0, 0}, 30, 40, 20, 8},
      {4, {0, 40, 0}, 90, 10, 15, 6},
      {3, {35, 0, 10}, 60, 200, 12, 5},
  };
  const std::array<double, 4> extra{0, -30, 5, 4};
  // Rotation by 50 degrees about (1, 2, 3), then a shift.
  const double deg = pi / 180.0;
  std::array<double, 3> u{1, 2, 3};
  const double un = std::sqrt(14.0);
  for (double& v : u) v /= un;
  const double c = std::cos(50 * deg), s = std::sin(50 * deg);
  double rot[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rot[i][j] = (i == j ? c : 0.0) + (1 - c) * u[i] * u[j];
  rot[0][1] -= s * u[2]; rot[1][0] += s * u[2];
  rot[0][2] += s * u[1]; rot[2][0] -= s * u[1];
  rot[1][2] -= s * u[0]; rot[2][1] += s * u[0];
  const std::array<double, 3> shift{100, -50, 30};
  auto move = [&](std::array<double, 3> p, bool translate) {
    std::array<double, 3> q{};
    for (int i = 0; i < 3; ++i) q[i] = rot[i][0] * p[0] + rot[i][1] * p[1] + rot[i][2] * p[2] + (translate ? shift[i] : 0.0);
    return q;
  };

  auto file = [&](bool moved) {
    std::string t = "3\n";
    char buf[200];
    for (const Body& b : bodies) {
      std::array<double, 3> centre = b.c;
      std::array<double, 3> axis{std::sin(b.theta * deg) * std::cos(b.phi * deg),
                                 std::sin(b.theta * deg) * std::sin(b.phi * deg), std::cos(b.theta * deg)};
      if (moved) {
        centre = move(centre, true);
        axis = move(axis, false);
      }
      const double theta = std::acos(std::clamp(axis[2], -1.0, 1.0)) / deg;
      const double phi = std::atan2(axis[1], axis[0]) / deg;
      std::snprintf(buf, sizeof buf, "%d %.6f %.6f %.6f %.6f %.6f %.3f %.3f\n", b.type, centre[0],
                    centre[1], centre[2], theta, phi, b.a, b.b);
      t += buf;
    }
    std::array<double, 3> e{extra[0], extra[1], extra[2]};
    if (moved) e = move(e, true);
    std::snprintf(buf, sizeof buf, "1\n%.6f %.6f %.6f %.3f\n", e[0], e[1], e[2], extra[3]);
    return t + buf;
  };
  const FinalProperties a = subunit_properties(file(false), "5\n1.0\n2.0\n");
  const FinalProperties b = subunit_properties(file(true), "5\n1.0\n2.0\n");
  struct Row { const char* name; double a, b; };
  const Row rows[] = {
      {"Dt", a.dt, b.dt}, {"Dr", a.dr, b.dr}, {"Rg", a.rg, b.rg}, {"volume", a.volume, b.volume},
      {"s", a.s, b.s}, {"[eta]", a.intrinsic_viscosity, b.intrinsic_viscosity},
      {"tau1", a.tau[0], b.tau[0]}, {"tau2", a.tau[1], b.tau[1]}, {"tau3", a.tau[2], b.tau[2]},
      {"tau4", a.tau[3], b.tau[3]}, {"tau5", a.tau[4], b.tau[4]},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NEAR(r.b, r.a, 2e-3 * std::abs(r.a));
  }
}

}  // namespace
}  // namespace mortavel
