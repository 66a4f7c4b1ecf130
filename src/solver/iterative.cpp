// The iterative method: Gauss-Seidel sweeps on the packed mobility
// supermatrix, the friction matrix from the bead forces, and the block loop
// with its convergence test.
#include "solver/iterative.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/constants.hpp"
#include "solver/diffusion_tensors.hpp"
#include "solver/direct_method.hpp"

namespace mortavel {

namespace {

constexpr int motions = 6;

long long column_start(long long q) { return q * (q + 1) / 2; }

// The six rigid motions, interleaved by component: translation along e_k,
// then rotation e_k x r_i about the origin.
std::vector<Accum> motion_velocities(const BeadModel& beads) {
  const std::size_t n = static_cast<std::size_t>(beads.size());
  std::vector<Accum> v(3 * n * motions, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const Accum r[3] = {beads.x[i], beads.y[i], beads.z[i]};
    for (int k = 0; k < 3; ++k) {
      v[(3 * i + k) * motions + k] = 1.0;
      // e_k x r: component c is eps(k, m, c) r_m.
      const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
      v[(3 * i + k2) * motions + 3 + k] = r[k1];
      v[(3 * i + k1) * motions + 3 + k] = -r[k2];
    }
  }
  return v;
}

// F66 about the origin from the forces of the six motions.
std::array<Accum, 36> friction_from_forces(const BeadModel& beads, const std::vector<Accum>& f) {
  Accum sum_f[3][motions] = {};
  Accum sum_t[3][motions] = {};
  for (int i = 0; i < beads.size(); ++i) {
    const Accum x = beads.x[i], y = beads.y[i], z = beads.z[i];
    const Accum* fi = &f[static_cast<std::size_t>(3 * i) * motions];
    for (int m = 0; m < motions; ++m) {
      const Accum fx = fi[m], fy = fi[motions + m], fz = fi[2 * motions + m];
      sum_f[0][m] += fx;
      sum_f[1][m] += fy;
      sum_f[2][m] += fz;
      sum_t[0][m] += y * fz - z * fy;
      sum_t[1][m] += z * fx - x * fz;
      sum_t[2][m] += x * fy - y * fx;
    }
  }
  std::array<Accum, 36> out{};
  auto at = [&out](int row, int col) -> Accum& { return out[row + 6 * col]; };
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) {
      at(k, l) = sum_f[k][l];           // Ftt
      at(3 + k, l) = sum_t[k][l];       // Frt
      at(l, 3 + k) = sum_t[k][l];       // Frt^T
      at(3 + k, 3 + l) = sum_t[k][3 + l];  // Frr
    }
  return out;
}

struct Watched {
  Accum v[7];  // DR, TIM5, TIM4, TIM3, TIM2, DT, TIM1
};

Watched watched(const HydroResult& r) {
  return {{r.dr, r.relaxation_times[4], r.relaxation_times[3], r.relaxation_times[2], r.relaxation_times[1], r.dt, r.relaxation_times[0]}};
}

void progress_line(int block, int per_block, const HydroResult& r, SolverNotes& notes) {
  notes.push_back(IterationBlock{block, per_block, reduced_values(r)});
}

}  // namespace

Accum gs_sweeps(const PackedSupermatrix& a, const std::vector<Accum>& b, std::vector<Accum>& x,
                int nrhs, int sweeps) {
  const int n = a.order();
  const Real* ap = a.packed();
  const std::size_t w = static_cast<std::size_t>(nrhs);
  std::vector<Accum> upper(static_cast<std::size_t>(n) * w);
  std::vector<Accum> bnorm(w, 0.0), rnorm(w, 0.0);
  for (int p = 0; p < n; ++p)
    for (std::size_t m = 0; m < w; ++m) bnorm[m] += b[p * w + m] * b[p * w + m];
  for (int sweep = 0; sweep < sweeps; ++sweep) {
    // Terms above the diagonal use the values before the sweep: one pass
    // down the columns, each column q adding A(p, q) x_q to rows p < q.
    std::fill(upper.begin(), upper.end(), 0.0);
    for (int q = 1; q < n; ++q) {
      const Real* col = ap + column_start(q);
      const Accum* xq = &x[q * w];
      for (int p = 0; p < q; ++p) {
        const Accum apq = col[p];
        Accum* up = &upper[p * w];
        for (std::size_t m = 0; m < w; ++m) up[m] += apq * xq[m];
      }
    }
    // Terms below the diagonal use the values of this sweep: column p holds
    // A(q, p) for q <= p, contiguous.
    const bool last = sweep + 1 == sweeps;
    if (last) std::fill(rnorm.begin(), rnorm.end(), 0.0);
    std::vector<Accum> s(w);
    for (int p = 0; p < n; ++p) {
      const Real* col = ap + column_start(p);
      for (std::size_t m = 0; m < w; ++m) s[m] = upper[p * w + m];
      for (int q = 0; q < p; ++q) {
        const Accum aqp = col[q];
        const Accum* xq = &x[q * w];
        for (std::size_t m = 0; m < w; ++m) s[m] += aqp * xq[m];
      }
      const Accum app = col[p];
      for (std::size_t m = 0; m < w; ++m) {
        const Accum r = b[p * w + m] - s[m] - app * x[p * w + m];
        if (last) rnorm[m] += r * r;
        x[p * w + m] += r / app;
      }
    }
  }
  Accum worst = 0;
  if (sweeps > 0)
    for (std::size_t m = 0; m < w; ++m)
      if (bnorm[m] > 0) worst = std::max(worst, std::sqrt(rnorm[m] / bnorm[m]));
  return worst;
}

