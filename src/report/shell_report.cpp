// The shell step's lines, from its events.
#include "report/shell_report.hpp"

#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "records/free_output.hpp"
#include "report/solver_report.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

namespace {

// The per-call results format: translational diffusion, mean rotational diffusion, the five
// relaxation times, intrinsic viscosity and sedimentation coefficient. That makes nine values in a
// format with room for ten.
constexpr std::string_view results_line =
    "('    Results in physical units: DT,DR,','TIM1,TIM2,TIM3,TIM4,TIM5 VIS SED',/,4X,10(E10.4,"
    "1X),/)";

// The console and log summary of the smallest shell needs both a filling model and internal mode.
// The one-line log row is written in every case.
void write_surface(const SurfaceMeasured& m, bool is_internal, records::Outputs& out) {
  // m.shell and m.filling are dereferenced before has_filling is checked, so both must point to
  // objects even without a filling model.
  const Shell& shell = *m.shell;
  const FillingModel& fill = *m.filling;
  const SurfaceAnalysis& s = m.analysis;
  const int nfill = fill.size();
  if (m.has_filling && is_internal) {
    records::emit(out, Console | Log,
                  "(' Data for shell with smallest sigma: ',F6.2,/,'     Number of minibeads in "
                  "filling model: ',I6,/,'     Volume of filling model: ',F9.0,/,'     Number of "
                  "shell minibeads :',I6,/,'     Surface-corrected number of minibeads :',F9.1,/,"
                  "'     Surface :',F9.1,/,'     Ratio S-V :',F7.3,/,'     Ratio Neff-Nfill (rh0) "
                  ":',F7.3,/)",
                  {shell.sigma, nfill, fill.volume, shell.size(), s.neff, s.surface, s.ratio_sv,
                   s.ratio_nf});
  }
  // Without a filling model only Neff is measured: the filling fields, S and
  // the ratios are shown as they stand (zero).
  records::emit(out, Log, "(A20,2(2X,F5.2),2X,I6,F6.1,2X,F8.1,2X,I5,2(2X,F6.1),2(2X,F7.3))",
                {std::string(m.title), m.aer, shell.sigma, nfill, fill.rg, fill.volume,
                 shell.size(), s.neff, s.surface, s.ratio_sv, s.ratio_nf});
  // Factor Q appears only when the analysis computed one, and only in internal mode.
  if (s.factor_q && is_internal) {
    records::emit(out, Console | Log,
                  "(/,'     Factor Q for correction of DSA rotational results: ',F6.3)",
                  {*s.factor_q});
  }
}

// `both` means console and log in internal mode and the log alone otherwise. The approximate call
// and its correction follow it, the exact and iterative calls always reach the console, and the
// estimate bookkeeping goes only to the log.
void write_step(ShellStep step, records::To both, records::Outputs& out) {
  switch (step) {
    case ShellStep::ApproximateCall:
      records::emit_free(out, both, {"Call APPROX for approximate calculation"});
      break;
    case ShellStep::CorrectionFollows:
      records::emit(out, both, "('    Correction to approximate results')");
      break;
    case ShellStep::ExactCall:
      records::emit_free(out, Console | Log, {"Call VANTO with matrix inversion"});
      break;
    case ShellStep::EstimatesCarried:
      records::emit_free(out, Log, {"Construct table of neighbors"});
      records::emit_free(out, Log, {"Recalculate estimates of forces"});
      break;
    case ShellStep::IterativeCall:
      records::emit_free(out, Console | Log, {"Call VANTO with iterative procedure from estimates"});
      break;
    case ShellStep::EstimatesKept:
      records::emit_free(out, Log, {"Save coordinates and forces for next iteration"});
      break;
  }
}

// The CPU seconds go only to the console. Then come the sigmas of the whole series, then each row
// of the property table, prefixed by its number counting from 1.
void write_loop_end(const ShellLoopFinished& f, records::Outputs& out) {
  records::emit_free(out, Console, {"CPU SECONDS", static_cast<Real>(f.last_shell_seconds)});
  std::vector<records::Value> sig;
  for (const Shell& s : f.series->shells) sig.emplace_back(s.sigma);
  records::emit(out, Console | Log, "(4X,10F9.3)", sig);
  const PropertyTable& table = *f.table;
  for (int row = 0; row < table.size(); ++row) {
    std::vector<records::Value> v;
    v.emplace_back(row + 1);
    for (Real x : table.values[row]) v.emplace_back(x);
    records::emit(out, Console | Log, "(1X,I2,1X,12(1P,E9.2))", v);
  }
}

}  // namespace

