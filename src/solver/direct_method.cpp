// The direct method: supermatrix assembly; either the blocked Cholesky
// factorisation with the friction sums from solves, or the packed Cholesky
// inversion and the contraction of the friction supermatrix; the 6x6
// friction and diffusion matrices.
#include "solver/direct_method.hpp"


#include <algorithm>
#include <cmath>
#include <cstdio>  // for snprintf
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/constants.hpp"
#include "core/sphere_moments.hpp"
#include "records/run_stop.hpp"
#include "solver/block_cg.hpp"
#include "solver/lapack.hpp"
#include "solver/mobility_products.hpp"
#include "solver/pair_tensor.hpp"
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

[[noreturn]] void stop_coincident(int i, int j) {
  throw RunStop(To::Console | To::Log,
                "(/,' *** ERROR: beads',I6,' and',I6,' are at the same position:',/,"
                "' their hydrodynamic interaction is undefined; correct the bead model')",
                {i + 1, j + 1});
}

}  // namespace

void centre_volume_rg(int ivolg, const BeadModel& beads, HydroResult& result) {
  const SphereMoments m = sphere_moments(beads.x, beads.y, beads.z, beads.r, ivolg == 1);
  result.centre_of_mass = {static_cast<Real>(m.centre[0]), static_cast<Real>(m.centre[1]),
                           static_cast<Real>(m.centre[2])};
  result.rg = static_cast<Real>(std::sqrt(m.rg2));
  result.volume = static_cast<Real>(m.volume);
}

namespace {

// The mobility blocks of IND 0, 1 or 9 into either storage of the supermatrix.
template <class Storage>
void fill_mobility(Storage& a, int ind, const BeadModel& beads) {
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
    if (r2 == 0) stop_coincident(i, j);
    const PairCoefficients c = pair_coefficients(ind, r2, r[i], r[j]);
    const Accum c_iso = c.iso, c_dd = c.dd;
    const Accum d[3] = {dx, dy, dz};
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < 3; ++k)
        t[idx3(k, l)] = static_cast<Real>((k == l ? c_iso : 0.0) + c_dd * d[k] * d[l]);
  });
}

// Levi-Civita symbol of 0-based indices.
constexpr int levi_civita(int i, int j, int k) { return (i - j) * (j - k) * (k - i) / 2; }

}  // namespace

void assemble_mobility(PackedSupermatrix& a, int ind, const BeadModel& beads) {
  fill_mobility(a, ind, beads);
}

void assemble_mobility(CholeskySupermatrix& b, int ind, const BeadModel& beads) {
  fill_mobility(b, ind, beads);
}

bool factor_mobility(CholeskySupermatrix& b, int ind, const BeadModel& beads,
                     SolverState& state) {
  assemble_mobility(b, ind, beads);
  state.info1 = b.factor();
  state.info2 = 0;
  return state.info1 == 0;
}

void free_bead_friction(PackedSupermatrix& a, const BeadModel& beads) {
  a.shape(beads.size());
  a.set_zero();
  for (int i = 0; i < beads.size(); ++i) {
    const Real ai = beads.r[i];
    a.put_block(i, i, {ai, 0, 0, 0, ai, 0, 0, 0, ai});
  }
}

bool invert_packed(PackedSupermatrix& a, SolverState& state) {
  const int n = a.order();
  state.info1 = lapack::spptrf_upper(n, a.packed());
  if (state.info1 == 0) state.info2 = lapack::spptri_upper(n, a.packed());
  return state.info1 == 0 && state.info2 == 0;
}

