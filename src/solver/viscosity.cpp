// Intrinsic viscosity of a rigid bead model, from the friction supermatrix
// or from the friction sums of the probe vectors. The viscosity centre solves
// the normal equations that make the expression of the second pass
// stationary under a shift of the origin.
#include "solver/viscosity.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "core/constants.hpp"
#include "solver/diffusion_tensors.hpp"
#include "solver/spin.hpp"

namespace mortavel {

namespace {

// First-pass terms of the ordered pair (i, j) with block c = C_ij.
void add_centre_terms(const Mat3& c, const Accum* xi, const Accum* xj, Mat3d& s,
                      std::array<Accum, 3>& w) {
  for (int e = 0; e < 9; ++e) s[e] += c[e];
  for (int k = 0; k < 3; ++k) {
    const Accum sk = xi[k] + xj[k];
    Accum wk = 4.0 * c[idx3(k, k)] * sk;
    for (int l = 0; l < 3; ++l) {
      if (l == k) continue;
      wk += 3.0 * c[idx3(l, l)] * sk + (3.0 * c[idx3(l, k)] - 2.0 * c[idx3(k, l)]) * xj[l] +
            (3.0 * c[idx3(k, l)] - 2.0 * c[idx3(l, k)]) * xi[l];
    }
    w[k] += wk;
  }
}

// The viscosity centre from the first-pass sums S and w: the normal
// equations COEF r_V = w. Stored in the results record and returned in double.
std::array<Accum, 3> viscosity_centre(const Mat3d& s, const std::array<Accum, 3>& w,
                                      HydroResult& result, SolverNotes& notes) {
  Mat3d coef{};
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; l < 3; ++l) {
      if (k == l) continue;
      coef[idx3(k, l)] = s[idx3(k, l)] + s[idx3(l, k)];
    }
    const Accum others = s[idx3(0, 0)] + s[idx3(1, 1)] + s[idx3(2, 2)] - s[idx3(k, k)];
    coef[idx3(k, k)] = 8.0 * s[idx3(k, k)] + 6.0 * others;
  }
  if (invert_small_matrix(coef.data(), 3, 3) != 0)
    notes.push_back(MatrixTrouble::ViscosityCentreSingular);
  std::array<Accum, 3> rv{};
  for (int k = 0; k < 3; ++k)
    rv[k] = coef[idx3(k, 0)] * w[0] + coef[idx3(k, 1)] * w[1] + coef[idx3(k, 2)] * w[2];
  for (int k = 0; k < 3; ++k) result.viscosity_centre[k] = static_cast<Real>(rv[k]);
  return rv;
}

// VIS, its volume correction and the Scheraga-Mandelkern parameter from the
// four second-pass sums.
void viscosity_from_pair_sums(int ivolv, Accum a0, Accum a1, Accum a2, Accum a3,
                              HydroResult& result) {
  Accum vis = (a0 / 15.0 + a1 / 20.0 - a2 / 30.0 + a3 / 20.0) * constants::six_pi_viscosity;
  if (ivolv == 1) vis += 2.5 * Accum{result.volume};
  result.intrinsic_viscosity = static_cast<Real>(vis);

  const Accum beta = std::cbrt(vis * constants::avogadro / 100.0) * Accum{result.dt} /
                     constants::six_pi_viscosity;
  result.scheraga_mandelkern = static_cast<Real>(beta);
}

}  // namespace

