// What a solver call did besides its results: the numerical trouble it went
// on from, the intermediate values of its method and the iterations it ran.
// The solver appends each event as it happens; the report writes them, in
// that order, as the program's lines.
#pragma once

#include <array>
#include <variant>
#include <vector>

#include "core/numeric.hpp"
#include "model/hydro_result.hpp"

namespace mortavel {

// The reduced values that the solver's progress lines show.
struct ReducedValues {
  Real dt = 0.0f;
  Real dr = 0.0f;
  Real harmonic_mean_time = 0.0f;  // 1/(6 DR), TIMH
  std::array<Real, 5> relaxation_times{};
  Real intrinsic_viscosity = 0.0f;
};
ReducedValues reduced_values(const HydroResult& r);

// A small matrix that could not be inverted or diagonalised; the call went
// on with what it had.
enum class MatrixTrouble {
  FrictionSingular,            // F66, the 6x6 friction matrix
  CentreOfDiffusionSingular,   // QQ, for the centre of diffusion
  ViscosityCentreSingular,     // COEF, for the viscosity centre
  RotationNotDiagonalised,     // the cubic of Drr has no three real roots
};

// The direct method (IND 0, 1, 9) has finished.
struct DirectSolved {
  ReducedValues values;
};

// The double sums (IND 2, 3) before and after their correction factors.
struct DoubleSumsSolved {
  ReducedValues uncorrected;
  Real factort = 1.0f, factorr = 1.0f, factorv = 1.0f;
  ReducedValues corrected;
};

// The iterative method (IND 4): its start, each block, how it ended.
struct IterationsStarted {
  bool has_estimates = false;
  Real tolerance = 0.0f;
};
struct IterationBlock {
  int block = 0;
  int per_block = 0;
  ReducedValues values;
};
struct IterationsExhausted {
  int max_blocks = 0;
  int per_block = 0;
};
struct IterationsConverged {
  int block = 0;
  int per_block = 0;
  Real tolerance = 0.0f;
};
struct IterativeSolved {
  ReducedValues values;
};

using SolverNote = std::variant<MatrixTrouble, DirectSolved, DoubleSumsSolved, IterationsStarted,
                                IterationBlock, IterationsExhausted, IterationsConverged,
                                IterativeSolved>;

// Appended to by a call as it goes, so that a stop partway through still
// leaves what came before it, to be written before the stop's message.
using SolverNotes = std::vector<SolverNote>;

}  // namespace mortavel
