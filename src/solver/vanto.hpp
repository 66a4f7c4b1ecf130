// The solver entry: one call solves a bead model for one calculation type and
// leaves the results record, reduced and in physical units.
#pragma once

#include <vector>

#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "model/bead_model.hpp"
#include "model/hydro_result.hpp"
#include "solver/cholesky_supermatrix.hpp"

namespace mortavel {

class PackedSupermatrix;  // solver/supermatrix.hpp

// Calculation types.
enum class Ind : int {
  Oseen = 0,          // direct method, Oseen tensor
  Rpy = 1,            // direct method, Rotne-Prager-Yamakawa tensor with overlap treatment
  DoubleSum = 2,      // double-sum approximation, at most 2000 beads
  DoubleSumLarge = 3, // double-sum approximation, up to NDIM beads
  Iterative = 4,      // Gauss-Seidel iterations
  FreeDraining = 9,   // no hydrodynamic interaction
};

struct SolverFlags {
  int ivolg = 0;
  int ivolr = 0;
  int ivolv = 0;
  int ind = 1;
  int print_flag = 0;
  SolverPath path = SolverPath::Cholesky;  // how IND 0 and 1 solve the supermatrix
  float factort = 1.0f;  // double-sum correction factors (IND 2, 3)
  float factorr = 1.0f;
  float factorv = 1.0f;
  float iter_tolerance = 1e-4f;  // iterative method (IND 4)
  int iter_per_block = 4;
  int iter_max_blocks = 200;
  bool bead_file = false;  // IMODE 11: the iterative method reports its convergence in the results file
  bool internal = false;   // internal working mode: the iterative progress lines also on the console
};

// What the solver keeps from one call to the next within a run: the
// factorisation status, the iterative method's force estimates and the
// storage of the factorised mobility supermatrix (reused from call to call).
struct SolverState {
  int info1 = 0;
  int info2 = 0;
  CholeskySupermatrix mobility;
  bool has_estimates = false;     // "previous estimates of forces/torques available"
  std::vector<Real> estimates;    // 6 columns of 3*NDIM forces
};

// Solves `beads` (coordinates are restored on return). Writes the reduced
// results line to the log and numerical trouble to the console; stops the run
// (RunStop, after writing the program's message) on a size or type error, and
// the case (CaseStop) when the direct method's matrix cannot be factorised.
void vanto(const SolverFlags& flags, BeadModel& beads, const PhysicalConstants& constants,
           PackedSupermatrix& a, SolverState& state, HydroResult& result,
           records::Outputs& out);

// The physical fields of `result` (result.phys) from its reduced fields and
// the constants of the call; the last step of every successful vanto call.
void to_physical(const PhysicalConstants& constants, HydroResult& result);

}  // namespace mortavel
