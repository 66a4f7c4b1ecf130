// The notes of a solver call written into captured streams, as the program
// writes them, for the tests that check the solver's lines:
//   solve_hydrodynamics(flags, beads, pc, a, state, result, NotesInto{cap});
// writes the call's notes into `cap` at the end of the statement.
#pragma once

#include "report/solver_report.hpp"
#include "solver/solver_notes.hpp"
#include "support/captured_outputs.hpp"

namespace mortavel::testing {

struct NotesInto {
  Captured& cap;
  SolverNoteRoutes routes{};
  SolverNotes notes{};
  operator SolverNotes&() { return notes; }
  ~NotesInto() { write_solver_notes(notes, routes, cap.out); }
};

}  // namespace mortavel::testing
