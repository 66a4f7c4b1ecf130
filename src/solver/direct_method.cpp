// The direct method: supermatrix assembly, packed Cholesky inversion and the
// contraction of the friction supermatrix into the 6x6 friction matrix.
#include "solver/direct_method.hpp"


#include <cmath>
#include <vector>

#include "core/constants.hpp"
#include "core/sphere_moments.hpp"
#include "core/run_stop.hpp"
#include "solver/lapack.hpp"
#include "solver/spin.hpp"
#include "solver/viscosity.hpp"

namespace mortavel {

using records::To;

namespace {

// Product C * U(x) of a block with the cross-product matrix of x, where
// U(x) v = x cross v: column l of U is x cross e_l.
template <class M>
Mat3d times_cross(const M& c, Accum x, Accum y, Accum z) {
  Mat3d out{};
  for (int k = 0; k < 3; ++k) {
    const Accum c0 = c[idx3(k, 0)], c1 = c[idx3(k, 1)], c2 = c[idx3(k, 2)];
    out[idx3(k, 0)] = z * c1 - y * c2;
    out[idx3(k, 1)] = -z * c0 + x * c2;
    out[idx3(k, 2)] = y * c0 - x * c1;
  }
  return out;
}

// Product U(x) * M.
Mat3d cross_times(Accum x, Accum y, Accum z, const Mat3d& m) {
  Mat3d out{};
  for (int l = 0; l < 3; ++l) {
    const Accum m0 = m[idx3(0, l)], m1 = m[idx3(1, l)], m2 = m[idx3(2, l)];
    out[idx3(0, l)] = -z * m1 + y * m2;
    out[idx3(1, l)] = z * m0 - x * m2;
    out[idx3(2, l)] = -y * m0 + x * m1;
  }
  return out;
}

Mat3 transposed(const Mat3& c) {
  return {c[0], c[3], c[6], c[1], c[4], c[7], c[2], c[5], c[8]};
}

void stop_coincident(int i, int j, records::Outputs& out) {
  records::emit(out, To::Console | To::Log,
                "(/,' *** ERROR: beads',I6,' and',I6,' are at the same position:',/,"
                "' their hydrodynamic interaction is undefined; correct the bead model')",
                {i + 1, j + 1});
  throw RunStop("two beads at the same position");
}

}  // namespace

void cmvrg(int ivolg, int ip, const BeadModel& beads, HydroResult& result,
           records::Outputs& out) {
  const SphereMoments m = sphere_moments(beads.x, beads.y, beads.z, beads.r, ivolg == 1);
  result.centre_of_mass = {static_cast<Real>(m.centre[0]), static_cast<Real>(m.centre[1]),
                           static_cast<Real>(m.centre[2])};
  result.rg = static_cast<Real>(std::sqrt(m.rg2));
  result.volume = static_cast<Real>(m.volume);
  if (ip != 0) {
    records::emit(out, To::Console, "(/,' VOLUME=',F10.2,'  RADIUS OF GYRATION=',F10.4)",
                  {result.volume, result.rg});
    records::emit(out, To::Console, "(/,' CENTER OF MASS (UNIFORM DENSITY)',4X,3F10.4)",
                  {result.centre_of_mass[0], result.centre_of_mass[1], result.centre_of_mass[2]});
  }
}

void supmat(PackedSupermatrix& a, int ind, const BeadModel& beads, records::Outputs& out) {
  a.shape(beads.size());
  const Real* x = beads.x.data();
  const Real* y = beads.y.data();
  const Real* z = beads.z.data();
  const Real* r = beads.r.data();
  a.fill_upper_blocks([&](int i, int j, Mat3& t) {
    if (i == j) {
      const Real self = static_cast<Real>(1.0 / Accum{r[i]});
      t = {self, 0, 0, 0, self, 0, 0, 0, self};
      return;
    }
    if (ind == 9) {
      t = {};
      return;
    }
    const Accum dx = Accum{x[j]} - x[i], dy = Accum{y[j]} - y[i], dz = Accum{z[j]} - z[i];
    const Accum r2 = dx * dx + dy * dy + dz * dz;
    if (r2 == 0) stop_coincident(i, j, out);
    const Accum dist = std::sqrt(r2);
    const Accum ai = r[i], aj = r[j];
    Accum c_iso = 0;  // coefficient of I
    Accum c_dd = 0;   // coefficient of d d^T
    if (ind == 1 && ai + aj > 1.01 * dist) {
      // Overlapping beads: Rotne-Prager-Yamakawa for overlapping spheres,
      // with the radius of equal volume mean when the radii differ.
      const Accum am = ai == aj ? ai : std::cbrt((ai * ai * ai + aj * aj * aj) / 2.0);
      c_iso = (1.0 - 9.0 * dist / (32.0 * am)) / am;
      c_dd = 3.0 / (32.0 * am * dist) / am;
    } else {
      // Oseen (sigma = 0) or Rotne-Prager-Yamakawa for unequal radii.
      const Accum sigma = ind * (ai * ai + aj * aj) / r2;
      c_iso = 6.0 * (1.0 + sigma / 3.0) / (8.0 * dist);
      c_dd = 6.0 * (1.0 - sigma) / (8.0 * dist * r2);
    }
    const Accum d[3] = {dx, dy, dz};
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < 3; ++k)
        t[idx3(k, l)] = static_cast<Real>((k == l ? c_iso : 0.0) + c_dd * d[k] * d[l]);
  });
}

void free_bead_friction(PackedSupermatrix& a, const BeadModel& beads) {
  a.shape(beads.size());
  a.set_zero();
  for (int i = 0; i < beads.size(); ++i) {
    const Real ai = beads.r[i];
    a.put_block(i, i, {ai, 0, 0, 0, ai, 0, 0, 0, ai});
  }
}

