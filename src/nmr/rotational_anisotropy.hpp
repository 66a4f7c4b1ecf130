// ROTANIS: the principal values and axes of the corrected rotational
// diffusion tensor, the axis labels of a nearly axially symmetric body, and the
// five rotational relaxation times that the NMR relaxation pairs with them.
#pragma once

#include <array>

#include "core/numeric.hpp"

namespace mortavel::nmr {

struct RotationalAnalysis {
  std::array<Real, 3> d{};  // D1 <= D2 <= D3, s-1
  Mat3 frame{};             // row k (frame[idx3(k, i)]) is the unit eigenvector of d[k], in the file's axes
  double mean = 0.0;        // D = (D1 + D2 + D3)/3, s-1
  double anisotropy = 0.0;  // Delta, s-1
  std::array<double, 5> tau{};  // s, tau_k pairs with amplitude a_k
  double tau_harmonic = 0.0;    // s
  int x = 0, y = 0, z = 0;      // 0-based principal axes labelled x, y, z
  double ratio_axial = 0.0;     // 2 Dz/(Dx + Dy)
  double ratio_xy = 0.0;        // Dx/Dy
  double rhombicity = 0.0;
  double theta_deg = 0.0, phi_deg = 0.0, psi_deg = 0.0;  // Euler angles (printed only)

  double dx() const { return d[x]; }
  double dy() const { return d[y]; }
  double dz() const { return d[z]; }
};

// Delta written as the root of a sum of squares, which cannot go negative by
// rounding near isotropy (the expanded form D1^2 + ... - D2 D3 can).
double anisotropy(const std::array<Real, 3>& d);

// The five times from ascending principal values: 1/(6D - 2 Delta),
// 1/(3(D + Dk)) for k = 1..3, 1/(6D + 2 Delta).
std::array<double, 5> relaxation_times(const std::array<Real, 3>& d);

RotationalAnalysis analyse_rotational_diffusion(const Mat3& drr);

}  // namespace mortavel::nmr
