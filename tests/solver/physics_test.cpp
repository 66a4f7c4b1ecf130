// Whole direct calculations against analytic results and invariances, on
// both ways of solving the direct method.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "solver/vanto.hpp"
#include "solver_fixtures.hpp"

namespace mortavel {
namespace {

using testing::rel_diff;
using testing::solve;

// Two equal beads of radius a at centre distance r. About the midpoint the
// translation-rotation coupling vanishes, so Dtt = (1/a I + T)/2 with T the
// interaction tensor: DT = 1/(2a) + tr(T)/6, and along the axis
// 1/(2a) + T_axis/2.
TEST(TwoBeads, TranslationalDiffusion) {
  const struct {
    const char* name;
    int ind;
    double a, r, dt, axial;
  } rows[] = {
      {"RPY apart", 1, 1.0, 3.0, 0.5 + 1 / 6.0, 0.5 + (3 / 12.0) * (1 - 2 / 27.0)},
      {"RPY apart, small beads", 1, 0.5, 5.0, 1.0 + 0.1, 1.0 + 0.15 * (1 - 0.5 / 75.0)},
      {"RPY at contact", 1, 1.0, 2.0, 0.75, 0.5 + (3 / 8.0) * (1 - 1 / 6.0)},
      {"Oseen apart", 0, 1.0, 3.0, 0.5 + 1 / 6.0, 0.5 + 0.25},
      {"RPY overlapping", 1, 1.0, 1.0, 1.0 - 1 / 8.0, 0.5 + 0.5 * (1 - 3 / 16.0)},
      {"RPY deep overlap", 1, 2.0, 0.5, 0.5 - 0.5 / 32.0, 0.25 + 0.25 * (1 - 0.5 * 3 / 32.0)},
      {"free beads", 9, 1.0, 3.0, 0.5, 0.5},
  };
  for (const auto& p : testing::every_path) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(p.name) + ", " + row.name);
      BeadModel beads = testing::dumbbell(row.a, row.r);
      const HydroResult res = solve(beads, row.ind, 0, 0, {}, p.path);
      EXPECT_LT(rel_diff(res.dt, row.dt), 2e-6) << res.dt << " vs " << row.dt;
      EXPECT_LT(rel_diff(res.dtt[idx3(0, 0)], row.axial), 2e-6);
      EXPECT_LT(rel_diff(res.translational_friction, 1 / row.dt), 2e-6);
      // Zero by symmetry: what is left is the rounding of the single-precision
      // solution, on the scale of the model (the bead distance).
      for (Real c : res.centre_of_diffusion) EXPECT_NEAR(c, 0.0, 1e-5 * row.r);
    }
  }
}

