// Start-up settings of a run: fixed before the first case, passed as const.
#pragma once

#include "core/constants.hpp"

namespace mortavel {

// The kind of structural input of every case of a run; the number is the
// IMODE that the reports print.
enum class InputKind : int {
  Beads = 11,     // bead-model file, solved directly
  Atoms = 21,     // atomic coordinates (PDB)
  Nmr = 25,       // atomic coordinates, with NMR relaxation
  Map = 31,       // electron-density map
  Voxels = 34,    // PIXBIT voxel file
  Subunits = 41,  // ellipsoid and cylinder subunits
};

// The hydrodynamic treatment; the number is the INTER (and the solver's IND)
// that the reports print.
enum class Interaction : int {
  Oseen = 0,           // direct method, Oseen tensor
  Rpy = 1,             // direct method, Rotne-Prager-Yamakawa tensor with overlap
  DoubleSum = 2,       // double-sum approximation, at most 2000 beads
  DoubleSumLarge = 3,  // double-sum approximation, up to 20000 beads
  Iterative = 4,       // Gauss-Seidel iterations
  FreeDraining = 9,    // no hydrodynamic interaction
};

constexpr int imode_of(InputKind k) { return static_cast<int>(k); }
constexpr int inter_of(Interaction i) { return static_cast<int>(i); }

// How the direct method solves the mobility supermatrix: a blocked Cholesky
// factorisation and solves for the sums it needs (the default), or the
// single-precision packed inversion of the whole matrix.
enum class SolverPath { Cholesky, Packed };

struct Settings {
  InputKind kind = InputKind::Voxels;
  Interaction inter = Interaction::Rpy;
  bool internal = false;  // internal working mode: keep work files, print extra lines
  bool advanced = false;  // advanced working mode
  int order = 1;          // degree of the shell extrapolation polynomial
  float factort = 1.0f;   // double-sum correction factors (translation,
  float factorr = 1.0f;   //   rotation,
  float factorv = 1.0f;   //   viscosity)
  int ivolg = 0;          // volume corrections: radius of gyration,
  int ivolr = 0;          //   rotational friction,
  int ivolv = 0;          //   intrinsic viscosity
  // Every model of a structure file read as one particle (old entries split
  // over models); by default only the first model is read.
  bool all_models = false;
  bool plots = false;     // also write the SVG plots and the viewer-ready shell scenes
  bool report = false;    // also write report.html, one page for the run (implies plots)
  // NAME-saxs.dat whenever P(h) is computed, not only with the plots (the
  // command line's --scattering asks for the curve itself).
  bool saxs_file = false;
  SolverPath solver = SolverPath::Cholesky;  // direct method, IND 0 and 1

  // Iterative solver (INTER 4): the largest relative change of the watched
  // results between two blocks, and of the residual of the last sweep, for
  // convergence; Gauss-Seidel sweeps per block; blocks run at most.
  float iter_tolerance = 1e-4f;
  int iter_per_block = 4;
  int iter_max_blocks = 250;

  int imode() const { return imode_of(kind); }
  int inter_number() const { return inter_of(inter); }
};

// The largest bead model a shell may have (NMX): the double sums of INTER 3
// take ten times what the direct method's supermatrix holds.
constexpr int largest_shell(Interaction inter) {
  return inter == Interaction::DoubleSumLarge ? constants::nmx_double_sum : constants::nmx_direct;
}

}  // namespace mortavel
