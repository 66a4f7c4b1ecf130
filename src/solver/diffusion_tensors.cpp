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

namespace {

// Column-major product, c(k,l) = sum over m of a(k,m) b(m,l), accumulated in Accum.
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

}  // namespace

void refer_to_centre_of_diffusion(const Mat3d& dtt_o, const Mat3d& drt_o, const Mat3d& drr,
            HydroResult& result, SolverNotes& notes) {
  // qq is trace(Drr) I − Drr: the off-diagonals are −Drr and the diagonal is the sum of the other
  // two diagonal terms.
  const Accum trace = drr[idx3(0, 0)] + drr[idx3(1, 1)] + drr[idx3(2, 2)];
  Mat3d qq{};
  for (int e = 0; e < 9; ++e) qq[e] = -drr[e];
  for (int k = 0; k < 3; ++k) qq[idx3(k, k)] = trace - drr[idx3(k, k)];
  // If the inversion fails, a note is recorded but the computation continues with whatever qq then
  // holds.
  if (invert_small_matrix(qq.data(), 3, 3) != 0)
    notes.push_back(MatrixTrouble::CentreOfDiffusionSingular);

  // The antisymmetric part of Drt about the origin, written as a vector.
  const Accum w[3] = {drt_o[idx3(1, 2)] - drt_o[idx3(2, 1)],
                      drt_o[idx3(2, 0)] - drt_o[idx3(0, 2)],
                      drt_o[idx3(0, 1)] - drt_o[idx3(1, 0)]};
  Accum rd[3];
  // r_D = (tr(Drr) I − Drr)^-1 w.
  for (int k = 0; k < 3; ++k)
    rd[k] = qq[idx3(k, 0)] * w[0] + qq[idx3(k, 1)] * w[1] + qq[idx3(k, 2)] * w[2];
  for (int k = 0; k < 3; ++k) result.centre_of_diffusion[k] = static_cast<Real>(rd[k]);

  // Cross-product matrix of r_D, by columns.
  const Mat3d u = {0, rd[2], -rd[1], -rd[2], 0, rd[0], rd[1], -rd[0], 0};
  const Mat3d drr_u = mul(drr, u);
  const Mat3d drt_ot_u = mul(transpose(drt_o), u);
  const Mat3d u_drt_o = mul(u, drt_o);
  const Mat3d u_drr_u = mul(u, drr_u);
  Mat3d drt_d{}, dtt_d{};
  for (int e = 0; e < 9; ++e) {
    // The coupling block gains Drr U. Dtt gains both coupling terms and the rotational term −U Drr
    // U.
    drt_d[e] = drt_o[e] + drr_u[e];
    dtt_d[e] = dtt_o[e] + drt_ot_u[e] - u_drt_o[e] - u_drr_u[e];
  }
  // Dt is the mean diagonal of Dtt about the centre of diffusion; the friction is its reciprocal.
  const Accum dt = (dtt_d[idx3(0, 0)] + dtt_d[idx3(1, 1)] + dtt_d[idx3(2, 2)]) / 3.0;
  result.dtt = to_real(dtt_d);
  result.drt = to_real(drt_d);
  result.dt = static_cast<Real>(dt);
  result.translational_friction = static_cast<Real>(1.0 / dt);

}