// The same model translated and rotated: the scalar results stay, the centres
// move with the model. With the rotational volume correction the added
// rotational friction is a pure couple, the same about every point, so the
// results are exact invariants; what remains is the rounding of the
// single-precision factorisation of the rotated model's matrix (a few 1e-7
// relative; a translation leaves that matrix unchanged).
TEST(Invariance, TranslationAndRotation) {
  const BeadModel base = testing::irregular_model();
  const double shift[3] = {7.0, -3.0, 11.0};
  const double c1 = std::cos(0.6), s1 = std::sin(0.6), c2 = std::cos(-1.1), s2 = std::sin(-1.1);
  double rot[9];  // rotation about z by 0.6, then about y by -1.1, column-major
  {
    const double rz[9] = {c1, s1, 0, -s1, c1, 0, 0, 0, 1};
    const double ry[9] = {c2, 0, -s2, 0, 1, 0, s2, 0, c2};
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) {
        rot[idx3(k, l)] = 0;
        for (int m = 0; m < 3; ++m) rot[idx3(k, l)] += ry[idx3(k, m)] * rz[idx3(m, l)];
      }
  }
  auto move = [&](const BeadModel& b, bool rotate) {
    BeadModel m;
    for (int i = 0; i < b.size(); ++i) {
      const double p[3] = {b.x[i], b.y[i], b.z[i]};
      double q[3];
      for (int k = 0; k < 3; ++k)
        q[k] = rotate ? rot[idx3(k, 0)] * p[0] + rot[idx3(k, 1)] * p[1] + rot[idx3(k, 2)] * p[2]
                      : p[k] + shift[k];
      m.add(static_cast<Real>(q[0]), static_cast<Real>(q[1]), static_cast<Real>(q[2]), b.r[i]);
    }
    return m;
  };
  for (const auto& path : testing::every_path) {
    BeadModel b0 = base;
    const HydroResult r0 = solve(b0, 1, 1, 1, {}, path.path);
    for (bool rotate : {false, true}) {
      SCOPED_TRACE(std::string(path.name) + (rotate ? ", rotated" : ", translated"));
      BeadModel b1 = move(base, rotate);
      const HydroResult r1 = solve(b1, 1, 1, 1, {}, path.path);
      const double tol = 2e-5;
      EXPECT_LT(rel_diff(r1.dt, r0.dt), tol);
      EXPECT_LT(rel_diff(r1.dr, r0.dr), tol);
      for (int k = 0; k < 3; ++k) EXPECT_LT(rel_diff(r1.eigenvalues[k], r0.eigenvalues[k]), tol);
      for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(r1.relaxation_times[k], r0.relaxation_times[k]), tol) << "TIM" << k + 1;
      EXPECT_LT(rel_diff(r1.intrinsic_viscosity, r0.intrinsic_viscosity), tol);
      EXPECT_LT(rel_diff(r1.rg, r0.rg), tol);
      auto moved = [&](const std::array<Real, 3>& p) {
        std::array<double, 3> q{};
        for (int k = 0; k < 3; ++k)
          q[k] = rotate ? rot[idx3(k, 0)] * p[0] + rot[idx3(k, 1)] * p[1] + rot[idx3(k, 2)] * p[2]
                        : p[k] + shift[k];
        return q;
      };
      const double size = r0.rg;  // lengths compared on the scale of the model
      const auto cd = moved(r0.centre_of_diffusion);
      const auto cv = moved(r0.viscosity_centre);
      const auto cm = moved(r0.centre_of_mass);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(r1.centre_of_diffusion[k], cd[k], tol * size) << "centre of diffusion " << k;
        EXPECT_NEAR(r1.viscosity_centre[k], cv[k], tol * size) << "viscosity centre " << k;
        EXPECT_NEAR(r1.centre_of_mass[k], cm[k], 1e-5 * size) << "centre of mass " << k;
      }
    }
  }
}

// Without the volume correction the rotational friction about the origin
// gets 1e-4 of the trace of Frr there; rotation about the origin keeps that
// trace, so the results stay. (A translation changes it; see Fric66 tests.)
TEST(Invariance, RotationWithoutVolumeCorrection) {
  BeadModel b0 = testing::irregular_model();
  BeadModel b1 = b0;
  for (int i = 0; i < b1.size(); ++i) {  // a quarter turn about z, exact in floats
    const Real x = b0.x[i];
    b1.x[i] = -b0.y[i];
    b1.y[i] = x;
  }
  for (const auto& p : testing::every_path) {
    SCOPED_TRACE(p.name);
    const HydroResult r0 = solve(b0, 1, 0, 0, {}, p.path);
    const HydroResult r1 = solve(b1, 1, 0, 0, {}, p.path);
    EXPECT_LT(rel_diff(r1.dt, r0.dt), 1e-5);
    EXPECT_LT(rel_diff(r1.dr, r0.dr), 1e-5);
    for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(r1.relaxation_times[k], r0.relaxation_times[k]), 1e-5);
    EXPECT_NEAR(r1.centre_of_diffusion[0], -r0.centre_of_diffusion[1], 1e-4);
    EXPECT_NEAR(r1.centre_of_diffusion[1], r0.centre_of_diffusion[0], 1e-4);
  }
}

