// The shell loop.
#include "shell/shell_calc.hpp"

#include <chrono>
#include <cmath>
#include <string_view>

#include "core/constants.hpp"
#include "core/run_stop.hpp"

namespace mortavel {

namespace {

constexpr std::string_view results_line =
    "('    Results in physical units: DT,DR,','TIM1,TIM2,TIM3,TIM4,TIM5 VIS SED',/,4X,10(E10.4,"
    "1X),/)";

enum class Method { Direct, DoubleSumGiven, DoubleSumCorrected, IterativeFromEstimates };

// The first matching row wins.
Method choose_method(int inter, float factort, float factorr) {
  if (inter == 3 && factorr > 0.0f && factort > 0.0f) return Method::DoubleSumGiven;
  if (inter == 3 && factort < 0.0f) return Method::DoubleSumCorrected;
  if (inter == 4) return Method::IterativeFromEstimates;
  return Method::Direct;
}

const char* method_name(Method m) {
  switch (m) {
    case Method::DoubleSumGiven: return "double sums with given factors";
    case Method::DoubleSumCorrected: return "double sums corrected by the first shell";
    case Method::IterativeFromEstimates: return "iterative from estimates";
    case Method::Direct: break;
  }
  return "direct";
}

void store_column(PropertyTable& table, int k, const HydroResult& r, const Shell& shell) {
  const auto& p = r.phys;
  const Real unit = static_cast<Real>(constants::angstrom_cm);
  for (int row = 0; row < table.size(); ++row) {
    Real v = 0.0f;
    switch (table.rows[row]) {
      case Property::Dt: v = p.dt; break;
      case Property::Dr: v = r.mean_rotational(); break;
      case Property::Rg: v = shell.rg * unit; break;
      case Property::Volume: v = shell.volume * (unit * unit * unit); break;
      case Property::Tau1: v = p.tau[0]; break;
      case Property::Tau2: v = p.tau[1]; break;
      case Property::Tau3: v = p.tau[2]; break;
      case Property::Tau4: v = p.tau[3]; break;
      case Property::Tau5: v = p.tau[4]; break;
      case Property::IntrinsicViscosity: v = p.intrinsic_viscosity; break;
      case Property::Sedimentation: v = p.s; break;
    }
    table.values[row][k] = v;
  }
}

}  // namespace

int cpu_estimate(int nbeads) {
  return static_cast<int>(3.8e-8f * std::pow(static_cast<Real>(nbeads), 2.97f));
}

ShellSolution solve_shells(const Settings& settings, const SolutionConditions& cond,
                           const ShellSeries& series, PackedSupermatrix& a, SolverState& state,
                           records::Outputs& out) {
  using records::Console;
  using records::Log;
  const records::To both = settings.internal ? (Console | Log) : Log;
  ShellSolution solution;
  HydroResult& result = solution.last;
  PropertyTable& table = solution.table;

  PhysicalConstants constants_block;
  constants_block.t = cond.t;
  constants_block.eta = cond.eta;
  constants_block.unit_cm = static_cast<Real>(constants::angstrom_cm);
  constants_block.mw = cond.mw;
  constants_block.buoyancy = cond.buoyancy();

  if (settings.advanced) {
    records::emit(out, Console | Log, "(' Type of hydrodynamic calculation: IND=',I1,/)",
                  {settings.inter_number()});
    records::emit(out, records::Res, "('      Type of hydrodynamic calculation:',I3)",
                  {settings.inter_number()});
  }
  const int nsigma = static_cast<int>(series.shells.size());
  records::emit_free(out, Log, {"NSIGM=", nsigma});

  // Factor Q from the surface of the smallest shell replaces a negative FACTORR.
  const float factorr =
      series.surface && series.surface->factor_q ? *series.surface->factor_q : settings.factorr;
  const Method method = choose_method(settings.inter_number(), settings.factort, factorr);
  if (method != Method::Direct) {
    throw RunStop(Console | Log,
                  "(' *** SORRY !!! Shell calculation with INTER=',I2,' (',A,')',/,'     is not "
                  "available yet in this version')",
                  {settings.inter_number(), method_name(method)});
  }

  const auto rows = table_rows(settings.kind == InputKind::Nmr);
  table.rows.assign(rows.begin(), rows.end());
  table.values.assign(table.rows.size(), std::vector<Real>(nsigma, 0.0f));

  const SolverFlags flags{settings.ivolg, settings.ivolr, settings.ivolv, settings.inter_number(), 0,
                          settings.solver};
  auto clock_start = std::chrono::steady_clock::now();
  for (int k = 0; k < nsigma; ++k) {
    const Shell& shell = series.shells[k];
    const Real sigma = shell.sigma;
    const int n = shell.size();
    records::emit_free(out, Console, {"Shell with N=", n, "   sigma=", sigma});
    records::emit_free(out, Log, {"Shell with N=", n, "  sigma=", sigma});
    records::emit_free(out, Log, {"RG=", shell.rg, "   VOLUME=", shell.volume});

    BeadModel beads = shell.beads();

    records::emit(out, Log, "(' First and last beads; coord. and radius')");
    for (int i : {0, n - 1}) {
      records::emit(out, Log, "(I5,3F8.2,2X,F8.2)",
                    {i + 1, beads.x[i], beads.y[i], beads.z[i], beads.r[i]});
    }

    clock_start = std::chrono::steady_clock::now();
    records::emit(out, Console | Log,
                  "(' Sigma= ',F8.3,/,' Number of minibeads: ',I4,/,' Approximate CPU time (PC "
                  "Pentium 3.0GHz):',I5,' seconds')",
                  {sigma, n, cpu_estimate(n)});
    records::emit(out, both,
                  "(' VANTO calculation...  ',/,' NBEADS IVOLG IVOLR IVOLV   IND :',/,1X,5I6,/)",
                  {n, flags.ivolg, flags.ivolr, flags.ivolv, flags.ind});
    vanto(flags, beads, constants_block, a, state, result, out);
    const auto& p = result.phys;
    records::emit(out, Log, results_line,
                  {p.dt, result.mean_rotational(), p.tau[0], p.tau[1], p.tau[2], p.tau[3],
                   p.tau[4], p.intrinsic_viscosity, p.s});

    records::emit(out, Log,
                  "('    Results in physical units: DT,','TIM1,TIM2,TIM3,TIM4,TIM5',/,4X,9(E10.4,"
                  "1X),/)",
                  {p.dt, p.tau[0], p.tau[1], p.tau[2], p.tau[3], p.tau[4]});
    store_column(table, k, result, shell);
  }

  if (settings.internal) {
    const std::chrono::duration<double> last = std::chrono::steady_clock::now() - clock_start;
    records::emit_free(out, Console, {"CPU SECONDS", static_cast<Real>(last.count())});
    std::vector<records::Value> sig;
    for (const Shell& s : series.shells) sig.emplace_back(s.sigma);
    records::emit(out, Console | Log, "(4X,10F9.3)", sig);
    for (int row = 0; row < table.size(); ++row) {
      std::vector<records::Value> v;
      v.emplace_back(row + 1);
      for (Real x : table.values[row]) v.emplace_back(x);
      records::emit(out, Console | Log, "(1X,I2,1X,12(1P,E9.2))", v);
    }
  }
  return solution;
}

}  // namespace mortavel
