// What deliberately survives from one case to the next: the summary file,
// the numbering of the PDB-reading logs, the random generator, and the
// solver's state and its supermatrix storage (allocated once, reused by
// every call).
#pragma once

#include <memory>

#include "core/checked_file.hpp"
#include "props/random_state.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

struct RunState {
  std::unique_ptr<CheckedFile> summary;  // none in NMR runs
  PdbLog pdblog;
  RandomState rng;
  SolverState solver;
  PackedSupermatrix supermatrix;
};

}  // namespace mortavel
