// Small bead models and captured output streams shared by the solver tests.
#pragma once

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "records/outputs.hpp"
#include "model/bead_model.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "support/captured_outputs.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel::testing {


// Two beads of radius a, centres at (+-r/2, 0, 0).
inline BeadModel dumbbell(double a, double r) {
  BeadModel b;
  b.add(static_cast<Real>(-r / 2), 0, 0, static_cast<Real>(a));
  b.add(static_cast<Real>(r / 2), 0, 0, static_cast<Real>(a));
  return b;
}

// An irregular three-dimensional model of non-overlapping beads of unequal
// radii: beads on a distorted helix, no symmetry, so every tensor element and
// the coupling are non-zero.
inline BeadModel irregular_model(int n = 24) {
  BeadModel b;
  for (int i = 0; i < n; ++i) {
    const double t = 0.7 * i;
    b.add(static_cast<Real>(3.0 * std::cos(t) + 0.15 * i),
          static_cast<Real>(2.0 * std::sin(t) - 0.05 * i * i / n),
          static_cast<Real>(0.9 * i),
          static_cast<Real>(0.35 + 0.1 * (i % 3)));
  }
  return b;
}

// n beads spread evenly on a sphere of radius big_r (Fibonacci lattice), each
// of radius half the smallest centre distance, so that neighbours touch.
inline BeadModel sphere_shell(int n, double big_r) {
  BeadModel b;
  const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < n; ++i) {
    const double y = 1.0 - 2.0 * (i + 0.5) / n;
    const double ring = std::sqrt(1.0 - y * y);
    b.add(static_cast<Real>(big_r * ring * std::cos(golden * i)), static_cast<Real>(big_r * y),
          static_cast<Real>(big_r * ring * std::sin(golden * i)), 0);
  }
  double dmin = 1e30;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) {
      const double dx = b.x[i] - b.x[j], dy = b.y[i] - b.y[j], dz = b.z[i] - b.z[j];
      dmin = std::min(dmin, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
  for (auto& r : b.r) r = static_cast<Real>(dmin / 2);
  return b;
}

inline HydroResult solve(BeadModel& beads, int ind, int ivolr = 0, int ivolv = 0,
                         const PhysicalConstants& pc = {},
                         SolverPath path = SolverPath::Cholesky) {
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  SolverFlags flags;
  flags.interaction = static_cast<Interaction>(ind);
  flags.ivolr = ivolr;
  flags.ivolv = ivolv;
  flags.path = path;
  solve_hydrodynamics(flags, beads, pc, a, state, result, testing::NotesInto{cap});
  return result;
}

// Both ways of solving the direct method, named for SCOPED_TRACE.
struct NamedPath {
  SolverPath path;
  const char* name;
};
inline constexpr NamedPath both_paths[] = {{SolverPath::Cholesky, "cholesky path"},
                                           {SolverPath::Packed, "packed path"}};

// Relative difference with an absolute floor, for tolerances near zero.
inline double rel_diff(double got, double want, double floor = 1e-12) {
  return std::abs(got - want) / std::max(std::abs(want), floor);
}

}  // namespace mortavel::testing
