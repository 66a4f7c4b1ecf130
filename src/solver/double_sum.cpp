// The double-sum approximations: bead sums, the pair sums (threaded), the
// first-order rotational diffusion tensor and the two viscosity formulas.
#include "solver/double_sum.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <thread>
#include <vector>

#include "core/constants.hpp"
#include "records/run_stop.hpp"
#include "solver/spin.hpp"

namespace mortavel {

using records::To;

namespace {

// The bead data of the pair loop, in double and about the reference centre,
// so that the inner loop reads contiguous arrays and vectorises.
struct Shifted {
  std::vector<Accum> x, y, z, a, w2;  // centres, radii, squared distances to the centre
};

Shifted shifted(const BeadModel& beads, const std::array<Accum, 3>& c) {
  const std::size_t n = static_cast<std::size_t>(beads.size());
  Shifted s;
  s.x.resize(n); s.y.resize(n); s.z.resize(n); s.a.resize(n); s.w2.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    s.x[i] = Accum{beads.x[i]} - c[0];
    s.y[i] = Accum{beads.y[i]} - c[1];
    s.z[i] = Accum{beads.z[i]} - c[2];
    s.a[i] = beads.r[i];
    s.w2[i] = s.x[i] * s.x[i] + s.y[i] * s.y[i] + s.z[i] * s.z[i];
  }
  return s;
}

// Sums of one thread, merged at the end.
struct Partial {
  Accum sk = 0, sb = 0, v1 = 0, v2 = 0;
  Mat3d t{};
  Accum coincident = 0;
};

// The pairs (i, j > i) of the rows i = first, first + stride, ...: rows of
// decreasing length dealt in turn, so the threads get equal work. A second
// version for processors with AVX2 and FMA (chosen at load time) takes four
// pairs per instruction instead of two.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("arch=haswell", "default")))
#endif
Partial pair_rows(const Shifted& s, std::size_t first, std::size_t stride) {
  Partial p;
  const std::size_t n = s.a.size();
  const Accum* xs = s.x.data();
  const Accum* ys = s.y.data();
  const Accum* zs = s.z.data();
  const Accum* as = s.a.data();
  const Accum* ws = s.w2.data();
  for (std::size_t i = first; i < n; i += stride) {
    const Accum xi = xs[i], yi = ys[i], zi = zs[i], ai = as[i], wi2 = ws[i];
    Accum sk = 0, sb = 0, v1 = 0, v2 = 0;
    Accum gx = 0, gy = 0, gz = 0, gp = 0;
    Accum hxx = 0, hyy = 0, hzz = 0, hxy = 0, hxz = 0, hyz = 0;
    Accum zero = 0;
    // T(k,l) -= f [c1 (ri_k rj_l + ri_l rj_k - 2 d_kl P) - c2 w_k w_l / d^2]:
    // the terms in ri factor out of the row, leaving sums over j of g rj
    // (g = f c1), of g P and of h w w^T (h = f c2 / d^2).
#if !defined(__clang__)  // a hint to GCC's vectoriser; clang finds its own way
#pragma GCC ivdep
#endif
    for (std::size_t j = i + 1; j < n; ++j) {
      const Accum xj = xs[j], yj = ys[j], zj = zs[j], aj = as[j];
      const Accum dx = xj - xi, dy = yj - yi, dz = zj - zi;
      const Accum d2 = dx * dx + dy * dy + dz * dz;
      zero += d2 == 0 ? 1.0 : 0.0;
      const Accum inv_d2 = 1.0 / d2;
      const Accum inv_d = std::sqrt(inv_d2);
      const Accum aa = ai * aj;
      const Accum sij = aa * inv_d;
      sk += sij;
      sb += sij * aa;
      const Accum sigma = (ai * ai + aj * aj) * inv_d2;
      const Accum f = 0.75 * sij;
      const Accum g = f * (sigma / 3.0 + 1.0);
      const Accum h = f * 2.0 * (1.0 - sigma) * inv_d2;
      const Accum dot = xi * xj + yi * yj + zi * zj;
      gx += g * xj;
      gy += g * yj;
      gz += g * zj;
      gp += g * dot;
      const Accum wx = yi * zj - zi * yj, wy = zi * xj - xi * zj, wz = xi * yj - yi * xj;
      hxx += h * wx * wx;
      hyy += h * wy * wy;
      hzz += h * wz * wz;
      hxy += h * wx * wy;
      hxz += h * wx * wz;
      hyz += h * wy * wz;
      const Accum wj2 = ws[j];
      v1 += sij * dot;
      v2 += (4.0 * dot * (wi2 + wj2) - wi2 * wj2 - 7.0 * dot * dot) * sij * inv_d2 * 0.1;
    }
    p.sk += sk;
    p.sb += sb;
    p.v1 += v1;
    p.v2 += v2;
    p.coincident += zero;
    const Accum ri[3] = {xi, yi, zi};
    const Accum g3[3] = {gx, gy, gz};
    const Accum hm[9] = {hxx, hxy, hxz, hxy, hyy, hyz, hxz, hyz, hzz};
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < 3; ++k)
        p.t[idx3(k, l)] += -(ri[k] * g3[l] + ri[l] * g3[k]) + (k == l ? 2.0 * gp : 0.0) +
                           hm[idx3(k, l)];
  }
  return p;
}