void iterative_method(const SolverFlags& flags, const BeadModel& beads, PackedSupermatrix& a,
                      SolverState& state, HydroResult& result, SolverNotes& notes) {
  const int n = beads.size();
  centre_volume_rg(flags.ivolg, beads, result);
  notes.push_back(IterationsStarted{state.has_estimates, flags.iter_tolerance});
  assemble_mobility(a, 1, beads);

  const std::size_t order = static_cast<std::size_t>(3 * n);
  const std::size_t column = 3 * static_cast<std::size_t>(constants::ndim);
  const std::vector<Accum> v = motion_velocities(beads);
  std::vector<Accum> f(order * motions);
  if (state.has_estimates && state.estimates.size() >= column * motions) {
    for (std::size_t p = 0; p < order; ++p)
      for (int m = 0; m < motions; ++m) f[p * motions + m] = state.estimates[m * column + p];
  } else {
    // Free-bead forces: each bead as if alone, f = a_i v_i.
    const Real* ap = a.packed();
    for (std::size_t p = 0; p < order; ++p) {
      const Accum app = ap[column_start(static_cast<long long>(p)) + static_cast<long long>(p)];
      for (int m = 0; m < motions; ++m) f[p * motions + m] = v[p * motions + m] / app;
    }
  }

  result.viscosity_computed = false;
  result.intrinsic_viscosity = 0;
  result.tensors_computed = true;
  result.rotation_defined = true;
  result.converged = false;
  const int per_block = flags.iter_per_block;
  const Accum tol = flags.iter_tolerance;
  Watched previous{};
  int remaining = flags.iter_max_blocks;
  int block = 1;
  auto store = [&] {
    state.estimates.assign(column * motions, 0.0f);
    for (std::size_t p = 0; p < order; ++p)
      for (int m = 0; m < motions; ++m)
        state.estimates[m * column + p] = static_cast<Real>(f[p * motions + m]);
  };
  for (;;) {
    if (remaining == 0) {
      notes.push_back(IterationsExhausted{flags.iter_max_blocks, per_block});
      progress_line(block, per_block, result, notes);
      break;
    }
    const Accum residual = gs_sweeps(a, v, f, motions, per_block);
    store();
    const Diffusion66 d = diffusion_from_friction(flags.ivolr, friction_from_forces(beads, f),
                                                  result, notes);
    refer_to_centre_of_diffusion(d.dtt_o, d.drt_o, d.drr, result, notes);
    if (relaxation_times(result) == 1)
      notes.push_back(MatrixTrouble::RotationNotDiagonalised);
    progress_line(block, per_block, result, notes);
    const Watched now = watched(result);
    --remaining;
    if (block > 1) {
      // The change between blocks can be small while the forces are still
      // far from the solution (a slowly converging shell), so the residual
      // left by the last sweep must also be below the tolerance.
      bool steady = residual < tol;
      for (int k = 0; k < 7 && steady; ++k)
        steady = now.v[k] != 0 && previous.v[k] != 0 &&
                 std::abs((now.v[k] - previous.v[k]) / previous.v[k]) < tol;
      if (steady) {
        result.converged = true;
        notes.push_back(IterationsConverged{block, per_block, flags.iter_tolerance});
        progress_line(block, per_block, result, notes);
        break;
      }
    }
    previous = now;
    ++block;
  }
}

}  // namespace mortavel