void intrinsic_viscosity_of(int ivolv, const PackedSupermatrix& a, const BeadModel& beads,
            HydroResult& result, SolverNotes& notes) {
  const int n = beads.size();
  std::vector<Accum> pos(3 * static_cast<std::size_t>(n));  // x, y, z of bead i at 3i
  for (int i = 0; i < n; ++i) {
    pos[3 * i] = beads.x[i];
    pos[3 * i + 1] = beads.y[i];
    pos[3 * i + 2] = beads.z[i];
  }

  Mat3d s{};
  std::array<Accum, 3> w{};
  a.for_each_upper_block([&](int i, int j, const Mat3& c) {
    const Accum* xi = &pos[3 * i];
    const Accum* xj = &pos[3 * j];
    add_centre_terms(c, xi, xj, s, w);
    if (i != j) {
      const Mat3 ct = {c[0], c[3], c[6], c[1], c[4], c[7], c[2], c[5], c[8]};
      add_centre_terms(ct, xj, xi, s, w);
    }
  });

  const std::array<Accum, 3> rv = viscosity_centre(s, w, result, notes);

  // Second pass about the viscosity centre. Every term is symmetric in the
  // pair, so each stored block off the diagonal counts twice.
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < 3; ++k) pos[3 * i + k] -= rv[k];
  Accum a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  a.for_each_upper_block([&](int i, int j, const Mat3& c) {
    const Accum* xi = &pos[3 * i];
    const Accum* xj = &pos[3 * j];
    Accum b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    for (int k = 0; k < 3; ++k) {
      b0 += xi[k] * c[idx3(k, k)] * xj[k];
      for (int l = 0; l < 3; ++l) {
        if (l == k) continue;
        b1 += xi[k] * c[idx3(l, k)] * xj[l];
        b2 += xi[k] * c[idx3(k, l)] * xj[l];
        b3 += xi[k] * c[idx3(l, l)] * xj[k];
      }
    }
    const Accum times = i == j ? 1.0 : 2.0;
    a0 += times * b0;
    a1 += times * b1;
    a2 += times * b2;
    a3 += times * b3;
  });
  viscosity_from_pair_sums(ivolv, a0, a1, a2, a3, result);
}

void intrinsic_viscosity_of(int ivolv, const FrictionSums& sums, HydroResult& result,
            SolverNotes& notes) {
  // First pass: S(k, l) = sum_ij C_ij(k, l) = G(k, l), and with
  // P(c; a, b) = sum_ij x_ic C_ij(a, b) = G((c, a), b), which by symmetry is
  // also sum_ij C_ij(b, a) x_jc, the pair terms add up to
  // w_k = 8 P(k; k, k) + sum_{l != k} (6 P(k; l, l) + 6 P(l; k, l) - 4 P(l; l, k)).
  auto p = [&sums](int c, int a, int b) { return sums(flow_probe(c, a), b); };
  Mat3d s{};
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) s[idx3(k, l)] = sums(k, l);
  std::array<Accum, 3> w{};
  for (int k = 0; k < 3; ++k) {
    w[k] = 8.0 * p(k, k, k);
    for (int l = 0; l < 3; ++l) {
      if (l == k) continue;
      w[k] += 6.0 * p(k, l, l) + 6.0 * p(l, k, l) - 4.0 * p(l, l, k);
    }
  }
  const std::array<Accum, 3> rv = viscosity_centre(s, w, result, notes);

  // Second pass: with the flow probes about the viscosity centre,
  // M(c, a; d, b) = sum_ij y_ic C_ij(a, b) y_jd = G((c, a), (d, b)).
  const FrictionSums about_centre = moved_sums(sums, {0.0, 0.0, 0.0}, rv);
  auto m = [&about_centre](int c, int a, int d, int b) {
    return about_centre(flow_probe(c, a), flow_probe(d, b));
  };
  Accum a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  for (int k = 0; k < 3; ++k) {
    a0 += m(k, k, k, k);
    for (int l = 0; l < 3; ++l) {
      if (l == k) continue;
      a1 += m(k, l, l, k);  // y_ik C(l, k) y_jl
      a2 += m(k, k, l, l);  // y_ik C(k, l) y_jl
      a3 += m(k, l, k, l);  // y_ik C(l, l) y_jk
    }
  }
  viscosity_from_pair_sums(ivolv, a0, a1, a2, a3, result);
}

}  // namespace mortavel
