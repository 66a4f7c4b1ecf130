// Block conjugate gradients on the mobility supermatrix, for the shells too
// large to factorise: all right-hand sides at once, the matrix never stored
// (MobilityProducts), memory O(N).
//
// Preconditioner: block Jacobi over spatial clusters of at most `cluster`
// beads (recursive coordinate bisection), the mobility block of each
// factorised in double and applied by solves. The default is clusters of one
// bead, the 3x3 self blocks a_i^-1 I: on shell models, whose beads touch but
// do not overlap, clusters of 48 to 192 beads gave no fewer iterations than
// that (bench/RESULTS.md), because the slow modes of the iteration are the
// smooth far-field ones that no local block reaches. The 3x3 blocks still
// scale models of unequal radii (the extra beads of subunit structures).
//
// The iteration keeps its search block orthonormal and drops directions that
// become dependent, so columns that converge before the others do not break
// it down.
#pragma once

#include <stdexcept>
#include <vector>

#include "core/numeric.hpp"
#include "model/bead_model.hpp"
#include "solver/friction_sums.hpp"

namespace mortavel {

struct BlockCgOptions {
  // Every column stops at |r| <= tolerance |u|. The friction sums are
  // quadratic in the error of the solution (see block_cg_friction_sums): on
  // a 2000-bead shell 1e-3 already left Dt, Dr, the relaxation times and
  // [eta] within 1e-7 of the double-precision evaluation; 1e-4 keeps a
  // margin for less regular models.
  Accum tolerance = 3e-4;
  int cluster = 48;           // beads per preconditioner block, at most
  int max_iterations = 1000;
  int threads = 0;            // 0: every core
};

struct BlockCgReport {
  int iterations = 0;
  int clusters = 0;
  Accum worst_residual = 0;  // largest |r| / |u| over the columns at the end
};

// The mobility matrix (or a principal block of it) is not positive definite;
// `row` is the 1-based row of the first cluster block whose factorisation
// failed, or 0 when the iteration met a direction of non-positive curvature.
struct NotPositiveDefinite : std::runtime_error {
  explicit NotPositiveDefinite(int first_row)
      : std::runtime_error("mobility matrix not positive definite"), row(first_row) {}
  int row;
};

// The iteration ran out before every column converged.
struct NotConverged : std::runtime_error {
  explicit NotConverged(const BlockCgReport& r)
      : std::runtime_error("block conjugate gradients did not converge"), report(r) {}
  BlockCgReport report;
};

// Solves B X = U for `cols` (at most 12) columns of u, order 3N each, one
// after the other; leaves the solutions in x and the residuals U - B X in r.
// IND 0 or 1. Throws CoincidentBeads, NotPositiveDefinite or NotConverged.
BlockCgReport block_cg_solve(const BeadModel& beads, int ind, const std::vector<Accum>& u, int cols,
                             std::vector<Accum>& x, std::vector<Accum>& r,
                             const BlockCgOptions& options = {});

// The friction sums about the origin, as friction_sums() gives them from the
// factor, with the flow probes about the mean bead centre. Each sum is taken
// as u_p^T x_q + x_p^T r_q, whose error is e_p^T B e_q for the errors e of
// the two solutions: second order, where u_p^T x_q alone is first order.
FrictionSums block_cg_friction_sums(const BeadModel& beads, int ind,
                                    const BlockCgOptions& options = {},
                                    BlockCgReport* report = nullptr);

// The bead forces of the six rigid motions (rigid_motions()), B^-1 u, by the
// same iteration.
std::vector<Real> block_cg_rigid_motion_forces(const BeadModel& beads, int ind,
                                               const BlockCgOptions& options = {});

}  // namespace mortavel