namespace {

// ROTREL and its double-sum variant differ in the test for near-repeated
// roots.
int relaxation_times_with(HydroResult& result, bool small_p_repeats) {
  // Only the upper triangle of drr is read, so its lower triangle is never consulted.
  const Mat3& d = result.drr;
  const Accum d11 = d[idx3(0, 0)], d22 = d[idx3(1, 1)], d33 = d[idx3(2, 2)];
  const Accum d12 = d[idx3(0, 1)], d13 = d[idx3(0, 2)], d23 = d[idx3(1, 2)];
  // Dr is stored before any root test, so the early return of 1 still leaves it updated.
  const Accum dr = (d11 + d22 + d33) / 3.0;
  result.dr = static_cast<Real>(dr);

  // Characteristic polynomial l^3 + a l^2 + b l + c, reduced to y^3 + p y + q.
  const Accum a = -3.0 * dr;
  // b is the sum of the principal 2x2 minors and c is minus the determinant.
  const Accum b = d11 * d22 + d11 * d33 + d22 * d33 - (d12 * d12 + d13 * d13 + d23 * d23);
  const Accum c = -(d11 * d22 * d33 + 2.0 * d12 * d13 * d23 - d11 * d23 * d23 -
                    d22 * d13 * d13 - d33 * d12 * d12);
  // The substitution l = y − a/3 removes the squared term.
  const Accum p = (3.0 * b - a * a) / 3.0;
  const Accum q = (27.0 * c + 2.0 * a * a * a - 9.0 * a * b) / 27.0;
  const Accum p3 = p * p * p / 27.0;
  const Accum delta = q * q * 0.25 + p3;

  Accum lam[3];
  // For Drr = I: dr = 1, a = −3, b = 3, c = −1, so p = q = delta = p3 = 0. The first test (0 < 0)
  // fails, and only the |p| test catches the triple root, giving lam = 1, 1, 1.
  if (std::abs(delta) < 0.001 * std::abs(p3) ||
      (small_p_repeats && std::abs(p) < 0.001 * a * a)) {
    // Two (or three) equal roots.
    Accum y = std::cbrt(std::abs(q) / 2.0);
    // This makes y = cbrt(−q/2), the double root of y^3 + p y + q when delta is 0.
    if (q > 0) y = -y;
    lam[0] = 2.0 * y - a / 3.0;
    lam[1] = -y - a / 3.0;
    lam[2] = lam[1];
  } else if (delta > 0) {
    // A positive discriminant means one real root and two complex roots.
    return 1;
  } else {
    const Accum m = 2.0 * std::sqrt(-p / 3.0);
    // Clamping keeps rounding from pushing the argument of acos past ±1.
    const Accum cosine = std::clamp(-q / (2.0 * std::sqrt(-p3)), -1.0, 1.0);
    const Accum phi = std::acos(cosine);
    constexpr Accum two_pi_3 = 2.0943951023931953;  // 2 pi / 3
    lam[0] = m * std::cos(phi / 3.0) - a / 3.0;
    lam[1] = m * std::cos(phi / 3.0 + two_pi_3) - a / 3.0;
    lam[2] = m * std::cos(phi / 3.0 + 2.0 * two_pi_3) - a / 3.0;
  }
  // The max with 0 absorbs small negative values from rounding when the roots are close.
  const Accum anisotropy = std::sqrt(std::max(0.0, lam[0] * lam[0] + lam[1] * lam[1] + lam[2] * lam[2] -
                                                lam[0] * lam[1] - lam[0] * lam[2] - lam[1] * lam[2]));
  // Three compare-and-swap steps sort the roots ascending: 1, 2, 0 becomes 0, 2, 1 and then 0, 1,
  // 2.
  for (int i = 1; i < 3; ++i)
    for (int j = 0; j < i; ++j)
      if (lam[i] < lam[j]) std::swap(lam[i], lam[j]);
  // In the isotropic case above, all five constants are 6 and every time is 1/6.
  const Accum k[5] = {6.0 * dr - 2.0 * anisotropy, 3.0 * (dr + lam[0]), 3.0 * (dr + lam[1]),
                      3.0 * (dr + lam[2]), 6.0 * dr + 2.0 * anisotropy};
  for (int i = 0; i < 3; ++i) result.eigenvalues[i] = static_cast<Real>(lam[i]);
  result.anisotropy = static_cast<Real>(anisotropy);
  for (int i = 0; i < 5; ++i) {
    result.relaxation_constants[i] = static_cast<Real>(k[i]);
    result.relaxation_times[i] = static_cast<Real>(1.0 / k[i]);
  }

  return 0;
}

}  // namespace

int relaxation_times(HydroResult& result) { return relaxation_times_with(result, true); }

int relaxation_times_double_sum(HydroResult& result) { return relaxation_times_with(result, false); }

}  // namespace mortavel
