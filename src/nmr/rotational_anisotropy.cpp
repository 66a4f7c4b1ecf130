/*
 * Turns the rotational diffusion tensor into ascending principal values with their eigenvector
 * rows, labels the axes x, y, z, and derives the axial and xy ratios, the rhombicity, the Euler
 * angles of the z axis, and the five relaxation times with their harmonic mean. The eigenvalues
 * are reordered before anisotropy and relaxation_times run, because both read d as ascending.
 */
#include "nmr/rotational_anisotropy.hpp"

#include <cmath>
#include <utility>

#include "core/jacobi_eigen.hpp"

namespace mortavel::nmr {

namespace {
constexpr double degrees_per_radian = 57.295647;  // the program's own factor

// acos of a value pushed past +-1 by rounding: the printed angle stays finite.
double acos_clamped(double c) { return std::acos(std::fmax(-1.0, std::fmin(1.0, c))); }
}  // namespace

double anisotropy(const std::array<Real, 3>& d) {
  const double a = d[0], b = d[1], c = d[2];
  return std::sqrt(0.5 * ((a - b) * (a - b) + (a - c) * (a - c) + (b - c) * (b - c)));
}

std::array<double, 5> relaxation_times(const std::array<Real, 3>& d) {
  const double mean = (double(d[0]) + d[1] + d[2]) / 3.0;
  const double delta = anisotropy(d);
  // With d = 1, 1, 1 the mean is 1 and Delta is 0, so all five times are 1/6.
  return {1.0 / (6.0 * mean - 2.0 * delta), 1.0 / (3.0 * (mean + d[0])),
          1.0 / (3.0 * (mean + d[1])), 1.0 / (3.0 * (mean + d[2])),
          1.0 / (6.0 * mean + 2.0 * delta)};
}

RotationalAnalysis analyse_rotational_diffusion(const Mat3& drr) {
  RotationalAnalysis a;
  std::array<Real, 3> values{};
  Mat3 vectors{};
  jacobi_eigen(drr, values, vectors);
  // The solver gives descending values: reverse to ascending, rows with them.
  for (int k = 0; k < 3; ++k) {
    a.d[k] = values[2 - k];
    for (int i = 0; i < 3; ++i) a.frame[idx3(k, i)] = vectors[idx3(2 - k, i)];
  }
  const auto& d = a.d;
  // z is the end value lying farther from the middle one; a tie picks 0. For d = 1, 2, 5: 3 > 1
  // gives z = 2 and end = 0, and 2 > 1 gives x = 1, y = 0.
  a.z = std::fabs(d[1] - d[2]) > std::fabs(d[1] - d[0]) ? 2 : 0;
  const int end = a.z == 2 ? 0 : 2;
  if (d[1] <= d[end]) {
    a.x = end;
    a.y = 1;
  } else {
    a.x = 1;
    a.y = end;
  }
  a.ratio_axial = 2.0 * a.dz() / (a.dx() + a.dy());
  a.ratio_xy = a.dx() / a.dy();
  a.rhombicity = 1.5 * (a.dy() - a.dx()) / (a.dz() - 0.5 * (a.dx() + a.dy()));

  const auto row = [&](int k, int i) { return double(a.frame[idx3(k, i)]); };
  const double ez3 = row(a.z, 2);
  // fmax stops rounding from making the root's argument negative.
  const double s = std::sqrt(std::fmax(0.0, 1.0 - ez3 * ez3));
  a.theta_deg = acos_clamped(ez3) * degrees_per_radian;
  // Along the third axis phi and psi have no meaning; they print as zero.
  if (s > 0.0) {
    a.phi_deg = acos_clamped(-row(a.z, 1) / s) * degrees_per_radian;
    if (row(a.z, 0) / s < 0.0) a.phi_deg += 180.0;
    a.psi_deg = acos_clamped(row(a.y, 2) / s) * degrees_per_radian;
    if (row(a.x, 2) / s < 0.0) a.psi_deg += 180.0;
  }

  a.mean = (double(d[0]) + d[1] + d[2]) / 3.0;
  a.anisotropy = anisotropy(d);
  a.tau = relaxation_times(d);
  double rate_sum = 0.0;
  for (double t : a.tau) rate_sum += 1.0 / t;
  // Five divided by the summed rates; the isotropic case above gives 1/6 again.
  a.tau_harmonic = 5.0 / rate_sum;
  return a;
}

}  // namespace mortavel::nmr
