// The iterative method against the direct method, its Gauss-Seidel sweeps,
// its starting forces and its stopping rule.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "core/settings.hpp"
#include "solver/direct_method.hpp"
#include "solver/iterative.hpp"
#include "solver/vanto.hpp"
#include "solver_fixtures.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::rel_diff;

SolverFlags default_iterative() {
  const Settings s;
  SolverFlags f;
  f.interaction = Interaction::Iterative;
  f.iter_tolerance = s.iter_tolerance;
  f.iter_per_block = s.iter_per_block;
  f.iter_max_blocks = s.iter_max_blocks;
  return f;
}

HydroResult iterate(BeadModel beads, SolverFlags flags, SolverState& state,
                    std::string* log = nullptr) {
  testing::Captured cap;
  PackedSupermatrix a;
  HydroResult result;
  solve_hydrodynamics(flags, beads, {}, a, state, result, testing::NotesInto{cap});
  if (log) *log = cap.log.str();
  return result;
}

BeadModel rod(int n) {
  BeadModel b;
  for (int i = 0; i < n; ++i) b.add(static_cast<Real>(2.0 * i), 0.3f, -1.0f, 1.0f);
  return b;
}

BeadModel ring(int n, double big_r) {
  BeadModel b;
  const double a = big_r * std::sin(3.14159265358979 / n);
  for (int i = 0; i < n; ++i) {
    const double t = 2 * 3.14159265358979 * i / n;
    b.add(static_cast<Real>(big_r * std::cos(t)), static_cast<Real>(big_r * std::sin(t)), 0.5f,
          static_cast<Real>(a));
  }
  return b;
}

// Non-overlapping beads of unequal radii placed at random in a ball.
BeadModel cluster(int n) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  BeadModel b;
  const double big_r = 1.3 * std::cbrt(n);
  while (b.size() < n) {
    const double x = big_r * u(rng), y = big_r * u(rng), z = big_r * u(rng);
    if (x * x + y * y + z * z > big_r * big_r) continue;
    const double r = 0.4 + 0.1 * (b.size() % 3);
    bool clear = true;
    for (int j = 0; j < b.size() && clear; ++j) {
      const double dx = x - b.x[j], dy = y - b.y[j], dz = z - b.z[j];
      clear = std::sqrt(dx * dx + dy * dy + dz * dz) > r + b.r[j];
    }
    if (clear) b.add(static_cast<Real>(x), static_cast<Real>(y), static_cast<Real>(z), static_cast<Real>(r));
  }
  return b;
}

// With the default settings, from free-bead forces, the iterative results
// agree with the direct method's within 2e-3.
TEST(Iterative, AgreesWithDirectMethod) {
  const struct {
    const char* name;
    BeadModel beads;
  } rows[] = {{"rod", rod(30)},
              {"ring", ring(40, 12.0)},
              {"cluster", cluster(200)},
              {"shell", testing::sphere_shell(400, 12.0)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    BeadModel copy = row.beads;
    const HydroResult direct = testing::solve(copy, 1);
    SolverState state;
    const HydroResult it = iterate(row.beads, default_iterative(), state);
    EXPECT_TRUE(it.converged);
    EXPECT_LT(rel_diff(it.dt, direct.dt), 2e-3);
    EXPECT_LT(rel_diff(it.dr, direct.dr), 2e-3);
    for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(it.relaxation_times[k], direct.relaxation_times[k]), 2e-3) << k;
    EXPECT_FALSE(it.viscosity_computed);
  }
}

// With one sweep per block the results change little between blocks long
// before the forces are solved on a shell of touching beads; the residual
// test keeps the method going until it agrees with the direct method.
TEST(Iterative, SmallBlocksOnASlowShellStillAgree) {
  const BeadModel shell = testing::sphere_shell(399, 12.0);
  BeadModel copy = shell;
  const HydroResult direct = testing::solve(copy, 1);
  SolverFlags f = default_iterative();
  f.iter_per_block = 1;
  f.iter_max_blocks = 2000;
  SolverState state;
  const HydroResult it = iterate(shell, f, state);
  EXPECT_TRUE(it.converged);
  EXPECT_LT(rel_diff(it.dt, direct.dt), 2e-3);
  EXPECT_LT(rel_diff(it.dr, direct.dr), 2e-3);
  for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(it.relaxation_times[k], direct.relaxation_times[k]), 2e-3) << k;
}