TEST(Units, AngstromAndNanometreModelsGiveTheSamePhysicalResults) {
  BeadModel angstrom = testing::irregular_model();
  angstrom.unit_cm = 1.0e-8f;
  BeadModel nm = angstrom;
  nm.unit_cm = 1.0e-7f;
  for (auto* v : {&nm.x, &nm.y, &nm.z, &nm.r})
    for (auto& e : *v) e /= 10.0f;
  PhysicalConstants pc;
  pc.t = 298.0f;
  pc.eta = 0.0089f;
  pc.mw = 50000.0f;
  pc.buoyancy = 0.27f;
  for (const auto& path : testing::every_path) {
    SCOPED_TRACE(path.name);
    pc.unit_cm = angstrom.unit_cm;
    const HydroResult ra = solve(angstrom, 1, 0, 0, pc, path.path);
    pc.unit_cm = nm.unit_cm;
    const HydroResult rn = solve(nm, 1, 0, 0, pc, path.path);
    const auto& a = ra.phys;
    const auto& n = rn.phys;
    const double tol = 1e-4;  // single-precision solve of two differently scaled matrices
    EXPECT_LT(rel_diff(n.dt, a.dt), tol);
    EXPECT_LT(rel_diff(n.s, a.s), tol);
    EXPECT_LT(rel_diff(n.rg_cm, a.rg_cm), tol);
    EXPECT_LT(rel_diff(n.volume_cm3, a.volume_cm3), tol);
    EXPECT_LT(rel_diff(n.intrinsic_viscosity, a.intrinsic_viscosity), tol);
    for (int k = 0; k < 3; ++k) EXPECT_LT(rel_diff(n.eigenvalues[k], a.eigenvalues[k]), tol);
    for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(n.tau[k], a.tau[k]), tol);
  }
}

// A shell of touching beads of radius sigma on a sphere of radius R behaves
// as the solid sphere up to an error of first order in sigma/R (which is why
// shell models are extrapolated to sigma = 0). Exact sphere values, reduced:
// Dt = 1/R, Dr = 3/(4 R^3), VIS = 2.5 (4/3) pi R^3.
TEST(SphereShell, ApproachesTheSolidSphere) {
  const double big_r = 10.0;
  const double dt_exact = 1 / big_r;
  const double dr_exact = 3 / (4 * big_r * big_r * big_r);
  const double vis_exact = 2.5 * 4.0 / 3.0 * std::numbers::pi * big_r * big_r * big_r;
  struct Point {
    double sigma, dt, dr, vis;
  };
  for (const auto& p : testing::every_path) {
    SCOPED_TRACE(p.name);
    Point pts[2];
    const int sizes[2] = {400, 800};
    for (int s = 0; s < 2; ++s) {
      BeadModel shell = testing::sphere_shell(sizes[s], big_r);
      const HydroResult res = solve(shell, 1, 0, 0, {}, p.path);
      pts[s] = {shell.r[0], res.dt, res.dr, res.intrinsic_viscosity};
      const double ratio = pts[s].sigma / big_r;  // 0.077 and 0.055
      SCOPED_TRACE(sizes[s]);
      // One shell: low by less than sigma/R (about 0.35 sigma/R for Dt).
      EXPECT_LT(res.dt, dt_exact);
      EXPECT_GT(res.dt, dt_exact * (1 - ratio));
      EXPECT_LT(res.dr, dr_exact);
      EXPECT_GT(res.dr, dr_exact * (1 - 1.5 * ratio));
    }
    // Straight line through the two shells, taken to sigma = 0.
    auto extrapolate = [&](double Point::*f) {
      const double slope = (pts[1].*f - pts[0].*f) / (pts[1].sigma - pts[0].sigma);
      return pts[1].*f - slope * pts[1].sigma;
    };
    // Within 1 % (Dt, Dr) and 3 % (viscosity, whose shell error is larger and
    // less linear), the accuracy shell-model extrapolation is known for.
    EXPECT_LT(rel_diff(extrapolate(&Point::dt), dt_exact), 0.01);
    EXPECT_LT(rel_diff(extrapolate(&Point::dr), dr_exact), 0.01);
    EXPECT_LT(rel_diff(extrapolate(&Point::vis), vis_exact), 0.03);
  }
}

}  // namespace
}  // namespace mortavel
