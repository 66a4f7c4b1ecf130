// The lines of the solver: the block that opens a bead-model solution, what
// each solver call did (its notes), and the warning on a bead model that the
// iterative method did not bring to convergence.
#pragma once

#include "core/settings.hpp"
#include "model/hydro_result.hpp"
#include "records/outputs.hpp"
#include "solver/solver_notes.hpp"

namespace mortavel {

// Where the notes of a call go besides their own streams: the progress of
// each iterative block also on the console in internal mode, and the
// convergence of the iterative method also in the results file of a bead
// file, whose results file has no shell table to show it.
struct SolverNoteRoutes {
  bool is_internal = false;
  bool is_bead_file = false;
};

// Each note as the program's lines, in order.
void write_solver_notes(const SolverNotes& notes, const SolverNoteRoutes& routes,
                        records::Outputs& out);

// Before the solution of a bead file: the type of calculation (advanced mode)
// and the VANTO block of the model's size and flags.
void write_bead_solution_opening(const Settings& settings, int nbeads, records::Outputs& out);

// After it: the warning in the results file when the iterative method did
// not converge.
void write_bead_solution_closing(const HydroResult& result, records::Outputs& out);

}  // namespace mortavel
