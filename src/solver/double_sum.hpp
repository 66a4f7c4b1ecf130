// The double-sum approximations (APPROX, DSUM, ROTRELD): every property from
// sums over beads and over pairs of beads, with the hydrodynamic interaction
// to first order; no supermatrix, O(N^2) time and O(N) memory.
#pragma once

#include "core/numeric.hpp"
#include "model/bead_model.hpp"
#include "model/hydro_result.hpp"
#include "solver/solver_notes.hpp"
#include "solver/diffusion_tensors.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

// The pair sums of one model, with the bead centres taken about `centre`.
struct PairSums {
  Accum sk = 0;  // sum of s_ij = a_i a_j / d_ij
  Accum sb = 0;  // sum of s_ij a_i a_j
  Accum v1 = 0;  // sum of s_ij (r_i . r_j)
  Accum v2 = 0;  // the second-order viscosity sum
  Mat3d t{};     // first-order interaction term of the rotational friction
};

// All pairs i < j, split across `threads` threads (0: every core). Two beads
// at the same position have no defined interaction: the run stops with a
// message naming them.
PairSums pair_sums(const BeadModel& beads, const std::array<Accum, 3>& centre, int threads = 0);

// DSUM: the uncorrected double-sum results into `result` (no scaling).
void double_sums(const SolverFlags& flags, const BeadModel& beads, HydroResult& result,
                 SolverNotes& notes);

// ROTRELD: DR, eigenvalues, anisotropy and relaxation times of result.drr.
// A nearly isotropic diagonal is split by -1 % and +1 % first, so that the
// closed-form roots are distinct. Returns 0, or 1 when no three real roots.
int double_sum_relaxation_times(HydroResult& result);

// APPROX: DSUM, the log lines and the correction factors of `flags`.
void solve_by_double_sums(const SolverFlags& flags, const BeadModel& beads, HydroResult& result,
            SolverNotes& notes);

}  // namespace mortavel
