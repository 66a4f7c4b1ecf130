// T1, T2 and NOE of rigid bonds against closed forms: the isotropic rotor,
// Woessner's axially symmetric rotor, and invariance under rigid rotation.
#include "nmr/relaxation.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "support/rotations.hpp"

namespace mortavel::nmr {
namespace {

using testing::Rotation;

// 15N-1H: gamma_N -2.71e7 rad/s/T, r 1.02 A, CSA -160 ppm.
const NmrConstants nh{-2.71e7, 1.02e-8, -160e-6};

// The field whose proton frequency is `mhz`.
double field_for(double mhz) { return 2 * M_PI * mhz * 1e6 / gamma_h; }

Mat3 diagonal(Real a, Real b, Real c) { return {a, 0, 0, 0, b, 0, 0, 0, c}; }

std::array<Real, 3> unit(double x, double y, double z) {
  const double n = std::sqrt(x * x + y * y + z * z);
  return {Real(x / n), Real(y / n), Real(z / n)};
}

// The textbook rates from a spectral density with the 2/5 factor, written
// independently of the program's constants (CGS dipolar constant).
struct Rates { double t1, t2, noe; };
template <class J>
Rates textbook(double field_t, J j) {
  const double wh = field_t * gamma_h, wn = std::fabs(field_t * nh.gamma_x);
  const double d = (gamma_h * 1e-4) * (nh.gamma_x * 1e-4) * hbar_erg_s /
                   std::pow(nh.distance_cm, 3);
  const double d2 = d * d, c2 = wn * wn * nh.shielding * nh.shielding / 3.0;
  const double r1 = d2 / 4 * (j(wh - wn) + 3 * j(wn) + 6 * j(wh + wn)) + c2 * j(wn);
  const double r2 = d2 / 8 * (4 * j(0) + j(wh - wn) + 3 * j(wn) + 6 * j(wh) + 6 * j(wh + wn)) +
                    c2 / 6 * (4 * j(0) + 3 * j(wn));
  const double noe = 1 + d2 / 4 * (gamma_h / nh.gamma_x) / r1 * (6 * j(wh + wn) - j(wh - wn));
  return {1 / r1, 1 / r2, noe};
}

void expect_rates(const DipoleRelaxation& got, const Rates& want, double rel) {
  EXPECT_NEAR(got.t1, want.t1, rel * want.t1);
  EXPECT_NEAR(got.t2, want.t2, rel * want.t2);
  EXPECT_NEAR(got.noe, want.noe, rel * std::fabs(want.noe));
}

TEST(Relaxation, IsotropicRotorMatchesClosedForm) {
  const double tau = 4.1e-9;
  const Real d = Real(1.0 / (6.0 * tau));
  const RotationalAnalysis a = analyse_rotational_diffusion(diagonal(d, d, d));
  const double tau_used = a.tau[0];  // 1/(6D) of the single-precision D
  const auto j = [&](double w) { return 0.4 * tau_used / (1 + w * w * tau_used * tau_used); };
  const std::array<Real, 3> bonds[] = {unit(1, 0, 0), unit(0, 0, 1), unit(1, 2, -3), unit(-0.3, 0.9, 0.1)};
  for (double mhz : {500.0, 800.0}) {
    const FieldTerms f = field_terms(nh, field_for(mhz));
    const Rates want = textbook(f.field_t, j);
    for (const auto& u : bonds) {
      SCOPED_TRACE(::testing::Message() << mhz << " MHz, bond " << u[0] << " " << u[1] << " " << u[2]);
      const DipoleRelaxation r = relax_dipole(a, f, u);
      EXPECT_TRUE(r.is_normalised());
      EXPECT_FALSE(std::isnan(r.t1));
      expect_rates(r, want, 1e-4);
    }
  }
}

TEST(Relaxation, NearlyIsotropicTensorStaysFinite) {
  // Principal values equal to the last bit: E would be 0/0 or noise.
  const RotationalAnalysis a = analyse_rotational_diffusion(diagonal(2.0e7f, std::nextafter(2.0e7f, 3e7f), 2.0e7f));
  const DipoleRelaxation r = relax_dipole(a, field_terms(nh, 14.1), unit(1, 1, 1));
  EXPECT_NEAR(r.amplitude[0] + r.amplitude[4] + r.amplitude[1] + r.amplitude[2] + r.amplitude[3],
              1.0, 1e-9);
  EXPECT_TRUE(std::isfinite(r.t1));
  EXPECT_TRUE(std::isfinite(r.noe));
}

TEST(Relaxation, AxiallySymmetricRotorFollowsWoessner) {
  // A prolate body: fast spinning about its long axis (D_par), slow tumbling
  // of that axis (D_perp). The long axis lies along a tilted direction.
  const double d_par = 4.0e7, d_perp = 2.2e7;
  const Rotation turn = Rotation::about(0.9, 1, -2, 0.5);
  const RotationalAnalysis a =
      analyse_rotational_diffusion(turn.apply(diagonal(Real(d_perp), Real(d_perp), Real(d_par))));
  // Woessner (J. Chem. Phys. 37 (1962) 647): three exponentials in the angle
  // theta between the bond and the symmetry axis.
  const double t1 = 1 / (6 * d_perp), t2 = 1 / (d_par + 5 * d_perp), t3 = 1 / (4 * d_par + 2 * d_perp);
  const double field = field_for(600.0);
  const FieldTerms f = field_terms(nh, field);
  double previous_ratio = INFINITY;
  for (int deg = 0; deg <= 90; deg += 15) {
    SCOPED_TRACE(::testing::Message() << "theta " << deg);
    const double th = deg * M_PI / 180, c = std::cos(th), s = std::sin(th);
    const double a1 = 0.25 * (3 * c * c - 1) * (3 * c * c - 1), a2 = 3 * s * s * c * c,
                 a3 = 0.75 * s * s * s * s;
    const auto j = [&](double w) {
      const auto l = [&](double t) { return t / (1 + w * w * t * t); };
      return 0.4 * (a1 * l(t1) + a2 * l(t2) + a3 * l(t3));
    };
    const Rates want = textbook(field, j);
    // The bond in the body frame, at azimuth 40 degrees, then turned with the body.
    const std::array<Real, 3> u = turn.apply(
        unit(s * std::cos(0.7), s * std::sin(0.7), c));
    const DipoleRelaxation r = relax_dipole(a, f, u);
    expect_rates(r, want, 1e-4);
    EXPECT_NEAR(r.t1_t2, want.t1 / want.t2, 1e-4 * want.t1 / want.t2);
    // Bonds along the long axis have the largest T1/T2; it falls with the angle.
    EXPECT_LT(r.t1_t2, previous_ratio);
    previous_ratio = r.t1_t2;
  }
}

TEST(Relaxation, RigidRotationLeavesEveryResultUnchanged) {
  const Mat3 drr{1.3e7f, 0.2e7f, -0.1e7f, 0.2e7f, 2.1e7f, 0.3e7f, -0.1e7f, 0.3e7f, 3.2e7f};
  const std::array<Real, 3> bonds[] = {unit(1, 0, 0), unit(0.2, -0.7, 0.4), unit(-1, 1, 1),
                                       unit(0.05, 0.1, 1)};
  const RotationalAnalysis a = analyse_rotational_diffusion(drr);
  struct Turn { const char* name; Rotation r; };
  const Turn turns[] = {{"about x", Rotation::about(1.1, 1, 0, 0)},
                        {"tilted", Rotation::about(2.5, 0.3, -0.8, 0.52)},
                        {"half turn", Rotation::about(M_PI, 0, 1, 1)}};
  for (double mhz : {500.0, 800.0}) {
    const FieldTerms f = field_terms(nh, field_for(mhz));
    for (const Turn& t : turns) {
      const RotationalAnalysis b = analyse_rotational_diffusion(t.r.apply(drr));
      for (const auto& u : bonds) {
        SCOPED_TRACE(::testing::Message() << mhz << " MHz, " << t.name << ", bond " << u[0]);
        const DipoleRelaxation r0 = relax_dipole(a, f, u);
        const DipoleRelaxation r1 = relax_dipole(b, f, t.r.apply(u));
        expect_rates(r1, {r0.t1, r0.t2, r0.noe}, 1e-4);
      }
    }
  }
}

TEST(Relaxation, BondAlongFirstPrincipalAxis) {
  const std::array<Real, 3> d{1e7f, 2e7f, 4e7f};
  const std::array<double, 5> a = amplitudes({1.0, 0.0, 0.0}, d);
  EXPECT_EQ(a[1], 0.0);
  EXPECT_EQ(a[2], 0.0);
  EXPECT_EQ(a[3], 0.0);
  EXPECT_NEAR(a[0] + a[4], 1.0, 1e-12);
}

TEST(Relaxation, SignOfGammaEntersOnlyTheNoe) {
  const RotationalAnalysis a = analyse_rotational_diffusion(diagonal(1.5e7f, 2e7f, 3e7f));
  NmrConstants positive = nh;
  positive.gamma_x = -nh.gamma_x;
  const auto u = unit(0.3, 0.4, 0.5);
  const DipoleRelaxation n = relax_dipole(a, field_terms(nh, 14.1), u);
  const DipoleRelaxation p = relax_dipole(a, field_terms(positive, 14.1), u);
  EXPECT_DOUBLE_EQ(n.t1, p.t1);
  EXPECT_DOUBLE_EQ(n.t2, p.t2);
  EXPECT_NEAR(n.noe - 1.0, -(p.noe - 1.0), 1e-12);
  EXPECT_LT(n.noe, 1.0);  // 15N: negative gamma, NOE below 1
}

}  // namespace
}  // namespace mortavel::nmr