bool invsto_d(PackedSupermatrix& a, SolverState& state) {
  const int n = a.order();
  state.info1 = lapack::spptrf_upper(n, a.packed());
  if (state.info1 == 0) state.info2 = lapack::spptri_upper(n, a.packed());
  return state.info1 == 0 && state.info2 == 0;
}

std::array<Accum, 36> assemble_f66(const PackedSupermatrix& a, const BeadModel& beads) {
  // With T_i = sum_j C_ij and Q_i = sum_j C_ij U_j, the sums over all ordered
  // pairs are Ftt = sum T_i, Frt = sum U_i T_i and Frr = -sum U_i Q_i; every
  // stored block serves its pair in both orders (C_ji = C_ij^T).
  const int n = beads.size();
  std::vector<Mat3d> t_sum(static_cast<std::size_t>(n), Mat3d{});
  std::vector<Mat3d> q_sum(static_cast<std::size_t>(n), Mat3d{});
  const Real* x = beads.x.data();
  const Real* y = beads.y.data();
  const Real* z = beads.z.data();
  a.for_each_upper_block([&](int i, int j, const Mat3& c) {
    const Mat3d cu = times_cross(c, x[j], y[j], z[j]);
    for (int e = 0; e < 9; ++e) {
      t_sum[i][e] += c[e];
      q_sum[i][e] += cu[e];
    }
    if (i == j) return;
    const Mat3 ct = transposed(c);
    const Mat3d ctu = times_cross(ct, x[i], y[i], z[i]);
    for (int e = 0; e < 9; ++e) {
      t_sum[j][e] += ct[e];
      q_sum[j][e] += ctu[e];
    }
  });
  Mat3d ftt{}, frt{}, frr{};
  for (int i = 0; i < n; ++i) {
    const Mat3d ut = cross_times(x[i], y[i], z[i], t_sum[i]);
    const Mat3d uq = cross_times(x[i], y[i], z[i], q_sum[i]);
    for (int e = 0; e < 9; ++e) {
      ftt[e] += t_sum[i][e];
      frt[e] += ut[e];
      frr[e] -= uq[e];
    }
  }
  std::array<Accum, 36> f{};
  auto at = [&f](int row, int col) -> Accum& { return f[row + 6 * col]; };
  for (int l = 0; l < 3; ++l) {
    for (int k = 0; k < 3; ++k) {
      at(k, l) = ftt[idx3(k, l)];
      at(3 + k, l) = frt[idx3(k, l)];
      at(l, 3 + k) = frt[idx3(k, l)];
      at(3 + k, 3 + l) = frr[idx3(k, l)];
    }
  }
  return f;
}

Diffusion66 fric66(int ivolr, const PackedSupermatrix& a, const BeadModel& beads,
                   HydroResult& result, records::Outputs& out) {
  std::array<Accum, 36> f = assemble_f66(a, beads);
  auto at = [&f](int row, int col) -> Accum& { return f[row + 6 * col]; };
  // Without the volume correction a small multiple of the trace keeps Frr
  // invertible for models whose beads all lie on one line.
  const Accum add = ivolr == 1 ? Accum{result.volume} / constants::pi_volume
                               : 0.0001 * (at(3, 3) + at(4, 4) + at(5, 5));
  for (int k = 3; k < 6; ++k) at(k, k) += add;
  if (spin(f.data(), 6, 6) != 0)
    records::emit(out, To::Console, "(' ********** F66 IS SINGULAR')");
  Diffusion66 d;
  for (int l = 0; l < 3; ++l) {
    for (int k = 0; k < 3; ++k) {
      d.dtt_o[idx3(k, l)] = at(k, l);
      d.drt_o[idx3(k, l)] = at(3 + k, l);
      d.drr[idx3(k, l)] = at(3 + k, 3 + l);
      result.drr[idx3(k, l)] = static_cast<Real>(at(3 + k, 3 + l));
    }
  }
  return d;
}

void trv(const SolverFlags& flags, const BeadModel& beads, PackedSupermatrix& a,
         SolverState& state, HydroResult& result, records::Outputs& out) {
  const int n = beads.size();
  if (flags.ip != 0) {
    records::emit(out, To::Console,
                  "(/,/,' SUBROUTINE TRV HAS ENTERED',/,' VALUES OF THE CONTROL PARAMETERS',/,"
                  "'  IND   IP',/,2I5)",
                  {flags.ind, flags.ip});
    records::emit(out, To::Console, "(/,' CARTESIAN COORDINATES AND RADII OF THE ELEMENTS')");
    for (int i = 0; i < n; ++i)
      records::emit(out, To::Console, "(I4,4F13.4)",
                    {i + 1, beads.x[i], beads.y[i], beads.z[i], beads.r[i]});
  }
  cmvrg(flags.ivolg, flags.ip, beads, result, out);
  if (flags.ind == 9) {
    free_bead_friction(a, beads);
  } else {
    supmat(a, flags.ind, beads, out);
    if (!invsto_d(a, state)) {
      records::emit(out, To::Console,
                    "(' ERROR: INFO1=',I1,' INFO2=',I1,"
                    "' . SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE')",
                    {state.info1, state.info2});
    }
  }
  const Diffusion66 d = fric66(flags.ivolr, a, beads, result, out);
  resdif(flags.ip, d.dtt_o, d.drt_o, d.drr, result, out);
  if (rotrel(flags.ip, result, out) == 1)
    records::emit(out, To::Console, "(' ERROR IN DIAGONALIZING DIR')");
  viscos(flags.ivolv, flags.ip, a, beads, result, out);
}

}  // namespace mortavel
