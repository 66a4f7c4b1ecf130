// RELAXNMR: heteronuclear X-H relaxation of a bond rigidly attached to a
// particle in anisotropic rotational diffusion: five-exponential spectral
// densities, dipolar and chemical-shielding-anisotropy rates, T1, T2, NOE.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "core/numeric.hpp"
#include "nmr/rotational_anisotropy.hpp"

namespace mortavel::nmr {

// The NMR lines of a case, scaled to the units the rates use.
struct NmrConstants {
  double gamma_x = 0.0;    // rad s-1 T-1, signed (line value x 1e7)
  double distance_cm = 0.0;  // X-H distance (line value in angstrom x 1e-8)
  double shielding = 0.0;  // chemical shielding anisotropy (line value in ppm x 1e-6)
};

constexpr double gamma_h = 267500000.0;    // rad s-1 T-1
// The proton ratio that spectrometers are named by (CODATA 2018,
// 2.6752218744e8, to the digits a field needs): "600 MHz" is the field
// 2 pi 600e6 / gamma_h_spectrometer. The rates keep gamma_h above.
constexpr double gamma_h_spectrometer = 26.7522e7;  // rad s-1 T-1
constexpr double hbar_erg_s = 1.0545e-27;  // erg s
constexpr double two_pi_mega = 6.28318e6;  // 2 pi x 1e6: angular frequency to MHz
constexpr double sixth_frequency_factor = 0.87;
constexpr double two_fifteenths = 0.13333334;  // 2/15 as the single-precision value

// The per-field quantities of one field B (tesla).
struct FieldTerms {
  double field_t = 0.0;
  double omega_h = 0.0, omega_x = 0.0;  // rad s-1, |B gamma|
  double nu_h_mhz = 0.0;
  double gamma_h_gauss = 0.0, gamma_x_gauss = 0.0;  // per gauss; gamma_x keeps its sign
  double d2 = 0.0, c2 = 0.0;                        // s-1 (per unit spectral density)
  std::array<double, 6> omega{};                    // 0, wX, wH-wX, wH, wH+wX, 0.87 wH
  double gamma_ratio = 0.0;                         // gamma_H/gamma_X, signed
};

FieldTerms field_terms(const NmrConstants& c, double field_t);

struct DipoleRelaxation {
  std::array<double, 3> cosines{};    // l, m, n in the diffusion frame
  double amplitude_sum = 0.0;         // P, 1 for a unit vector
  std::array<double, 5> amplitude{};  // a_k = A_k / P
  double tau_mean = 0.0, tau_initial = 0.0;  // s
  std::array<double, 6> j{};          // J(omega_1..6), s (no 2/5 factor)
  double r1 = 0.0, r2 = 0.0, t1 = 0.0, t2 = 0.0, noe = 0.0, t1_t2 = 0.0;

  // The normalisation test of the amplitudes.
  bool is_normalised() const { return std::abs(amplitude_sum - 1.0) <= 0.05; }
};

// The five amplitudes A1..A5 (not normalised) of the direction cosines (l, m, n)
// for ascending principal values d. An isotropic tensor (Delta zero, or so small
// against D that E is rounding noise) takes the limit: all five times are equal
// there, only A1 + A5 = 3/2 S enters, and it is split evenly.
std::array<double, 5> amplitudes(const std::array<double, 3>& cosines, const std::array<Real, 3>& d);

// Relaxation of the bond along `bond` (axes of the coordinate file).
DipoleRelaxation relax_dipole(const RotationalAnalysis& a, const FieldTerms& f,
                              const std::array<Real, 3>& bond);

}  // namespace mortavel::nmr
