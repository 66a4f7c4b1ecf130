// The shell loop.
#include "shell/shell_calc.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants.hpp"
#include "solver/block_cg.hpp"
#include "solver/friction_sums.hpp"
#include "solver/supermatrix.hpp"

namespace mortavel {

namespace {

enum class Method { Direct, DoubleSumGiven, DoubleSumCorrected, IterativeFromEstimates };

// The first matching row wins.
Method choose_method(int inter, float factort, float factorr) {
  // The rows are tried in order, so INTER 3 with FACTORT positive but FACTORR zero or negative, or
  // with FACTORT exactly 0, matches no double-sum row and falls through to Direct.
  if (inter == 3 && factorr > 0.0f && factort > 0.0f) return Method::DoubleSumGiven;
  if (inter == 3 && factort < 0.0f) return Method::DoubleSumCorrected;
  if (inter == 4) return Method::IterativeFromEstimates;
  return Method::Direct;
}

// The double-sum values of a later shell corrected by the first shell's factors.
void apply_correction(const CorrectionFactors& c, HydroResult& r) {
  // The factors come from the first shell as approximate/exact for dt and dr and exact/approximate
  // for viscosity, so dividing or multiplying here maps an approximate value onto the exact scale;
  // e.g. approximate dt 1.1 against exact 1.0 gives c.dt 1.1, and a later approximate 0.88 becomes
  // 0.8.
  auto& p = r.phys;
  p.dt /= c.dt;
  for (Real& e : p.eigenvalues) e /= c.dr;
  // The relaxation times take the factor inversely to the rotational eigenvalues, since they vary
  // the other way.
  for (Real& t : p.tau) t *= c.dr;
  p.intrinsic_viscosity *= c.vi;
  p.s /= c.dt;
  // The tensor that the export file carries follows the corrected values.
  for (Real& e : r.drr) e /= c.dr;
}

// The forces of the six rigid motions of the model just solved directly,
// into the estimates store (six columns of 3 * NDIM): from solves with the
// factor or by block conjugate gradients, from the friction supermatrix on
// the packed path.
void save_rigid_forces(SolverPath path, const BeadModel& beads, const PackedSupermatrix& a,
                       SolverState& state) {
  // Each of the six columns has a fixed stride of 3 * NDIM; only its first 3N entries are written,
  // and the rest stay 0 from the assign.
  const std::size_t order = static_cast<std::size_t>(3 * beads.size());
  const std::size_t column = 3 * static_cast<std::size_t>(constants::ndim);
  state.estimates.assign(6 * column, 0.0f);
  // Block CG returns six contiguous columns of 3N, which are copied into the strided store.
  if (path_for(path, beads.size()) == SolverPath::BlockCg) {
    const std::vector<Real> f = block_cg_rigid_motion_forces(beads, 1);
    for (std::size_t m = 0; m < 6; ++m)
      std::copy_n(f.begin() + static_cast<std::ptrdiff_t>(m * order), order,
                  state.estimates.begin() + static_cast<std::ptrdiff_t>(m * column));
    return;
  }
  // Reads state.mobility, so this must run right after the direct solve of this same model, as the
  // loop does.
  if (path_for(path, beads.size()) == SolverPath::Cholesky) {
    const std::vector<Real> f = rigid_motion_forces(state.mobility, beads);
    for (std::size_t m = 0; m < 6; ++m)
      std::copy_n(f.begin() + static_cast<std::ptrdiff_t>(m * order), order,
                  state.estimates.begin() + static_cast<std::ptrdiff_t>(m * column));
    return;
  }
  // Otherwise the forces are the friction supermatrix times each rigid-motion velocity; only upper
  // blocks are visited, so an off-diagonal block also adds its transpose into row j.
  const std::vector<Real> u = rigid_motions(beads);
  std::vector<Accum> f(6 * order, 0.0);
  a.for_each_upper_block([&](int i, int j, const Mat3& c) {
    for (std::size_t m = 0; m < 6; ++m) {
      const Real* uc = &u[m * order];
      Accum* fc = &f[m * order];
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) {
          fc[3 * i + k] += Accum{c[idx3(k, l)]} * uc[3 * j + l];
          if (i != j) fc[3 * j + l] += Accum{c[idx3(k, l)]} * uc[3 * i + k];
        }
    }
  });
  // Accumulated in Accum and rounded to Real only once at the end.
  for (std::size_t m = 0; m < 6; ++m)
    for (std::size_t p = 0; p < order; ++p)
      state.estimates[m * column + p] = static_cast<Real>(f[m * order + p]);
}

// Carries the forces of the previous shell over to a new one: each new bead
// takes the forces of the nearest bead of the previous shell (the first of
// equal distances), scaled by the ratio of the minibead radii.
void carry_forces(const BeadModel& previous, const BeadModel& beads, SolverState& state) {
  const std::size_t column = 3 * static_cast<std::size_t>(constants::ndim);
  // A copy, because the store is overwritten in place while the old columns are still being read.
  const std::vector<Real> old = state.estimates;
  // Every minibead of a shell has radius sigma, so the first radius stands for all; e.g. sigma
  // going from 2.0 to 1.5 scales the forces by 0.75.
  const Real ratio = beads.r[0] / previous.r[0];
  for (int i = 0; i < beads.size(); ++i) {
    Real best = 1.0e30f;
    int near = 0;
    for (int j = 0; j < previous.size(); ++j) {
      const Real dx = beads.x[i] - previous.x[j], dy = beads.y[i] - previous.y[j],
                 dz = beads.z[i] - previous.z[j];
      const Real d2 = dx * dx + dy * dy + dz * dz;
      // Strict less-than keeps the first of equally near beads.
      if (d2 < best) {
        best = d2;
        near = j;
      }
    }
    for (std::size_t m = 0; m < 6; ++m)
      for (int c = 0; c < 3; ++c)
        state.estimates[m * column + 3 * static_cast<std::size_t>(i) + c] =
            ratio * old[m * column + 3 * static_cast<std::size_t>(near) + c];
  }
}

void store_column(PropertyTable& table, int k, const HydroResult& r, const Shell& shell) {
  const auto& p = r.phys;
  const Real unit = static_cast<Real>(constants::angstrom_cm);
  // Rg and the volume are those of the shell's filling model, not the
  // solver's values of its minibeads.
  FinalProperties of_shell;
  of_shell.dt = p.dt;
  of_shell.dr = r.mean_rotational();
  of_shell.rg = shell.rg * unit;
  of_shell.volume = shell.volume * (unit * unit * unit);
  of_shell.tau = p.tau;
  of_shell.intrinsic_viscosity = p.intrinsic_viscosity;
  of_shell.s = p.s;
  // Each row takes the property that the table asks for, so the column order follows `rows`.
  for (int row = 0; row < table.size(); ++row) table.values[row][k] = of_shell[table.rows[row]];
}

}  // namespace

