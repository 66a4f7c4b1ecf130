// Internal units: models carry lengths in their own unit (angstrom for atoms,
// voxels and maps; the bead file's unit otherwise), given in cm; the solver
// works in reduced units (lengths in the model unit, friction divided by
// 6 pi eta0); results are cgs (cm, cm2/s, s-1, s, cm3/g, svedberg).
#pragma once

namespace mortavel {

// The one conversion from reduced diffusion quantities to cgs units:
// kT / (6 pi eta L^n) turns a reduced quantity with n lengths in its
// denominator into cm2/s (n = 1), cm/s (n = 2) or s-1 (n = 3). The constants
// are the caller's: the solver and the reports use slightly different values.
struct DiffusionUnits {
  double kt;          // Boltzmann constant times temperature, erg
  double six_pi_eta;  // 6 pi times the solvent viscosity, poise
  double length_cm;   // the model's unit of length, cm

  double factor(int n) const {
    double length_n = length_cm;
    for (int i = 1; i < n; ++i) length_n *= length_cm;
    return kt / (six_pi_eta * length_n);
  }
};

}  // namespace mortavel
