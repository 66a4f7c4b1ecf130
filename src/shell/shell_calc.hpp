// The shell loop: one solver run per stored shell, largest sigma first, and
// the property table the extrapolation works on.
#pragma once

#include <span>

#include "core/settings.hpp"
#include "model/bead_model.hpp"
#include "model/case_input.hpp"
#include "model/hydro_result.hpp"
#include "model/properties.hpp"
#include "model/shell_series.hpp"
#include "shell/shell_events.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

// The program's model of the direct method's cost, in whole seconds:
// trunc(3.8E-8 * N^2.97).
int cpu_estimate(int nbeads);

// What the shell loop leaves: the property table (one column per sigma,
// physical units) and the results of the last solver call (the smallest shell).
struct ShellSolution {
  PropertyTable table;
  HydroResult last;
};

// SHELLCALC. Solves every shell of `series` with the solver entry (print
// flag 0) under the solution conditions `cond`: directly with IND = INTER; by
// double sums with the given factors (INTER 3, both factors positive, FACTORR
// possibly Factor Q); by double sums corrected by the exact first shell (INTER
// 3, FACTORT < 0); or, with INTER 4, directly for the first shell and
// iteratively from the carried-over forces for the others. The table has
// the properties `rows`, in that order. `sink` is told of each shell and
// each solver call as they come.
ShellSolution solve_shells(const Settings& settings, const SolutionConditions& cond,
                           const ShellSeries& series, std::span<const Property> rows,
                           PackedSupermatrix& a, SolverState& state, ShellSink& sink);

}  // namespace mortavel
