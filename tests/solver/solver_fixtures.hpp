// Small bead models and captured output streams shared by the solver tests.
#pragma once

#include <cmath>
#include <numbers>
#include <random>
#include <vector>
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

// Placed as the shell models of a voxel case are: the model starts at 0 on
// every axis, so every bead is far from the origin compared with its size.
inline BeadModel corner_shell(int n, double big_r) {
  BeadModel b = sphere_shell(n, big_r);
  const Real lift = static_cast<Real>(big_r) + b.r[0];
  for (auto* v : {&b.x, &b.y, &b.z})
    for (auto& e : *v) e += lift;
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
// The direct paths and block conjugate gradients.
inline constexpr NamedPath every_path[] = {{SolverPath::Cholesky, "cholesky path"},
                                           {SolverPath::Packed, "packed path"},
                                           {SolverPath::BlockCg, "block CG path"}};

// Beads along a line, touching, starting away from the origin.
inline BeadModel rod(int n) {
  BeadModel b;
  for (int i = 0; i < n; ++i) b.add(5.0f + 2.0f * static_cast<Real>(i), 1.0f, -2.0f, 1.0f);
  return b;
}

// Touching beads on a circle in the xy plane, centred at (3, -2, 4).
inline BeadModel ring(int n) {
  BeadModel b;
  const double big_r = n / std::numbers::pi;  // circumference 2n: beads of radius 1 touch
  for (int i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * i / n;
    b.add(static_cast<Real>(3 + big_r * std::cos(t)), static_cast<Real>(-2 + big_r * std::sin(t)),
          4.0f, 1.0f);
  }
  return b;
}

// A chain of unequal beads, each overlapping the next (the overlap formula).
inline BeadModel overlapping_chain(int n) {
  BeadModel b;
  for (int i = 0; i < n; ++i) {
    const double t = 0.5 * i;
    b.add(static_cast<Real>(2.0 * std::cos(t) + 10), static_cast<Real>(2.0 * std::sin(t)),
          static_cast<Real>(0.4 * i), static_cast<Real>(0.8 + 0.2 * (i % 2)));
  }
  return b;
}

// Beads of radius 0.5 at random places in a cube of side 12 off the origin;
// some pairs overlap.
inline BeadModel random_cluster(int n) {
  BeadModel b;
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(0.0, 12.0);
  for (int i = 0; i < n; ++i)
    b.add(static_cast<Real>(u(gen) + 4), static_cast<Real>(u(gen)), static_cast<Real>(u(gen) - 20),
          0.5f);
  return b;
}

// Small models of every kind of pair, with the calculation type and the
// volume corrections to solve them with.
struct ModelRow {
  const char* name;
  BeadModel beads;
  int ind, ivolr, ivolv;
};

inline std::vector<ModelRow> small_models() {
  return {
      {"two beads apart", dumbbell(1.0, 3.0), 1, 0, 0},
      {"two beads overlapping", dumbbell(1.0, 1.2), 1, 1, 1},
      {"rod of 15", rod(15), 1, 0, 0},
      {"rod of 15, volume corrections", rod(15), 1, 1, 1},
      {"ring of 24", ring(24), 1, 0, 1},
      {"overlapping chain", overlapping_chain(40), 1, 1, 0},
      {"irregular, Oseen", irregular_model(), 0, 0, 0},
      {"random cluster of 300", random_cluster(300), 1, 1, 1},
  };
}

// Relative difference with an absolute floor, for tolerances near zero.
inline double rel_diff(double got, double want, double floor = 1e-12) {
  return std::abs(got - want) / std::max(std::abs(want), floor);
}

}  // namespace mortavel::testing