[[noreturn]] void stop_coincident(const BeadModel& beads) {
  const int n = beads.size();
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (beads.x[i] == beads.x[j] && beads.y[i] == beads.y[j] && beads.z[i] == beads.z[j])
        throw RunStop(To::Console | To::Log,
                      "(/,' *** ERROR: beads',I6,' and',I6,' are at the same position:',/,"
                      "' their hydrodynamic interaction is undefined; correct the bead model')",
                      {i + 1, j + 1});
  throw RunStop(To::Console | To::Log,
                "(/,' *** ERROR: two beads are at the same position:',/,"
                "' their hydrodynamic interaction is undefined; correct the bead model')");
}

Mat3d product(const Mat3d& a, const Mat3d& b) {
  Mat3d c{};
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k)
      for (int m = 0; m < 3; ++m) c[idx3(k, l)] += a[idx3(k, m)] * b[idx3(m, l)];
  return c;
}

// A rotational friction whose smallest principal value vanishes beside the
// largest: beads on one line through the centre, without the volume term.
// Rounding of single-precision centres leaves a ratio near 1e-14; the volume
// term of a 20,000-bead rod keeps it above 1e-9.
bool singular_rotation(const Mat3d& f0) {
  const Accum tr = f0[0] + f0[4] + f0[8];
  if (!(tr > 0)) return true;
  const Accum det = f0[0] * (f0[4] * f0[8] - f0[7] * f0[5]) -
                    f0[3] * (f0[1] * f0[8] - f0[7] * f0[2]) +
                    f0[6] * (f0[1] * f0[5] - f0[4] * f0[2]);
  return det <= 1e-12 * tr * tr * tr / 27.0;
}

}  // namespace

PairSums pair_sums(const BeadModel& beads, const std::array<Accum, 3>& centre, int threads) {
  const Shifted s = shifted(beads, centre);
  const std::size_t n = s.a.size();
  std::size_t t = threads > 0 ? static_cast<std::size_t>(threads)
                              : std::max(1u, std::thread::hardware_concurrency());
  // Small models are not worth a thread.
  if (n < 512) t = 1;
  std::vector<Partial> parts(t);
  std::vector<std::thread> pool;
  for (std::size_t k = 1; k < t; ++k)
    pool.emplace_back([&, k] { parts[k] = pair_rows(s, k, t); });
  parts[0] = pair_rows(s, 0, t);
  for (auto& th : pool) th.join();
  PairSums r;
  Accum coincident = 0;
  for (const Partial& p : parts) {
    r.sk += p.sk;
    r.sb += p.sb;
    r.v1 += p.v1;
    r.v2 += p.v2;
    for (int e = 0; e < 9; ++e) r.t[e] += p.t[e];
    coincident += p.coincident;
  }
  if (coincident > 0) stop_coincident(beads);
  return r;
}

