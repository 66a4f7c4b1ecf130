// Centre of diffusion, tensors referred to it, and the closed-form
// eigenvalues of the rotational diffusion tensor with the relaxation times.
#include "solver/diffusion_tensors.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "solver/spin.hpp"

namespace mortavel {

using records::To;

namespace {

Mat3d mul(const Mat3d& a, const Mat3d& b) {
  Mat3d c{};
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) {
      Accum s = 0;
      for (int m = 0; m < 3; ++m) s += a[idx3(k, m)] * b[idx3(m, l)];
      c[idx3(k, l)] = s;
    }
  return c;
}

Mat3d transpose(const Mat3d& a) {
  Mat3d t{};
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) t[idx3(k, l)] = a[idx3(l, k)];
  return t;
}

Mat3 to_real(const Mat3d& a) {
  Mat3 m{};
  for (int e = 0; e < 9; ++e) m[e] = static_cast<Real>(a[e]);
  return m;
}

// A tensor under its title layout, as three lines, line k holding column k.
void print_tensor(records::Outputs& out, std::string_view title_layout, const Mat3& m) {
  records::emit(out, To::Console, title_layout);
  std::vector<records::Value> v(m.begin(), m.end());
  records::emit(out, To::Console, "(3(4X,F12.6))", v);
}

}  // namespace

void resdif(int print_flag, const Mat3d& dtt_o, const Mat3d& drt_o, const Mat3d& drr,
            HydroResult& result, records::Outputs& out) {
  const Accum trace = drr[idx3(0, 0)] + drr[idx3(1, 1)] + drr[idx3(2, 2)];
  Mat3d qq{};
  for (int e = 0; e < 9; ++e) qq[e] = -drr[e];
  for (int k = 0; k < 3; ++k) qq[idx3(k, k)] = trace - drr[idx3(k, k)];
  if (spin(qq.data(), 3, 3) != 0)
    records::emit(out, To::Console, "(' ********** QQ IS SINGULAR. 2ND CALL IN RESDIF')");

  const Accum w[3] = {drt_o[idx3(1, 2)] - drt_o[idx3(2, 1)],
                      drt_o[idx3(2, 0)] - drt_o[idx3(0, 2)],
                      drt_o[idx3(0, 1)] - drt_o[idx3(1, 0)]};
  Accum rd[3];
  for (int k = 0; k < 3; ++k)
    rd[k] = qq[idx3(k, 0)] * w[0] + qq[idx3(k, 1)] * w[1] + qq[idx3(k, 2)] * w[2];
  for (int k = 0; k < 3; ++k) result.centre_of_diffusion[k] = static_cast<Real>(rd[k]);
  if (print_flag != 0)
    records::emit(out, To::Console, "(/,' CENTER OF DIFFUSION,',3X,3F10.4)",
                  {result.centre_of_diffusion[0], result.centre_of_diffusion[1],
                   result.centre_of_diffusion[2]});

  // Cross-product matrix of r_D, by columns.
  const Mat3d u = {0, rd[2], -rd[1], -rd[2], 0, rd[0], rd[1], -rd[0], 0};
  const Mat3d drr_u = mul(drr, u);
  const Mat3d drt_ot_u = mul(transpose(drt_o), u);
  const Mat3d u_drt_o = mul(u, drt_o);
  const Mat3d u_drr_u = mul(u, drr_u);
  Mat3d drt_d{}, dtt_d{};
  for (int e = 0; e < 9; ++e) {
    drt_d[e] = drt_o[e] + drr_u[e];
    dtt_d[e] = dtt_o[e] + drt_ot_u[e] - u_drt_o[e] - u_drr_u[e];
  }
  const Accum dt = (dtt_d[idx3(0, 0)] + dtt_d[idx3(1, 1)] + dtt_d[idx3(2, 2)]) / 3.0;
  result.dtt = to_real(dtt_d);
  result.drt = to_real(drt_d);
  result.dt = static_cast<Real>(dt);
  result.translational_friction = static_cast<Real>(1.0 / dt);

  if (print_flag != 0) {
    print_tensor(out, "(/,' TRANSLATIONAL DIFFUSION TENSOR')", result.dtt);
    records::emit(out, To::Console,
                  "(/,' TRANSLATIONAL DIFFUSION COEFF.=',F9.4,/,"
                  "' TRANSLATIONAL FRICTION  COEFF.=',F9.4)",
                  {result.dt, result.translational_friction});
    print_tensor(out, "(/,' ROTATIONAL DIFFUSION TENSOR')", result.drr);
    print_tensor(out, "(/,' COUPLING TENSOR (DIFFUSION)')", result.drt);
  }
}

