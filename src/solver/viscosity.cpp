// Intrinsic viscosity of a rigid bead model from the friction supermatrix.
// The viscosity centre solves the normal equations that make the expression
// of the second pass stationary under a shift of the origin.
#include "solver/viscosity.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "core/constants.hpp"
#include "solver/diffusion_tensors.hpp"
#include "solver/spin.hpp"

namespace mortavel {

using records::To;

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

}  // namespace

void viscos(int ivolv, int ip, const PackedSupermatrix& a, const BeadModel& beads,
            HydroResult& result, records::Outputs& out) {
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

  Mat3d coef{};
  for (int k = 0; k < 3; ++k) {
    for (int l = 0; l < 3; ++l) {
      if (k == l) continue;
      coef[idx3(k, l)] = s[idx3(k, l)] + s[idx3(l, k)];
    }
    const Accum others = s[idx3(0, 0)] + s[idx3(1, 1)] + s[idx3(2, 2)] - s[idx3(k, k)];
    coef[idx3(k, k)] = 8.0 * s[idx3(k, k)] + 6.0 * others;
  }
  if (spin(coef.data(), 3, 3) != 0)
    records::emit(out, To::Console, "(/,' ********** COEF IS SINGULAR. SPIN CALLED IN VISCOS')");
  std::array<Accum, 3> rv{};
  for (int k = 0; k < 3; ++k)
    rv[k] = coef[idx3(k, 0)] * w[0] + coef[idx3(k, 1)] * w[1] + coef[idx3(k, 2)] * w[2];
  for (int k = 0; k < 3; ++k) result.viscosity_centre[k] = static_cast<Real>(rv[k]);
  if (ip != 0)
    records::emit(out, To::Console, "(/,' VISCOSITY CENTER',3X,3F10.4)",
                  {result.viscosity_centre[0], result.viscosity_centre[1],
                   result.viscosity_centre[2]});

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
  Accum vis = (a0 / 15.0 + a1 / 20.0 - a2 / 30.0 + a3 / 20.0) * constants::six_pi_viscosity;
  if (ivolv == 1) vis += 2.5 * Accum{result.volume};
  result.vis = static_cast<Real>(vis);
  if (ip != 0)
    records::emit(out, To::Console, "(/,' INTRINSIC VISCOSITY',3X,1P,E10.3)", {result.vis});

  const Accum beta = std::cbrt(vis * constants::avogadro / 100.0) * Accum{result.dt} /
                     constants::six_pi_viscosity;
  result.scheraga_mandelkern = static_cast<Real>(beta);
  if (ip != 0)
    records::emit(out, To::Console, "(/,' SCHERAGA-MANDELKERN PARAMETER',3X,1P,E15.4)",
                  {result.scheraga_mandelkern});
}

}  // namespace mortavel