void double_sums(const SolverFlags& flags, const BeadModel& beads, HydroResult& result,
                 SolverNotes& notes) {
  const int n = beads.size();
  Accum s1 = 0, s2 = 0, s3 = 0;
  std::array<Accum, 3> cm{}, hc{};
  for (int i = 0; i < n; ++i) {
    const Accum a = beads.r[i];
    const Accum a3 = a * a * a;
    s1 += a;
    s2 += a * a;
    s3 += a3;
    const Accum p[3] = {beads.x[i], beads.y[i], beads.z[i]};
    for (int k = 0; k < 3; ++k) {
      cm[k] += a3 * p[k];
      hc[k] += a * p[k];
    }
  }
  for (int k = 0; k < 3; ++k) {
    cm[k] /= s3;
    hc[k] /= s1;
    result.centre_of_mass[k] = static_cast<Real>(cm[k]);
    result.centre_of_diffusion[k] = static_cast<Real>(hc[k]);
  }
  const Accum volume = s3 * 4.0 * constants::pi_volume / 3.0;
  Accum q = 0;
  for (int i = 0; i < n; ++i) {
    const Accum a = beads.r[i];
    const Accum dx = beads.x[i] - cm[0], dy = beads.y[i] - cm[1], dz = beads.z[i] - cm[2];
    q += a * a * a * (dx * dx + dy * dy + dz * dz + (flags.ivolg != 0 ? 0.6 * a * a : 0.0));
  }
  result.volume = static_cast<Real>(volume);
  result.rg = static_cast<Real>(std::sqrt(q / s3));

  // Bead sums about the approximate hydrodynamic centre.
  Accum ix = 0, iy = 0, iz = 0;
  Mat3d f0{};
  for (int i = 0; i < n; ++i) {
    const Accum a = beads.r[i];
    const Accum x = beads.x[i] - hc[0], y = beads.y[i] - hc[1], z = beads.z[i] - hc[2];
    ix += a * x * x;
    iy += a * y * y;
    iz += a * z * z;
    f0[idx3(0, 1)] -= a * x * y;
    f0[idx3(0, 2)] -= a * x * z;
    f0[idx3(1, 2)] -= a * y * z;
  }
  const PairSums ps = pair_sums(beads, hc);

  const Accum dt = (2.0 * ps.sk / s1 + 1.0) / s1;
  const Accum bloomfield = (2.0 * ps.sb + s3) / (s2 * s2);
  result.dt = static_cast<Real>(dt);
  result.translational_friction = static_cast<Real>(bloomfield);
  // Dtt and Drt about the centre of diffusion need the full solution: the
  // double sums leave them undefined rather than keep another call's.
  result.tensors_computed = false;
  result.dtt = {};
  result.drt = {};
  result.viscosity_computed = true;
  result.converged = true;

  const Accum c = flags.ivolr != 0 ? volume / constants::pi_volume : 0.0;
  f0[idx3(0, 0)] = c + iy + iz;
  f0[idx3(1, 1)] = c + ix + iz;
  f0[idx3(2, 2)] = c + ix + iy;
  f0[idx3(1, 0)] = f0[idx3(0, 1)];
  f0[idx3(2, 0)] = f0[idx3(0, 2)];
  f0[idx3(2, 1)] = f0[idx3(1, 2)];
  result.rotation_defined = !singular_rotation(f0);
  if (result.rotation_defined) {
    Mat3d inv = f0;
    invert_small_matrix(inv.data(), 3, 3);
    const Mat3d corr = product(product(inv, ps.t), inv);
    for (int e = 0; e < 9; ++e) result.drr[e] = static_cast<Real>(inv[e] + corr[e]);
  } else {
    result.drr = {};
  }
  if (result.rotation_defined) {
    if (double_sum_relaxation_times(result) == 1)
      notes.push_back(MatrixTrouble::RotationNotDiagonalised);
  } else {
    // Beads on one line have no first-order rotational friction about that
    // line: nothing rotational is reported for the model.
    result.dr = 0;
    result.anisotropy = 0;
    result.eigenvalues = {};
    result.relaxation_constants = {};
    result.relaxation_times = {};
  }

  const Accum i0 = ix + iy + iz;
  const Accum big_a = constants::pi_volume * i0 * i0;
  const Accum e = flags.ivolv != 0 ? 2.5 * volume : 0.0;
  // A model with I0 = 0 (one bead) has no pair term: only the volume term
  // (Einstein's 2.5 V) stands, instead of 0/0.
  const Accum tsuda = (i0 > 0 ? big_a / (1.5 * ps.v1 + i0 + 1.5 * ps.v2) : 0.0) + e;
  const Accum rotskel = (i0 > 0 ? big_a / (2.0 * ps.v1 + i0) : 0.0) + e;
  result.intrinsic_viscosity = static_cast<Real>(tsuda);
  result.viscosity_centre[0] = static_cast<Real>(rotskel);
  const Accum beta = std::cbrt(tsuda * constants::avogadro / 100.0) * dt /
                     constants::six_pi_viscosity;
  result.scheraga_mandelkern = static_cast<Real>(beta);
}

int double_sum_relaxation_times(HydroResult& result) {
  Mat3& d = result.drr;
  const Real d11 = d[idx3(0, 0)], d22 = d[idx3(1, 1)], d33 = d[idx3(2, 2)];
  // Split only a nearly isotropic diagonal, where the closed-form roots
  // would coincide; an ordinary anisotropic tensor is left as it is.
  if (std::abs((d11 - d22) / d22) < 0.005f && std::abs((d33 - d22) / d22) < 0.001f) {
    d[idx3(0, 0)] = d11 * 0.99f;
    d[idx3(2, 2)] = d33 * 1.01f;
  }
  return relaxation_times_double_sum(result);
}

void solve_by_double_sums(const SolverFlags& flags, const BeadModel& beads, HydroResult& result,
            SolverNotes& notes) {
  double_sums(flags, beads, result, notes);
  DoubleSumsSolved solved;
  solved.uncorrected = reduced_values(result);
  const Real ft = flags.factort, fr = flags.factorr, fv = flags.factorv;
  result.dt /= ft;
  result.translational_friction /= ft;
  for (Real& v : result.drr) v /= fr;
  result.dr /= fr;
  result.anisotropy /= fr;
  for (Real& v : result.eigenvalues) v /= fr;
  for (Real& v : result.relaxation_times) v *= fr;
  result.intrinsic_viscosity *= fv;
  solved.factort = ft;
  solved.factorr = fr;
  solved.factorv = fv;
  solved.corrected = reduced_values(result);
  notes.push_back(solved);
}

}  // namespace mortavel
