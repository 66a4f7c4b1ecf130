// The shell loop: one solver run per stored shell, largest sigma first, and
// the property table the extrapolation works on.
#pragma once

#include "core/case_settings.hpp"
#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "shell/shell_store.hpp"
#include "solver/bead_model.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

// The program's model of the direct method's cost, in whole seconds:
// trunc(3.8E-8 * N^2.97).
int cpu_estimate(int nbeads);

// SHELLCALC. Sets c.ip to 0, solves every shell of `store` with the solver
// entry (IND = INTER), fills `table` (11 rows, or 7 for IMODE 25, one column
// per sigma, physical units) and leaves the smallest shell in `beads` and its
// results in `result`. The double-sum (INTER 3 with non-zero factors) and
// iterative (INTER 4) shell methods stop the run as not available yet.
void shellcalc(const Settings& settings, CaseSettings& c, const ShellStore& store,
               BeadModel& beads, PackedSupermatrix& a, SolverState& state, HydroResult& result,
               PropertyTable& table, records::Outputs& out);

}  // namespace mortavel
