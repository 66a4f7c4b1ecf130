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

Real mean_rotational(const HydroResult& r) {
  return (r.phys.eigenvalues[0] + r.phys.eigenvalues[1] + r.phys.eigenvalues[2]) / 3.0f;
}

void set_names(PropertyTable& table, bool nmr) {
  if (nmr) {
    table.names = {" TRASLATIONAL DIFFUSION COEFFI", " ROTATIONAL DIFFUSION COEFFICI",
                   " RELAXATION TIME (1)          ", " RELAXATION TIME (2)          ",
                   " RELAXATION TIME (3)          ", " RELAXATION TIME (4)          ",
                   " RELAXATION TIME (5)          "};
  } else {
    table.names = {" TRASLATIONAL DIFFUSION COEFFI", " ROTATIONAL DIFFUSION COEFFICI",
                   " RADIUS OF GYRATION           ", " VOLUME (FILLING MODEL)       ",
                   " RELAXATION TIME (1)          ", " RELAXATION TIME (2)          ",
                   " RELAXATION TIME (3)          ", " RELAXATION TIME (4)          ",
                   " RELAXATION TIME (5)          ", " INTRINSIC VISCOSITY          ",
                   " SEDIMENTATION COEFFICIENT    "};
  }
}

void store_column(PropertyTable& table, int k, bool nmr, const HydroResult& r, const Shell& shell) {
  const auto& p = r.phys;
  std::vector<Real> col;
  if (nmr) {
    col = {p.dt, mean_rotational(r), p.tau[0], p.tau[1], p.tau[2], p.tau[3], p.tau[4]};
  } else {
    const Real unit = static_cast<Real>(constants::angstrom_cm);
    col = {p.dt,
           mean_rotational(r),
           shell.rg * unit,
           shell.volume * (unit * unit * unit),
           p.tau[0],
           p.tau[1],
           p.tau[2],
           p.tau[3],
           p.tau[4],
           p.intrinsic_viscosity,
           p.s};
  }
  for (std::size_t row = 0; row < col.size(); ++row) table.values[row][k] = col[row];
}

}  // namespace

int cpu_estimate(int nbeads) {
  return static_cast<int>(3.8e-8f * std::pow(static_cast<Real>(nbeads), 2.97f));
}

void shellcalc(const Settings& settings, CaseSettings& c, const ShellStore& store,
               BeadModel& beads, PackedSupermatrix& a, SolverState& state, HydroResult& result,
               PropertyTable& table, records::Outputs& out) {
  using records::Console;
  using records::Log;
  const records::To both = settings.internal ? (Console | Log) : Log;

  c.ip = 0;
  PhysicalConstants constants_block;
  constants_block.t = c.t;
  constants_block.eta = c.eta;
  constants_block.unit_cm = static_cast<Real>(constants::angstrom_cm);
  constants_block.mw = c.mw;
  constants_block.buoyancy = 1.0f - c.vbar * c.rho;

  if (settings.advanced) {
    records::emit(out, Console | Log, "(' Type of hydrodynamic calculation: IND=',I1,/)",
                  {settings.inter});
    records::emit(out, records::Res, "('      Type of hydrodynamic calculation:',I3)",
                  {settings.inter});
  }
  const int nsigma = static_cast<int>(store.shells.size());
  records::emit_free(out, Log, {"NSIGM=", nsigma});

  const Method method = choose_method(settings.inter, c.factort, c.factorr);
  if (method != Method::Direct) {
    records::emit(out, Console | Log,
                  "(' *** SORRY !!! Shell calculation with INTER=',I2,' (',A,')',/,'     is not "
                  "available yet in this version')",
                  {settings.inter, method_name(method)});
    throw RunStop("shell calculation method not available yet");
  }

  const bool nmr = settings.imode == 25;
  set_names(table, nmr);
  table.values.assign(table.names.size(), std::vector<Real>(nsigma, 0.0f));

  const SolverFlags flags{settings.ivolg, settings.ivolr, settings.ivolv, settings.inter, c.ip,
                          settings.solver};
  auto clock_start = std::chrono::steady_clock::now();
  for (int k = 0; k < nsigma; ++k) {
    const Shell& shell = store.shells[k];
    const Real sigma = shell.sigma;
    const int n = shell.size();
    records::emit_free(out, Console, {"Shell with N=", n, "   sigma=", sigma});
    records::emit_free(out, Log, {"Shell with N=", n, "  sigma=", sigma});
    records::emit_free(out, Log, {"RG=", shell.rg, "   VOLUME=", shell.volume});

    beads.clear();
    for (int i = 0; i < n; ++i) beads.add(shell.x[i], shell.y[i], shell.z[i], sigma);
    beads.unit_cm = static_cast<Real>(constants::angstrom_cm);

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
                  {p.dt, mean_rotational(result), p.tau[0], p.tau[1], p.tau[2], p.tau[3],
                   p.tau[4], p.intrinsic_viscosity, p.s});

    records::emit(out, Log,
                  "('    Results in physical units: DT,','TIM1,TIM2,TIM3,TIM4,TIM5',/,4X,9(E10.4,"
                  "1X),/)",
                  {p.dt, p.tau[0], p.tau[1], p.tau[2], p.tau[3], p.tau[4]});
    store_column(table, k, nmr, result, shell);
  }

  if (settings.internal) {
    const std::chrono::duration<double> last = std::chrono::steady_clock::now() - clock_start;
    records::emit_free(out, Console, {"CPU SECONDS", static_cast<Real>(last.count())});
    std::vector<records::Value> sig;
    for (const Shell& s : store.shells) sig.emplace_back(s.sigma);
    records::emit(out, Console | Log, "(4X,10F9.3)", sig);
    for (std::size_t row = 0; row < table.names.size(); ++row) {
      std::vector<records::Value> v;
      v.emplace_back(static_cast<int>(row + 1));
      for (Real x : table.values[row]) v.emplace_back(x);
      records::emit(out, Console | Log, "(1X,I2,1X,12(1P,E9.2))", v);
    }
  }
}

}  // namespace mortavel