namespace {

// ROTREL and its double-sum variant differ in the test for near-repeated
// roots and in one heading of the printout.
int relaxation_times_with(int print_flag, HydroResult& result, records::Outputs& out,
                          bool small_p_repeats, const char* constants_heading) {
  const Mat3& d = result.drr;
  const Accum d11 = d[idx3(0, 0)], d22 = d[idx3(1, 1)], d33 = d[idx3(2, 2)];
  const Accum d12 = d[idx3(0, 1)], d13 = d[idx3(0, 2)], d23 = d[idx3(1, 2)];
  const Accum dr = (d11 + d22 + d33) / 3.0;
  result.dr = static_cast<Real>(dr);

  // Characteristic polynomial l^3 + a l^2 + b l + c, reduced to y^3 + p y + q.
  const Accum a = -3.0 * dr;
  const Accum b = d11 * d22 + d11 * d33 + d22 * d33 - (d12 * d12 + d13 * d13 + d23 * d23);
  const Accum c = -(d11 * d22 * d33 + 2.0 * d12 * d13 * d23 - d11 * d23 * d23 -
                    d22 * d13 * d13 - d33 * d12 * d12);
  const Accum p = (3.0 * b - a * a) / 3.0;
  const Accum q = (27.0 * c + 2.0 * a * a * a - 9.0 * a * b) / 27.0;
  const Accum p3 = p * p * p / 27.0;
  const Accum delta = q * q * 0.25 + p3;

  Accum lam[3];
  if (std::abs(delta) < 0.001 * std::abs(p3) ||
      (small_p_repeats && std::abs(p) < 0.001 * a * a)) {
    // Two (or three) equal roots.
    Accum y = std::cbrt(std::abs(q) / 2.0);
    if (q > 0) y = -y;
    lam[0] = 2.0 * y - a / 3.0;
    lam[1] = -y - a / 3.0;
    lam[2] = lam[1];
  } else if (delta > 0) {
    return 1;
  } else {
    const Accum m = 2.0 * std::sqrt(-p / 3.0);
    const Accum cosine = std::clamp(-q / (2.0 * std::sqrt(-p3)), -1.0, 1.0);
    const Accum phi = std::acos(cosine);
    constexpr Accum two_pi_3 = 2.0943951023931953;  // 2 pi / 3
    lam[0] = m * std::cos(phi / 3.0) - a / 3.0;
    lam[1] = m * std::cos(phi / 3.0 + two_pi_3) - a / 3.0;
    lam[2] = m * std::cos(phi / 3.0 + 2.0 * two_pi_3) - a / 3.0;
  }
  const Accum anisotropy = std::sqrt(std::max(0.0, lam[0] * lam[0] + lam[1] * lam[1] + lam[2] * lam[2] -
                                                lam[0] * lam[1] - lam[0] * lam[2] - lam[1] * lam[2]));
  for (int i = 1; i < 3; ++i)
    for (int j = 0; j < i; ++j)
      if (lam[i] < lam[j]) std::swap(lam[i], lam[j]);
  const Accum k[5] = {6.0 * dr - 2.0 * anisotropy, 3.0 * (dr + lam[0]), 3.0 * (dr + lam[1]),
                      3.0 * (dr + lam[2]), 6.0 * dr + 2.0 * anisotropy};
  for (int i = 0; i < 3; ++i) result.eigenvalues[i] = static_cast<Real>(lam[i]);
  result.anisotropy = static_cast<Real>(anisotropy);
  for (int i = 0; i < 5; ++i) {
    result.relaxation_constants[i] = static_cast<Real>(k[i]);
    result.tim[i] = static_cast<Real>(1.0 / k[i]);
  }

  if (print_flag != 0) {
    records::emit(out, To::Console,
                  "(/,' EIGENVALUES OF THE ROTATIONAL DIFFUSION TENSOR',/,3F10.5)",
                  {result.eigenvalues[0], result.eigenvalues[1], result.eigenvalues[2]});
    records::emit(out, To::Console,
                  "(/,' TRACE OF ROT.DIF.TEN.=',F10.5,/,' ANISOTROPY OF ROT.DIF.TEN.=',F10.5)",
                  {result.dr, result.anisotropy});
    records::emit(out, To::Console, constants_heading, {1, 2, 3, 4, 5});
    records::emit(out, To::Console,
                  "(18X,'   6D-2DEL      3D+3D1      3D+3D2      3D+3D3     6D+2DEL')");
    const auto& rc = result.relaxation_constants;
    records::emit(out, To::Console, "(' ROTATIONAL CONST',5(2X,F10.5))",
                  {rc[0], rc[1], rc[2], rc[3], rc[4]});
    const auto& t = result.tim;
    records::emit(out, To::Console, "(' RELAXATION TIMES',5(2X,F10.5))",
                  {t[0], t[1], t[2], t[3], t[4]});
  }
  return 0;
}

}  // namespace

int relaxation_times(int print_flag, HydroResult& result, records::Outputs& out) {
  return relaxation_times_with(print_flag, result, out, true,
                               "(/,' RELAXATION CONSTANSTS ',/,' INDEX',11X,5(6X,I2,4X))");
}

int relaxation_times_double_sum(int print_flag, HydroResult& result, records::Outputs& out) {
  return relaxation_times_with(print_flag, result, out, false,
                               "(/,' RELAXATION CONSTANSTS',/,' INDEX',11X,5(6X,I2,4X))");
}

}  // namespace mortavel