// E.g. 1000 beads: 3.8e-8 * 1000^2.97 is about 30.9, truncated to 30.
int cpu_estimate(int nbeads) {
  return static_cast<int>(3.8e-8f * std::pow(static_cast<Real>(nbeads), 2.97f));
}

ShellSolution solve_shells(const Settings& settings, const SolutionConditions& cond,
                           const ShellSeries& series, std::span<const Property> rows,
                           PackedSupermatrix& a, SolverState& state, ShellSink& sink) {
  ShellSolution solution;
  HydroResult& result = solution.last;
  PropertyTable& table = solution.table;

  // Built once and shared by every solver call of the loop.
  PhysicalConstants constants_block;
  constants_block.t = cond.t;
  constants_block.eta = cond.eta;
  constants_block.unit_cm = static_cast<Real>(constants::angstrom_cm);
  constants_block.mw = cond.mw;
  constants_block.buoyancy = cond.buoyancy();

  const int nsigma = static_cast<int>(series.shells.size());
  sink.on_event(ShellLoopStarted{nsigma});

  // Factor Q from the surface of the smallest shell replaces a negative FACTORR.
  const float factorr =
      series.surface && series.surface->factor_q ? *series.surface->factor_q : settings.factorr;
  const Method method = choose_method(settings.inter_number(), settings.factort, factorr);
  table.rows.assign(rows.begin(), rows.end());
  // The table has one column per shell, zeroed, and each column is filled at the end of its
  // shell's iteration.
  table.values.assign(table.rows.size(), std::vector<Real>(nsigma, 0.0f));

  SolverFlags flags = solver_flags(settings);
  flags.factorr = factorr;
  // If the solver throws, its notes are still sent before the rethrow, so their lines precede the
  // stop's message.
  auto run_vanto = [&](SolverFlags f, BeadModel& beads) {
    sink.on_event(SolverCallStarted{beads.size(), f.ivolg, f.ivolr, f.ivolv, inter_of(f.interaction)});
    // The lines of the call come before a stop's message, as they came first.
    SolverNotes notes;
    try {
      solve_hydrodynamics(f, beads, constants_block, a, state, result, notes);
    } catch (...) {
      sink.on_event(SolverCallNotes{&notes});
      throw;
    }
    sink.on_event(SolverCallNotes{&notes});
  };
  auto results = [&](bool is_direct) { sink.on_event(CallResults{&result, is_direct}); };
  CorrectionFactors correction;
  BeadModel previous;  // the shell before, for the iterative method's estimates
  auto clock_start = std::chrono::steady_clock::now();
  for (int k = 0; k < nsigma; ++k) {
    const Shell& shell = series.shells[k];
    const Real sigma = shell.sigma;
    const int n = shell.size();
    sink.on_event(ShellSolveStarted{k + 1, nsigma, &shell});
    BeadModel beads = shell.beads();

    // Restarted for every shell, so the time reported at the end covers the last shell only.
    clock_start = std::chrono::steady_clock::now();
    switch (method) {
      case Method::Direct:
        sink.on_event(DirectSolveAnnounced{sigma, n, cpu_estimate(n)});
        run_vanto(flags, beads);
        results(true);
        break;
      case Method::DoubleSumGiven: {
        sink.on_event(ShellStep::ApproximateCall);
        SolverFlags f = flags;
        f.interaction = Interaction::DoubleSumLarge;
        run_vanto(f, beads);
        sink.on_event(ShellStep::CorrectionFollows);
        results(false);
        break;
      }
      case Method::DoubleSumCorrected: {
        sink.on_event(ShellStep::ApproximateCall);
        SolverFlags f = flags;
        f.interaction = Interaction::DoubleSumLarge;
        f.factort = f.factorr = f.factorv = 1.0f;
        run_vanto(f, beads);
        results(false);
        // Kept because `result` is shared and the exact call below overwrites it.
        const HydroResult approximate = result;
        // The first shell stores the exact result in the table; its approximate run serves only to
        // derive the factors.
        if (k == 0) {
          sink.on_event(ShellStep::ExactCall);
          SolverFlags exact = flags;
          exact.interaction = Interaction::Rpy;
          run_vanto(exact, beads);
          results(false);
          correction.dt = approximate.phys.dt / result.phys.dt;
          correction.dr = approximate.mean_rotational() / result.mean_rotational();
          correction.vi =
              result.phys.intrinsic_viscosity / approximate.phys.intrinsic_viscosity;
          sink.on_event(correction);
        } else {
          // Later shells have only the approximate call, corrected in place by the factors of
          // shell 0.
          apply_correction(correction, result);
          sink.on_event(ShellStep::CorrectionFollows);
          results(false);
        }
        break;
      }
      case Method::IterativeFromEstimates: {
        sink.on_event(IterativeSolveAnnounced{sigma, n});
        if (k == 0) {
          sink.on_event(ShellStep::ExactCall);
          SolverFlags exact = flags;
          exact.interaction = Interaction::Rpy;
          run_vanto(exact, beads);
          results(false);
          // The forces of the exact first solve seed the estimates carried to the next shell.
          save_rigid_forces(settings.solver, beads, a, state);
        } else {
          sink.on_event(ShellStep::EstimatesCarried);
          // The estimates are rebuilt for the new bead set before the solver is told they exist.
          carry_forces(previous, beads, state);
          sink.on_event(ShellStep::IterativeCall);
          state.has_estimates = true;
          SolverFlags f = flags;
          f.interaction = Interaction::Iterative;
          run_vanto(f, beads);
          results(false);
          if (!result.converged) sink.on_event(ShellNotConverged{sigma, n});
        }
        sink.on_event(ShellStep::EstimatesKept);
        // Copied so the next shell can find each bead's nearest predecessor.
        previous = beads;
        break;
      }
    }
    sink.on_event(ShellSolved{&result});
    store_column(table, k, result, shell);
  }

  const std::chrono::duration<double> last = std::chrono::steady_clock::now() - clock_start;
  sink.on_event(ShellLoopFinished{last.count(), &series, &table});
  return solution;
}

}  // namespace mortavel