// Rigid motions leave the iterative results unchanged.
TEST(Iterative, RigidMotionInvariance) {
  const BeadModel base = cluster(120);
  const double c = std::cos(0.7), s = std::sin(0.7);
  BeadModel moved;
  for (int i = 0; i < base.size(); ++i)
    moved.add(static_cast<Real>(c * base.x[i] - s * base.z[i] + 9.0),
              static_cast<Real>(base.y[i] - 4.0),
              static_cast<Real>(s * base.x[i] + c * base.z[i] + 2.0), base.r[i]);
  SolverState s1, s2;
  const HydroResult a = iterate(base, default_iterative(), s1);
  const HydroResult b = iterate(moved, default_iterative(), s2);
  EXPECT_LT(rel_diff(b.dt, a.dt), 5e-4);
  EXPECT_LT(rel_diff(b.dr, a.dr), 5e-4);
  for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(b.relaxation_times[k], a.relaxation_times[k]), 5e-4) << k;
}

// Gauss-Seidel sweeps solve a symmetric positive definite system; with no
// sweep the start stays as it is.
TEST(Iterative, SweepsSolveTheSystem) {
  const BeadModel beads = cluster(30);
  PackedSupermatrix a;
  assemble_mobility(a, 1, beads);
  const int n = a.order();
  std::vector<Accum> want(static_cast<std::size_t>(n) * 2), b(want.size(), 0.0);
  for (int p = 0; p < n; ++p) {
    want[2 * p] = std::sin(0.3 * p);
    want[2 * p + 1] = 1.0 + 0.01 * p;
  }
  for (int p = 0; p < n; ++p)
    for (int q = 0; q < n; ++q)
      for (int m = 0; m < 2; ++m) b[2 * p + m] += a.element(p, q) * want[2 * q + m];
  std::vector<Accum> x(want.size(), 0.0);
  EXPECT_EQ(gs_sweeps(a, b, x, 2, 0), 0.0);
  EXPECT_EQ(x, std::vector<Accum>(want.size(), 0.0));
  const Accum residual = gs_sweeps(a, b, x, 2, 200);
  EXPECT_LT(residual, 1e-8);
  for (std::size_t p = 0; p < x.size(); ++p) EXPECT_NEAR(x[p], want[p], 1e-6) << p;
}

// One block cannot be tested for convergence: the warning is written and the
// result is marked as not converged.
TEST(Iterative, MaximumBlocksReached) {
  SolverFlags f = default_iterative();
  f.iter_max_blocks = 1;
  SolverState state;
  std::string log;
  const HydroResult r = iterate(cluster(50), f, state, &log);
  EXPECT_FALSE(r.converged);
  EXPECT_NE(log.find(" *** WARNING: Maximum number:   1 of blocks of"), std::string::npos) << log;
}

// Started from its own solution, the method converges at the first test
// (block 2), and the forces are kept for the next call.
TEST(Iterative, StartsFromEstimates) {
  const BeadModel beads = cluster(80);
  SolverState state;
  const HydroResult first = iterate(beads, default_iterative(), state);
  ASSERT_TRUE(first.converged);
  ASSERT_EQ(state.estimates.size(), 6u * 3u * constants::ndim);
  state.has_estimates = true;
  std::string log;
  const HydroResult again = iterate(beads, default_iterative(), state, &log);
  EXPECT_TRUE(again.converged);
  EXPECT_NE(log.find(" Convergence after   2 blocks"), std::string::npos) << log;
  EXPECT_NE(log.find("Previous estimates of forces/torques 0-No 1-Yes? :   1"), std::string::npos);
  EXPECT_LT(rel_diff(again.dt, first.dt), 1e-4);
}

}  // namespace
}  // namespace mortavel