std::array<Accum, 36> assemble_friction_6x6(const PackedSupermatrix& a, const BeadModel& beads) {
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

std::array<Accum, 36> f66_from_sums(const FrictionSums& sums) {
  // With U_i the cross-product matrix of x_i, U_i(k, m) = eps(k, c, m) x_ic:
  // Ftt(k, l) = G(k, l); Frt(k, l) = sum_ij (U_i C_ij)(k, l)
  //   = eps(k, c, m) G((c, m), l); Frr(k, l) = -sum_ij (U_i C_ij U_j)(k, l)
  //   = -eps(k, c, m) eps(n, d, l) G((c, m), (d, n)).
  std::array<Accum, 36> f{};
  auto at = [&f](int row, int col) -> Accum& { return f[row + 6 * col]; };
  for (int l = 0; l < 3; ++l) {
    for (int k = 0; k < 3; ++k) {
      Accum frt = 0, frr = 0;
      for (int c = 0; c < 3; ++c) {
        for (int m = 0; m < 3; ++m) {
          const int e_kcm = levi_civita(k, c, m);
          if (e_kcm == 0) continue;
          frt += e_kcm * sums(flow_probe(c, m), l);
          for (int d = 0; d < 3; ++d)
            for (int nn = 0; nn < 3; ++nn) {
              const int e_ndl = levi_civita(nn, d, l);
              if (e_ndl != 0) frr -= e_kcm * e_ndl * sums(flow_probe(c, m), flow_probe(d, nn));
            }
        }
      }
      at(k, l) = sums(k, l);
      at(3 + k, l) = frt;
      at(l, 3 + k) = frt;
      at(3 + k, 3 + l) = frr;
    }
  }
  return f;
}

namespace {

// The rest of FRIC66 once F66 is known: the rotational volume correction,
// the inverse and Drr into the results record.
Diffusion66 diffusion_about_origin(int ivolr, std::array<Accum, 36> f, HydroResult& result,
                                   SolverNotes& notes) {
  auto at = [&f](int row, int col) -> Accum& { return f[row + 6 * col]; };
  // Without the volume correction a small multiple of the trace keeps Frr
  // invertible for models whose beads all lie on one line.
  const Accum add = ivolr == 1 ? Accum{result.volume} / constants::pi_volume
                               : 0.0001 * (at(3, 3) + at(4, 4) + at(5, 5));
  for (int k = 3; k < 6; ++k) at(k, k) += add;
  if (invert_small_matrix(f.data(), 6, 6) != 0)
    notes.push_back(MatrixTrouble::FrictionSingular);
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

// A mobility matrix that is not positive definite has no Cholesky factor:
// the friction computed from it would be meaningless (negative Dt, for one),
// so the case stops with what the failure says about the model, and the run
// ends with the status of a failed case.
// `state` null: found by block conjugate gradients, which have no
// factorisation status to report.
[[noreturn]] void stop_not_positive_definite(const SolverFlags& flags, const SolverState* state,
                                             int nbeads) {
  std::string text = " *** ERROR: the hydrodynamic interaction matrix of the model (" +
                     std::to_string(nbeads) + " beads) is not positive definite:\n";
  if (state != nullptr) {
    const int info = state->info1 != 0 ? state->info1 : state->info2;
    const int bead = std::clamp((info - 1) / 3 + 1, 1, std::max(nbeads, 1));
    text += "     its Cholesky factorisation fails at row " + std::to_string(info) + ", bead " +
            std::to_string(bead) + ".\n";
  } else {
    text += "     block conjugate gradients met a direction in which it is not.\n";
  }
  if (flags.interaction == Interaction::Oseen) {
    text +=
        "     The Oseen tensor (--inter 0) holds only for beads that neither overlap nor touch;\n"
        "     use --inter 1 (Rotne-Prager-Yamakawa, which treats overlapping beads), or move the "
        "beads apart.\n";
  } else {
    text +=
        "     Beads nearly coincide (centres closer than single precision can tell apart), so the\n"
        "     model has no definite solution: merge or remove the coincident beads.\n";
  }
  text += "     The case stops here, without results.\n";
  RunStop stop = RunStop::with_text(To::Console | To::Log | To::Res, std::move(text));
  // The program's own report of the factorisation status follows, as ever.
  if (state != nullptr)
    stop.add(To::Console,
             "(' ERROR: INFO1=',I1,' INFO2=',I1,' . SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE')",
             {state->info1, state->info2});
  throw CaseStop(std::move(stop));
}

[[noreturn]] void stop_factorisation(const SolverFlags& flags, const SolverState& state,
                                     int nbeads) {
  stop_not_positive_definite(flags, &state, nbeads);
}

// The friction sums by block conjugate gradients; what stops them stops the
// case with the direct method's messages.
FrictionSums sums_by_block_cg(const SolverFlags& flags, const BeadModel& beads,
                              SolverState& state) {
  try {
    BlockCgReport report;
    const FrictionSums sums = block_cg_friction_sums(beads, inter_of(flags.interaction), flags.cg, &report);
    state.cg_iterations = report.iterations;
    return sums;
  } catch (const CoincidentBeads& c) {
    stop_coincident(c.i, c.j);
  } catch (const NotPositiveDefinite& e) {
    if (e.row == 0) stop_not_positive_definite(flags, nullptr, beads.size());
    SolverState failed;  // a cluster block of the preconditioner
    failed.info1 = e.row;
    stop_factorisation(flags, failed, beads.size());
  } catch (const NotConverged& e) {
    char worst[32];
    std::snprintf(worst, sizeof worst, "%.1E", e.report.worst_residual);
    throw CaseStop(RunStop::with_text(
        To::Console | To::Log | To::Res,
        " *** ERROR: block conjugate gradients on the model (" + std::to_string(beads.size()) +
            " beads) did not converge in " + std::to_string(e.report.iterations) +
            " iterations\n     (relative residual " + worst +
            "); try --solver cholesky.\n     The case stops here, without results.\n"));
  }
}

// RESDIF, ROTREL and VISCOS from the friction sums, after CMVRG.
void results_from_sums(const SolverFlags& flags, const FrictionSums& sums, HydroResult& result,
                       SolverNotes& notes) {
  const Diffusion66 d = friction_6x6(flags.ivolr, sums, result, notes);
  refer_to_centre_of_diffusion(d.dtt_o, d.drt_o, d.drr, result, notes);
  if (relaxation_times(result) == 1)
    notes.push_back(MatrixTrouble::RotationNotDiagonalised);
  intrinsic_viscosity_of(flags.ivolv, sums, result, notes);
}

}  // namespace

Diffusion66 friction_6x6(int ivolr, const PackedSupermatrix& a, const BeadModel& beads,
                   HydroResult& result, SolverNotes& notes) {
  return diffusion_about_origin(ivolr, assemble_friction_6x6(a, beads), result, notes);
}

Diffusion66 friction_6x6(int ivolr, const FrictionSums& sums, HydroResult& result,
                   SolverNotes& notes) {
  return diffusion_about_origin(ivolr, f66_from_sums(sums), result, notes);
}

Diffusion66 diffusion_from_friction(int ivolr, const std::array<Accum, 36>& f,
                                    HydroResult& result, SolverNotes& notes) {
  return diffusion_about_origin(ivolr, f, result, notes);
}

void solve_direct_method(const SolverFlags& flags, const BeadModel& beads, PackedSupermatrix& a,
         SolverState& state, HydroResult& result, SolverNotes& notes) {
  centre_volume_rg(flags.ivolg, beads, result);
  const SolverPath path = path_for(flags.path, beads.size());
  if (flags.interaction != Interaction::FreeDraining && path == SolverPath::BlockCg) {
    // Nothing of order N^2 is stored: the products are formed on the fly.
    results_from_sums(flags, sums_by_block_cg(flags, beads, state), result, notes);
    return;
  }
  if (flags.interaction != Interaction::FreeDraining && path == SolverPath::Cholesky) {
    // Never inverted: the friction sums come from twelve solves.
    if (!factor_mobility(state.mobility, inter_of(flags.interaction), beads, state))
      stop_factorisation(flags, state, beads.size());
    results_from_sums(flags, friction_sums(state.mobility, beads), result, notes);
    return;
  }
  if (flags.interaction == Interaction::FreeDraining) {
    free_bead_friction(a, beads);
  } else {
    assemble_mobility(a, inter_of(flags.interaction), beads);
    if (!invert_packed(a, state)) stop_factorisation(flags, state, beads.size());
  }
  const Diffusion66 d = friction_6x6(flags.ivolr, a, beads, result, notes);
  refer_to_centre_of_diffusion(d.dtt_o, d.drt_o, d.drr, result, notes);
  if (relaxation_times(result) == 1)
    notes.push_back(MatrixTrouble::RotationNotDiagonalised);
  intrinsic_viscosity_of(flags.ivolv, a, beads, result, notes);
}

void direct_method_in_double(const SolverFlags& flags, const BeadModel& beads,
                             HydroResult& result, SolverNotes& notes) {
  if (flags.interaction != Interaction::Oseen && flags.interaction != Interaction::Rpy)
    throw std::invalid_argument("direct_method_in_double: IND must be 0 or 1");
  centre_volume_rg(flags.ivolg, beads, result);
  // A reference of any size: no capacity of the run applies.
  CholeskySupermatrix single(PackedSupermatrix::packed_size(3LL * beads.size()));
  assemble_mobility(single, inter_of(flags.interaction), beads);
  const int n = single.order();
  const std::size_t nn = static_cast<std::size_t>(n);
  std::vector<Accum> b(nn * nn);
  for (int q = 0; q < n; ++q)
    for (int p = 0; p <= q; ++p) b[static_cast<std::size_t>(p) + nn * q] = single.element(p, q);
  if (const int info = lapack::dpotrf_upper(n, b.data(), std::max(n, 1)); info != 0) {
    SolverState failed;
    failed.info1 = info;
    stop_factorisation(flags, failed, beads.size());
  }
  const std::vector<Accum> u = probe_vectors<Accum>(beads, {0.0, 0.0, 0.0});
  std::vector<Accum> x = u;
  lapack::dpotrs_upper(n, probe_count, b.data(), std::max(n, 1), x.data(), std::max(n, 1));
  FrictionSums sums;
  for (int q = 0; q < probe_count; ++q)
    for (int p = 0; p < probe_count; ++p) {
      Accum s = 0;
      for (std::size_t r = 0; r < nn; ++r) s += u[r + nn * p] * x[r + nn * q];
      sums(p, q) = s;
    }
  results_from_sums(flags, sums, result, notes);
}

}  // namespace mortavel