// Writes one free-format line: the count of shells, then a trailing ! note.
void write_shellcoords_header(std::ostream& os, int nsigma) {
  os << records::free_line({nsigma, "   !Number of shells"});
}

// Reads the parallel arrays x, y, z and r at the same index. The loop runs to shell.size(), so
// each array must hold at least that many entries.
void write_shellcoords_shell(std::ostream& os, const Shell& shell) {
  os << records::free_line({shell.size(), shell.sigma, shell.rg, shell.volume,
                            " ! N,sigma,Rg,Vol"});
  for (int i = 0; i < shell.size(); ++i) {
    os << records::free_line({shell.x[i], shell.y[i], shell.z[i], shell.r[i]});
  }
}

// Holds references to settings and outputs, so both must outlive the report. shellcoords may be
// null, and every write to it is then skipped.
ShellReport::ShellReport(const Settings& settings, records::Outputs& out,
                         std::ostream* shellcoords)
    : settings_(settings), out_(out), shellcoords_(shellcoords) {}

// Dispatches on the event's alternative with if constexpr, and an alternative with no branch
// writes nothing. Internal mode widens `both` and adds the building, surface and loop-end lines;
// advanced mode adds the calculation type.
void ShellReport::on_event(const ShellEvent& event) {
  records::Outputs& out = out_;
  const bool is_internal = settings_.internal;
  // The lines of the shell loop that the console shows in internal mode only.
  const records::To both = is_internal ? (Console | Log) : Log;
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, SeriesRead>) {
          records::emit(out, Log | Console,
                        "(' True extrapolation.',/,' Number of points (values of SIGMA): ',I2)",
                        {e.nsigma});
        } else if constexpr (std::is_same_v<E, AutomaticSearchAsked>) {
          records::emit(out, Console | Log,
                        "(' SigmaMin and SigmaMax to be estimated automatically')");
          // The N ranges for the first and last sigma reach only the console, not the log.
          records::emit(out, Console,
                        "('    According to INTER=',I1,' :',/,'       For SIGMAMAX, N between',"
                        "I6,'  and',I6,/,'       For SIGMAMIN, N between',I6,'  and',I6)",
                        {e.inter_number, e.first.lo, e.first.hi, e.last.lo, e.last.hi});
        } else if constexpr (std::is_same_v<E, SearchStarted>) {
          records::emit(out, Console | Log,
                        "(' Estimation of first and last sigma for ','the shell extrapolation')");
        } else if constexpr (std::is_same_v<E, RangeSought>) {
          records::emit(out, Console | Log,
                        "('    Finding sigma so that N is between',I5,' and',I5)",
                        {e.range.lo, e.range.hi});
        } else if constexpr (std::is_same_v<E, TrialShell>) {
          records::emit(out, Console | Log,
                        "('    For sigma=',F6.3,' the number of minibeads is N=',I5)",
                        {e.sigma, e.minibeads});
        } else if constexpr (std::is_same_v<E, SearchFailed>) {
          // Both endings give the same advice to assign sigmas by hand. One is running out of
          // trials; the other is no radius giving a shell that is neither empty nor too large.
          if (e.is_out_of_trials) {
            records::emit(out, Console | Log,
                          "(' Maximum number of trials=',I2,' exceeded',/,' Estimation of first "
                          "and last sigmas has failed',/,' Employ manual assignment of sigmas')",
                          {e.trials});
          } else {
            records::emit(out, Console | Log,
                          "(' No minibead radius gives a shell that is neither empty nor larger "
                          "than the program allows (',I2,' trials)',/,' Estimation of first "
                          "and last sigmas has failed',/,' Employ manual assignment of sigmas')",
                          {e.trials});
          }
        } else if constexpr (std::is_same_v<E, RangeMissed>) {
          // Unlike the other search messages, this warning also goes to the results file, because
          // the sigma taken gives a count outside the range asked for.
          records::emit(out, Console | Log | Res,
                        "(' *** Warning: no minibead radius gives a shell of more than',I6,' and "
                        "at most',I6,' minibeads:',/,'     sigma=',F6.3,' with N=',I6,', the "
                        "nearest count reached, is taken')",
                        {e.range.lo, e.range.hi, e.sigma, e.minibeads});
        } else if constexpr (std::is_same_v<E, SearchSucceeded>) {
          const SigmaBounds& f = e.found;
          // sigma1 is the largest radius and sigma2 the smallest, so they print in the reverse
          // order of the bounds message below.
          records::emit(out, Console | Log,
                        "(' Estimation of first and last sigmas has been succesfull',/,' For "
                        "sigma1=',F6.3,'  N1=',I6,' For sigma2=',F6.3,'  N2=',I6)",
                        {f.sigmamax, f.sigmamax_minibeads, f.sigmamin, f.sigmamin_minibeads});
        } else if constexpr (std::is_same_v<E, BoundsFound>) {
          const SigmaBounds& f = e.found;
          records::emit(out, Console | Log,
                        "(' Succesful automatic determination of bounds for SIGMA',/,' SIGMAMIN "
                        "=',F6.2,'  with ',I4,' minibeads',/,' SIGMAMAX =',F6.2,'  with ',I4,"
                        "' minibeads')",
                        {f.sigmamin, f.sigmamin_minibeads, f.sigmamax, f.sigmamax_minibeads});
          records::emit(out, Console | Log,
                        "(' Number of points in extrapolations ','(values of SIGMA): ',I2)",
                        {e.nsigma});
        } else if constexpr (std::is_same_v<E, SigmaRangeChosen>) {
          records::emit(out, Log | Console,
                        "(' Minibeads radius (Angstroms) between:',F5.2,' and',F5.2)",
                        {e.sigmamin, e.sigmamax});
        } else if constexpr (std::is_same_v<E, SeriesStarted>) {
          // The shellcoords header is written here, before any ShellBuilt adds a shell, so the
          // shell count comes first in the file.
          if (shellcoords_) write_shellcoords_header(*shellcoords_, e.nsigma);
        } else if constexpr (std::is_same_v<E, ShellBuildStarted>) {
          if (is_internal) {
            records::emit(out, Console | Log, "(' Building shell',I3,' for sigma =',F6.2)",
                          {e.number, e.sigma});
          }
        } else if constexpr (std::is_same_v<E, RoughShellOverflow>) {
          // The overflow notice goes only to the console; the log gets no record of it here.
          records::emit(out, Console,
                        "('    FOR SIGMA=',F7.2,/,'    NUMBER OF BEADS IN ROUGH SHELL MODEL',' "
                        "GREATER THAN PROGRAM DIMENSION=',I6)",
                        {e.sigma, e.limit});
        } else if constexpr (std::is_same_v<E, FillingAndShellCut>) {
          records::emit(out, Log,
                        "('    Generated filled model with',I6,' minibeads',/,'    Generated "
                        "shell  model with',I6,' minibeads')",
                        {e.filling, e.shell});
        } else if constexpr (std::is_same_v<E, ExtraBeadsAdded>) {
          records::emit(out, Log,
                        "(' Adding',I4,' beads to the',I5,' beads in the shell.',' Total "
                        "beads:',I5)",
                        {e.extra, e.surface, e.total});
        } else if constexpr (std::is_same_v<E, ShellBuilt>) {
          if (shellcoords_) write_shellcoords_shell(*shellcoords_, *e.shell);
        } else if constexpr (std::is_same_v<E, SurfaceMeasured>) {
          write_surface(e, is_internal, out);
        } else if constexpr (std::is_same_v<E, ShellLoopStarted>) {
          // In advanced mode the calculation type goes to console and log, and in a second layout
          // to the results file.
          if (settings_.advanced) {
            records::emit(out, Console | Log, "(' Type of hydrodynamic calculation: IND=',I1,/)",
                          {settings_.inter_number()});
            records::emit(out, Res, "('      Type of hydrodynamic calculation:',I3)",
                          {settings_.inter_number()});
          }
          // After this line the progress line is opened, sized to nsigma shells, and it lives
          // until ShellLoopFinished resets it.
          records::emit_free(out, Log, {"NSIGM=", e.nsigma});
          // On a terminal, the shell being solved: a solve of the largest
          // shells takes long, and the console says nothing meanwhile.
          progress_.emplace(out.progress, "Shell models", e.nsigma);
        } else if constexpr (std::is_same_v<E, ShellSolveStarted>) {
          const Shell& shell = *e.shell;
          const int n = shell.size();
          records::emit_free(out, Console, {"Shell with N=", n, "   sigma=", shell.sigma});
          records::emit_free(out, Log, {"Shell with N=", n, "  sigma=", shell.sigma});
          records::emit_free(out, Log, {"RG=", shell.rg, "   VOLUME=", shell.volume});
          // The text is kept so that the following SolverCallStarted can show it on the progress
          // line. A solver call before any ShellSolveStarted shows an empty text.
          solving_ = "solving shell " + std::to_string(e.number) + " of " +
                     std::to_string(e.count) + " (" + std::to_string(n) + " minibeads)";
          records::emit(out, Log, "(' First and last beads; coord. and radius')");
          // Only the first and last minibeads are logged, numbered from 1. With a single minibead,
          // the same one appears twice.
          for (int i : {0, n - 1}) {
            records::emit(out, Log, "(I5,3F8.2,2X,F8.2)",
                          {i + 1, shell.x[i], shell.y[i], shell.z[i], shell.r[i]});
          }
        } else if constexpr (std::is_same_v<E, SolverCallStarted>) {
          records::emit(out, both,
                        "(' VANTO calculation...  ',/,' NBEADS IVOLG IVOLR IVOLV   IND :',/,1X,"
                        "5I6,/)",
                        {e.nbeads, e.ivolg, e.ivolr, e.ivolv, e.ind});
          // progress_ exists only between ShellLoopStarted and ShellLoopFinished, so no progress
          // is shown outside that window.
          if (progress_) progress_->say(solving_);
        } else if constexpr (std::is_same_v<E, SolverCallNotes>) {
          write_solver_notes(*e.notes, {is_internal, false}, out);
        } else if constexpr (std::is_same_v<E, ShellStep>) {
          write_step(e, both, out);
        } else if constexpr (std::is_same_v<E, DirectSolveAnnounced>) {
          records::emit(out, Console | Log,
                        "(' Sigma= ',F8.3,/,' Number of minibeads: ',I4,/,' Approximate CPU "
                        "time (PC Pentium 3.0GHz):',I5,' seconds')",
                        {e.sigma, e.minibeads, e.cpu_seconds});
        } else if constexpr (std::is_same_v<E, IterativeSolveAnnounced>) {
          records::emit(out, Console | Log, "(' Sigma= ',F8.3,/,' Number of minibeads: ',I4)",
                        {e.sigma, e.minibeads});
        } else if constexpr (std::is_same_v<E, CallResults>) {
          const HydroResult& r = *e.result;
          const auto& p = r.phys;
          // Direct solves log their results only. Other calls follow `both`, so the console sees
          // them in internal mode.
          records::emit(out, e.is_direct ? Log : both, results_line,
                        {p.dt, r.mean_rotational(), p.tau[0], p.tau[1], p.tau[2], p.tau[3],
                         p.tau[4], p.intrinsic_viscosity, p.s});
        } else if constexpr (std::is_same_v<E, CorrectionFactors>) {
          records::emit(out, Console | Log,
                        "('CORRECTION FACTORS: CORRDT,CORRDR,CORRVI: ',3F7.3)",
                        {e.dt, e.dr, e.vi});
        } else if constexpr (std::is_same_v<E, ShellNotConverged>) {
          // The warning is written only to the results file, alongside the results it qualifies.
          records::emit(out, Res,
                        "(/,' *** WARNING: the iterative method did not converge for the ',"
                        "'shell of sigma=',F8.3,' (',I6,' minibeads):',/,"
                        "'     its results are those of the last block')",
                        {e.sigma, e.minibeads});
        } else if constexpr (std::is_same_v<E, ShellSolved>) {
          const auto& p = e.result->phys;
          // After a shell is solved, the log gets the translational diffusion and the five
          // relaxation times. The rotational, viscosity and sedimentation values of the per-call
          // line are left out.
          records::emit(out, Log,
                        "('    Results in physical units: DT,','TIM1,TIM2,TIM3,TIM4,TIM5',/,4X,"
                        "9(E10.4,1X),/)",
                        {p.dt, p.tau[0], p.tau[1], p.tau[2], p.tau[3], p.tau[4]});
        } else if constexpr (std::is_same_v<E, ShellLoopFinished>) {
          // The loop-end table appears in internal mode only, but the progress line is closed in
          // every mode.
          if (is_internal) write_loop_end(e, out);
          progress_.reset();
        }
      },
      event);
}

}  // namespace mortavel
