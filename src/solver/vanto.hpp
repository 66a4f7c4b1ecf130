// The solver entry: one call solves a bead model for one calculation type and
// leaves the results record, reduced and in physical units.
#pragma once

#include <optional>
#include <vector>

#include "core/settings.hpp"
#include "solver/block_cg.hpp"
#include "solver/solver_notes.hpp"
#include "model/bead_model.hpp"
#include "model/hydro_result.hpp"
#include "solver/cholesky_supermatrix.hpp"

namespace mortavel {

class PackedSupermatrix;  // solver/supermatrix.hpp

// What one solver call is asked to do. Its values come from the start-up
// settings (solver_flags), and a default one holds those of the default
// settings; the shell loop changes the treatment of some calls.
struct SolverFlags {
  int ivolg = Settings{}.ivolg;
  int ivolr = Settings{}.ivolr;
  int ivolv = Settings{}.ivolv;
  Interaction interaction = Settings{}.inter;  // printed as IND
  SolverPath path = Settings{}.solver;  // how IND 0 and 1 solve the supermatrix
  float factort = Settings{}.factort;   // double-sum correction factors (IND 2, 3)
  float factorr = Settings{}.factorr;
  float factorv = Settings{}.factorv;
  float iter_tolerance = Settings{}.iter_tolerance;  // iterative method (IND 4)
  int iter_per_block = Settings{}.iter_per_block;
  int iter_max_blocks = Settings{}.iter_max_blocks;
  BlockCgOptions cg;  // the block CG path
  // --max-beads: the supermatrix capacity becomes that of this many beads.
  std::optional<int> max_beads;
  // The memory a stored supermatrix may take; without it, MemAvailable.
  std::optional<long long> max_memory_bytes;
};

// The flags of the settings.
SolverFlags solver_flags(const Settings& settings);

// What the solver keeps from one call to the next within a run: the
// factorisation status, the iterative method's force estimates and the
// storage of the factorised mobility supermatrix (reused from call to call).
struct SolverState {
  int info1 = 0;
  int info2 = 0;
  CholeskySupermatrix mobility;
  int cg_iterations = 0;          // of the last block CG solution
  bool has_estimates = false;     // "previous estimates of forces/torques available"
  std::vector<Real> estimates;    // 6 columns of 3*NDIM forces
};

// VANTO: solves `beads` (coordinates are restored on return). Appends to
// `notes` the numerical trouble it goes on from and the reduced values of its
// method; stops the run (RunStop, with the program's message) on a size or
// type error, and the case (CaseStop) when the direct method's matrix cannot
// be factorised.
void solve_hydrodynamics(const SolverFlags& flags, BeadModel& beads,
                         const PhysicalConstants& constants, PackedSupermatrix& a,
                         SolverState& state, HydroResult& result, SolverNotes& notes);

// The physical fields of `result` (result.phys) from its reduced fields and
// the constants of the call; the last step of every successful solver call.
void to_physical(const PhysicalConstants& constants, HydroResult& result);

}  // namespace mortavel
