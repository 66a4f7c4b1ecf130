// Block conjugate gradients: the matrix-free products against the stored
// supermatrix, the friction sums and results against the double-precision
// evaluation, the stops, and the memory check and --max-beads capacity of the
// solver entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "records/run_stop.hpp"
#include "solver/block_cg.hpp"
#include "solver/cholesky_supermatrix.hpp"
#include "solver/direct_method.hpp"
#include "solver/friction_sums.hpp"
#include "solver/mobility_products.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "solver_fixtures.hpp"
#include "support/run_stops.hpp"

namespace mortavel {
namespace {

using testing::Captured;
using testing::ModelRow;
using testing::corner_shell;
using testing::rel_diff;

// The models of the other paths' tests, and sizes that leave part of the
// last vector of sixteen beads empty (37) or span several blocks of pairs.
std::vector<ModelRow> product_models() {
  std::vector<ModelRow> rows = testing::small_models();
  rows.push_back({"corner shell of 37", corner_shell(37, 6.0), 1, 0, 0});
  rows.push_back({"corner shell of 600", corner_shell(600, 20.0), 1, 0, 0});
  return rows;
}

// B x from the stored supermatrix, in double.
std::vector<Accum> stored_product(const CholeskySupermatrix& b, const std::vector<Accum>& x,
                                  int cols) {
  const int n = b.order();
  std::vector<Accum> y(x.size(), 0.0);
  for (int c = 0; c < cols; ++c)
    for (int q = 0; q < n; ++q)
      for (int p = 0; p < n; ++p)
        y[p + static_cast<std::size_t>(n) * c] += Accum{b.element(p, q)} * x[q + static_cast<std::size_t>(n) * c];
  return y;
}

// Every pair formula (RPY apart, overlapping with equal and unequal radii,
// Oseen) through the vector kernel and its double-precision fix-ups, against
// the stored supermatrix; and the same numbers on one thread or three.
TEST(MobilityProducts, MatchTheStoredSupermatrix) {
  for (const ModelRow& row : product_models()) {
    if (row.ind == 9) continue;
    SCOPED_TRACE(row.name);
    CholeskySupermatrix stored(PackedSupermatrix::packed_size(3LL * row.beads.size()));
    assemble_mobility(stored, row.ind, row.beads);
    const std::vector<Accum> x = probe_vectors<Accum>(row.beads, {1.0, -2.0, 3.0});
    const std::vector<Accum> want = stored_product(stored, x, probe_count);
    std::vector<Accum> one(x.size()), three(x.size());
    MobilityProducts(row.beads, row.ind, 1).apply(x.data(), one.data(), probe_count);
    MobilityProducts(row.beads, row.ind, 3).apply(x.data(), three.data(), probe_count);
    const std::size_t n = static_cast<std::size_t>(stored.order());
    for (int c = 0; c < probe_count; ++c) {
      double scale = 0;
      for (std::size_t p = 0; p < n; ++p) scale = std::max(scale, std::abs(want[p + n * c]));
      for (std::size_t p = 0; p < n; ++p)
        ASSERT_NEAR(one[p + n * c], want[p + n * c], 2e-6 * scale) << "column " << c << " row " << p;
    }
    EXPECT_EQ(one, three);
  }
}

TEST(MobilityProducts, NameTheFirstTwoBeadsAtOnePlace) {
  BeadModel beads;
  beads.add(0, 0, 0, 1);
  beads.add(1, 2, 3, 1);
  beads.add(5, 5, 5, 1);
  beads.add(1, 2, 3, 0.5f);
  std::vector<Accum> x(12, 1.0), y(12);
  try {
    MobilityProducts(beads, 1).apply(x.data(), y.data(), 1);
    ADD_FAILURE() << "no stop";
  } catch (const CoincidentBeads& c) {
    EXPECT_EQ(c.i, 1);
    EXPECT_EQ(c.j, 3);
  }
}

// Every property and tensor of the block CG path against the double-precision
// evaluation of the same model: far inside the 1e-4 that the path promises.
TEST(BlockCgPath, MatchesTheDoubleEvaluation) {
  PhysicalConstants pc;
  pc.mw = 30000.0f;
  pc.buoyancy = 0.27f;
  std::vector<ModelRow> rows = testing::small_models();
  rows.push_back({"corner shell of 600", corner_shell(600, 20.0), 1, 0, 0});
  rows.push_back({"corner shell of 600, volume corrections", corner_shell(600, 20.0), 1, 1, 1});
  for (ModelRow& row : rows) {
    if (row.ind == 9) continue;
    SCOPED_TRACE(row.name);
    const HydroResult got =
        testing::solve(row.beads, row.ind, row.ivolr, row.ivolv, pc, SolverPath::BlockCg);
    Captured cap;
    SolverFlags flags;
    flags.interaction = static_cast<Interaction>(row.ind);
    flags.ivolr = row.ivolr;
    flags.ivolv = row.ivolv;
    HydroResult want;
    direct_method_in_double(flags, row.beads, want, testing::NotesInto{cap});
    to_physical(pc, want);
    const double tol = 1e-5;
    EXPECT_LT(rel_diff(got.phys.dt, want.phys.dt), tol);
    EXPECT_LT(rel_diff(got.phys.s, want.phys.s), tol);
    EXPECT_LT(rel_diff(got.phys.intrinsic_viscosity, want.phys.intrinsic_viscosity), tol);
    for (int k = 0; k < 3; ++k)
      EXPECT_LT(rel_diff(got.phys.eigenvalues[k], want.phys.eigenvalues[k]), tol) << k;
    for (int k = 0; k < 5; ++k) EXPECT_LT(rel_diff(got.phys.tau[k], want.phys.tau[k]), tol) << k;
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(got.centre_of_diffusion[k], want.centre_of_diffusion[k], tol * want.rg);
      EXPECT_NEAR(got.viscosity_centre[k], want.viscosity_centre[k], tol * want.rg);
    }
  }
}

// The forces that carry a shell over to the next one under INTER 4.
TEST(BlockCgPath, RigidMotionForcesMatchTheFactorSolves) {
  BeadModel beads = testing::irregular_model();
  SolverState state;
  ASSERT_TRUE(factor_mobility(state.mobility, 1, beads, state));
  const std::vector<Real> want = rigid_motion_forces(state.mobility, beads);
  const std::vector<Real> got = block_cg_rigid_motion_forces(beads, 1, {.tolerance = 1e-7});
  ASSERT_EQ(got.size(), want.size());
  const double scale = std::abs(*std::max_element(want.begin(), want.end(), [](Real a, Real b) {
    return std::abs(a) < std::abs(b);
  }));
  for (std::size_t p = 0; p < want.size(); ++p) EXPECT_NEAR(got[p], want[p], 1e-5 * scale) << p;
}

HydroResult solve_with(const SolverFlags& flags, BeadModel beads, PackedSupermatrix& a,
                       SolverState& state, Captured& cap) {
  HydroResult result;
  solve_hydrodynamics(flags, beads, PhysicalConstants{}, a, state, result, testing::NotesInto{cap});
  return result;
}

// Oseen tensors of two deeply overlapping beads: no factor fails here, but
// the iteration meets the matrix's negative direction and stops the case
// with the same explanation as the factorisation.
TEST(BlockCgPath, MatrixNotPositiveDefiniteStopsTheCase) {
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  SolverFlags flags;
  flags.interaction = Interaction::Oseen;
  flags.path = SolverPath::BlockCg;
  try {
    solve_with(flags, testing::dumbbell(1.0, 0.5), a, state, cap);
    ADD_FAILURE() << "the case went on";
  } catch (const CaseStop& stop) {
    stop.write(cap.out);
  }
  const std::string said = cap.console.str();
  EXPECT_EQ(said.rfind(" *** ERROR: the hydrodynamic interaction matrix of the model (2 beads) "
                       "is not positive definite:\n",
                       0),
            0u)
      << said;
  EXPECT_NE(said.find("The Oseen tensor (--inter 0)"), std::string::npos) << said;
  EXPECT_EQ(cap.res.str(), cap.log.str());
}

TEST(BlockCgPath, CoincidentBeadsStopTheRun) {
  BeadModel beads = testing::irregular_model();
  beads.add(beads.x[5], beads.y[5], beads.z[5], 0.3f);
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  SolverFlags flags;
  flags.path = SolverPath::BlockCg;
  EXPECT_TRUE(testing::stops_the_run(cap.out, [&] { solve_with(flags, beads, a, state, cap); }));
  EXPECT_NE(cap.console.str().find("beads     6 and    25 are at the same position"),
            std::string::npos)
      << cap.console.str();
}

// A supermatrix that holds two beads, and a model of 40: refused by the
// capacity alone; with --max-beads 40 the capacity follows, and a stored
// supermatrix is then held to the memory limit, which the block CG path,
// storing none, does not need.
TEST(SolverEntry, MaxBeadsLiftsTheCapacityAndTheMemoryLimitGuardsIt) {
  const BeadModel beads = corner_shell(40, 6.0);
  const long long two_beads = PackedSupermatrix::packed_size(6);
  struct Row {
    const char* name;
    std::optional<int> max_beads;
    std::optional<long long> max_memory;
    SolverPath path;
    int ind;
    const char* stop;  // the start of the message, or nullptr: solved
  } rows[] = {
      {"capacity of two beads", std::nullopt, std::nullopt, SolverPath::Cholesky, 1,
       " N=   40 requires a dimension of      7260 for the supermatrix"},
      {"--max-beads 40", 40, std::nullopt, SolverPath::Cholesky, 1, nullptr},
      {"--max-beads 39", 39, std::nullopt, SolverPath::BlockCg, 1,
       " N=   40 requires a dimension of      7260 for the supermatrix"},
      {"memory for the factor", 40, 7260 * 4, SolverPath::Cholesky, 1, nullptr},
      {"too little memory for the factor", 40, 7260 * 4 - 1, SolverPath::Cholesky, 1,
       " *** ERROR: the supermatrix of a model of 40 beads needs 0.00 GB (7260 single-precision "
       "reals),\n     more than the limit set by --max-memory, 0.00 GB.\n     Use --solver auto or cg"},
      {"too little memory for the packed inversion", 40, 1000, SolverPath::Packed, 1,
       " *** ERROR: the supermatrix of a model of 40 beads needs"},
      {"too little memory for the iterative method", 40, 1000, SolverPath::BlockCg, 4,
       " *** ERROR: the supermatrix of a model of 40 beads needs"},
      {"block CG stores no supermatrix", 40, 1000, SolverPath::BlockCg, 1, nullptr},
  };
  SolverFlags reference;
  reference.path = SolverPath::Cholesky;
  PackedSupermatrix big;
  SolverState big_state;
  Captured ref_cap;
  const HydroResult want = solve_with(reference, beads, big, big_state, ref_cap);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Captured cap;
    PackedSupermatrix a(two_beads);
    SolverState state;
    state.mobility = CholeskySupermatrix(two_beads);
    SolverFlags flags;
    flags.max_beads = row.max_beads;
    flags.max_memory_bytes = row.max_memory;
    flags.path = row.path;
    flags.interaction = static_cast<Interaction>(row.ind);
    HydroResult got;
    bool stopped = false;
    try {
      got = solve_with(flags, beads, a, state, cap);
    } catch (const RunStop& stop) {
      stop.write(cap.out);
      stopped = true;
    }
    if (row.stop == nullptr) {
      ASSERT_FALSE(stopped) << cap.console.str();
      EXPECT_LT(rel_diff(got.dt, want.dt), 1e-5);
      EXPECT_LT(rel_diff(got.intrinsic_viscosity, want.intrinsic_viscosity), 1e-5);
    } else {
      ASSERT_TRUE(stopped);
      EXPECT_EQ(cap.console.str().rfind(row.stop, 0), 0u) << cap.console.str();
    }
  }
}

}  // namespace
}  // namespace mortavel
