// Start-up settings of a run: fixed before the first case, passed as const.
#pragma once

namespace mortavel {

// How the direct method solves the mobility supermatrix: a blocked Cholesky
// factorisation and solves for the sums it needs (the default), or the
// single-precision packed inversion of the whole matrix.
enum class SolverPath { Cholesky, Packed };

struct Settings {
  int imode = 34;         // kind of structural input
  int inter = 1;          // type of hydrodynamic treatment
  bool internal = false;  // internal working mode: keep work files, print extra lines
  bool advanced = false;  // advanced working mode
  int order = 1;          // degree of the shell extrapolation polynomial
  float factort = 1.0f;   // double-sum correction factors (translation,
  float factorr = 1.0f;   //   rotation,
  float factorv = 1.0f;   //   viscosity)
  int ivolg = 0;          // volume corrections: radius of gyration,
  int ivolr = 0;          //   rotational friction,
  int ivolv = 0;          //   intrinsic viscosity
  int ip = 0;             // solver print flag
  SolverPath solver = SolverPath::Cholesky;  // direct method, IND 0 and 1

  // Iterative solver controls; the program starts with all three at 0.
  float iter_tolerance = 0.0f;
  int iter_per_block = 0;
  int iter_max_blocks = 0;
};

}  // namespace mortavel
