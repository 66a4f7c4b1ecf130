// The iterative method (TRV_D_IT, GSITER, GSSWEEP): Gauss-Seidel sweeps on
// the mobility supermatrix for the six rigid motions, in blocks, until the
// reduced results stop changing. The supermatrix is never factorised.
#pragma once

#include "model/bead_model.hpp"
#include "model/hydro_result.hpp"
#include "solver/solver_notes.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

// `sweeps` Gauss-Seidel sweeps on A x = b for `nrhs` right-hand sides at once,
// interleaved: component p of system m at x[p * nrhs + m]. Each sweep reads
// the packed matrix twice, contiguously. Returns the largest relative size
// |A_pp dx_p| / |b| over the systems in the last sweep, a measure of the
// residual left (0 when sweeps is 0).
Accum gs_sweeps(const PackedSupermatrix& a, const std::vector<Accum>& b, std::vector<Accum>& x,
                int nrhs, int sweeps);

// TRV_D_IT with the Rotne-Prager-Yamakawa tensor: fills `a` with the mobility
// supermatrix, starts from the forces in state.estimates when
// state.has_estimates, else from the free-bead forces, and leaves the last
// forces there (six columns of 3 * NDIM, translations then rotations about the
// origin). Sets result.converged and marks the viscosity as not computed.
void iterative_method(const SolverFlags& flags, const BeadModel& beads, PackedSupermatrix& a,
                      SolverState& state, HydroResult& result, SolverNotes& notes);

}  // namespace mortavel
