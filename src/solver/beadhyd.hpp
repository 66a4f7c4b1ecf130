// The hydrodynamic calculation of a bead-model case (IMODE 11): one solver
// call with IND = INTER, and the final property vector from its results.
#pragma once

#include "core/case_settings.hpp"
#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "solver/bead_model.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

// Uses settings.inter (IND), the volume-correction flags and the advanced
// mode; c.t, c.eta, c.mw, c.vbar, c.rho and c.ip; beads.unit_cm as the unit
// of length. Fills `result` (reduced and physical) and `final_props`.
void beadhyd(const Settings& settings, CaseSettings& c, BeadModel& beads,
             PackedSupermatrix& a, SolverState& state, HydroResult& result,
             FinalProperties& final_props, records::Outputs& out);

}  // namespace mortavel
