/*
 * Computes the relaxation of one bond at one field. field_terms turns the field and the nuclear
 * constants into frequencies and the dipolar and shielding prefactors, which every dipole at that
 * field shares. relax_dipole projects the bond onto the principal frame and weighs the five times
 * in a.tau by amplitudes. It then evaluates the spectral density at six frequencies and combines
 * them into R1, R2, T1, T2 and NOE.
 */
#include "nmr/relaxation.hpp"

#include <cmath>

namespace mortavel::nmr {

FieldTerms field_terms(const NmrConstants& c, double field_t) {
  FieldTerms f;
  f.field_t = field_t;
  // fabs makes a negative gyromagnetic ratio give the same positive frequency.
  f.omega_h = std::fabs(field_t * gamma_h);
  f.omega_x = std::fabs(field_t * c.gamma_x);
  f.nu_h_mhz = f.omega_h / two_pi_mega;
  // CGS: the gyromagnetic ratios per gauss (1 T = 1e4 G).
  f.gamma_h_gauss = gamma_h * 1e-4;
  f.gamma_x_gauss = c.gamma_x * 1e-4;
  const double r3 = c.distance_cm * c.distance_cm * c.distance_cm;
  const double coupling = f.gamma_h_gauss * f.gamma_x_gauss * hbar_erg_s / r3;
  f.d2 = 0.1 * coupling * coupling;
  f.c2 = two_fifteenths * f.omega_x * f.omega_x * c.shielding * c.shielding;
  // The order 0, X, H-X, H, H+X sets the indices that relax_dipole's R1, R2 and NOE formulas read
  // from j.
  f.omega = {0.0,
             f.omega_x,
             f.omega_h - f.omega_x,
             f.omega_h,
             f.omega_h + f.omega_x,
             sixth_frequency_factor * f.omega_h};
  f.gamma_ratio = gamma_h / c.gamma_x;
  return f;
}

std::array<double, 5> amplitudes(const std::array<double, 3>& cosines, const std::array<Real, 3>& d) {
  const double l = cosines[0], m = cosines[1], n = cosines[2];
  const double l2 = l * l, m2 = m * m, n2 = n * n;
  const double s = l2 * l2 + m2 * m2 + n2 * n2 - 1.0 / 3.0;
  const double mean = (double(d[0]) + d[1] + d[2]) / 3.0;
  const double delta = anisotropy(d);
  // Below this relative anisotropy the numerator of E is rounding noise in
  // the single-precision principal values, and tau_1 equals tau_5 anyway.
  double e = 0.0;
  // Otherwise E stays zero, so the first and fifth amplitudes are both 0.75*s.
  if (delta > 1e-6 * std::fabs(mean)) {
    e = (d[0] * (l2 * l2 + 2.0 * m2 * n2) + d[1] * (m2 * m2 + 2.0 * l2 * n2) +
         d[2] * (n2 * n2 + 2.0 * l2 * m2) - mean) /
        delta;
  }
  return {0.75 * (s + e), 3.0 * m2 * n2, 3.0 * l2 * n2, 3.0 * l2 * m2, 0.75 * (s - e)};
}

DipoleRelaxation relax_dipole(const RotationalAnalysis& a, const FieldTerms& f,
                              const std::array<Real, 3>& bond) {
  DipoleRelaxation r;
  for (int k = 0; k < 3; ++k) {
    double c = 0.0;
    for (int i = 0; i < 3; ++i) c += double(a.frame[idx3(k, i)]) * bond[i];
    r.cosines[k] = c;
  }
  const std::array<double, 5> raw = amplitudes(r.cosines, a.d);
  for (double v : raw) r.amplitude_sum += v;
  double rate = 0.0;
  for (int k = 0; k < 5; ++k) {
    r.amplitude[k] = raw[k] / r.amplitude_sum;
    r.tau_mean += r.amplitude[k] * a.tau[k];
    rate += r.amplitude[k] / a.tau[k];
  }
  // Harmonic mean: amplitudes 0.5 and 0.5 with times 2 and 8 give a rate of 0.3125, so tau_initial
  // is 3.2.
  r.tau_initial = 1.0 / rate;
  for (int w = 0; w < 6; ++w) {
    const double omega = f.omega[w];
    double j = 0.0;
    for (int k = 0; k < 5; ++k) {
      const double t = a.tau[k];
      j += r.amplitude[k] * t / (1.0 + omega * omega * t * t);
    }
    r.j[w] = j;
  }
  const auto& j = r.j;
  r.r1 = f.d2 * (j[2] + 3.0 * j[1] + 6.0 * j[4]) + f.c2 * j[1];
  r.r2 = 0.5 * f.d2 * (4.0 * j[0] + j[2] + 3.0 * j[1] + 6.0 * j[3] + 6.0 * j[4]) +
         (f.c2 / 6.0) * (4.0 * j[0] + 3.0 * j[1]);
  r.t1 = 1.0 / r.r1;
  r.t2 = 1.0 / r.r2;
  // Uses r.t1, so it must come after T1 is set.
  r.noe = 1.0 + f.d2 * f.gamma_ratio * r.t1 * (6.0 * j[4] - j[2]);
  r.t1_t2 = r.t1 / r.t2;
  return r;
}

}  // namespace mortavel::nmr
