// The hydrodynamic calculation of a bead-model case (IMODE 11): one solver
// call with IND = INTER, and the final property vector from its results.
#pragma once

#include "model/case_input.hpp"
#include "model/hydro_result.hpp"
#include "model/properties.hpp"
#include "core/settings.hpp"
#include "solver/solver_notes.hpp"
#include "model/bead_model.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

// What one bead-model solution leaves: the results record (reduced and
// physical) and the final properties taken from it.
struct BeadSolution {
  HydroResult result;
  FinalProperties props;
};

// The marks that the last solver call of a case leaves on its final
// properties: the exports carry the "not computed" value for the viscosity
// its method does not compute (the iterative method's), and the reports say
// when its rotation is not defined (beads on one line under the double sums).
void mark_what_was_not_computed(const HydroResult& last, FinalProperties& props);

// BEADHYD. Uses settings.inter (IND), the volume corrections and the solver
// settings, the solution conditions `cond`, and beads.unit_cm as the unit of
// length; appends what the solver call did to `notes`.
BeadSolution solve_bead_model(const Settings& settings, const SolutionConditions& cond,
                              const BeadModel& beads, PackedSupermatrix& a, SolverState& state,
                              SolverNotes& notes);

}  // namespace mortavel
