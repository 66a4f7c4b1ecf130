// What deliberately survives from one case to the next: the summary file,
// the numbering of the PDB-reading logs, the random generator, the solver's
// state and its supermatrix storage (allocated once, reused by every call),
// and the shell-coordinates work file of the internal working mode.
#pragma once

#include <fstream>

#include "props/random_state.hpp"
#include "run/pdb_log.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

struct RunState {
  std::ofstream summary;
  PdbLog pdblog;
  RandomState rng;
  SolverState solver;
  PackedSupermatrix supermatrix;
  std::ofstream shellcoords;
};

}  // namespace mortavel
