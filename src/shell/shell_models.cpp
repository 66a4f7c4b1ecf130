// Shell-size lines, the sigma series and the shell models of a case.
#include "shell/shell_models.hpp"

#include <charconv>  // for to_chars
#include <optional>

#include "core/constants.hpp"
#include "core/value_limits.hpp"
#include "model/bead_model.hpp"
#include "model/case_names.hpp"
#include "records/run_stop.hpp"
#include "shell/filling_model.hpp"
#include "shell/sigma_bounds.hpp"
#include "shell/subunit_shells.hpp"
#include "shell/surface.hpp"

namespace mortavel {

std::vector<Real> sigma_series(int nsigma, Real sigmamin, Real sigmamax) {
  std::vector<Real> s(nsigma);
  // Evaluated in double and stored in single precision, so that the ends are
  // exactly the bounds read. The product k (max - min) is formed before the
  // division: dividing first rounds the step on its own, which moves some
  // radii of long series by one unit in the last place (19 radii between
  // 0.30 and 2.65, for one).
  const double top = sigmamax;
  const double range = static_cast<double>(sigmamax) - sigmamin;
  for (int k = 0; k < nsigma; ++k) s[k] = static_cast<Real>(top - k * range / (nsigma - 1));
  // The difference is exact in double unless SIGMAMIN is some 1e-9 of
  // SIGMAMAX or less; the last radius is then SIGMAMIN still, never 0.
  if (nsigma > 1) s[nsigma - 1] = sigmamin;
  return s;
}

namespace {

// A radius with three decimals, for a message.
std::string fixed3(Real v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

}  // namespace

std::optional<SeriesFault> undetermined_extrapolation(const Settings& settings,
                                                      const ShellSizeInput& in) {
  if (!in.is_usable()) return std::nullopt;
  const int shells = in.nsigma == -1 ? automatic_nsigma : in.nsigma;
  if (in.nsigma > 1 && in.sigmamin == in.sigmamax) {
    return SeriesFault{in.sigmamax_line,
                       "SIGMAMAX equals SIGMAMIN (" + fixed3(in.sigmamax) +
                           " Angstroms): " + std::to_string(shells) +
                           " shells of one minibead radius cannot be extrapolated to zero "
                           "radius; give two different radii"};
  }
  if (settings.order >= shells) {
    const std::string given = in.nsigma == -1 ? "the " + std::to_string(shells) + " shells of NSIGMA -1"
                                              : "the " + std::to_string(shells) + " shells of NSIGMA=" +
                                                    std::to_string(shells);
    return SeriesFault{in.nsigma_line,
                       "a polynomial of degree " + std::to_string(settings.order) + " (--order " +
                           std::to_string(settings.order) + ") has " +
                           std::to_string(settings.order + 1) + " coefficients, more than " + given +
                           " can fix: give more shells or a lower --order"};
  }
  return std::nullopt;
}

namespace {

// Checks the shell-size values read (or runs the automatic search) and
// reports the range. Returns the series bounds, nsigma >= 2 and
// 0 < SIGMAMIN <= SIGMAMAX.
ShellSeries sigma_range(const Settings& settings, const CaseInput& input,
                        const ShellCountSearch& search, ShellSink& sink) {
  const ShellSizeInput& in = *input.shell_sizes;
  const std::string& source = input.source;
  ShellSeries series;
  series.nsigma = in.nsigma;
  if (in.nsigma > 1) {
    sink.on_event(SeriesRead{in.nsigma});
    if (in.nsigma > constants::max_shells) {
      throw RunStop(records::Console | records::Log,
                    "(' *** ERROR: NSIGMA=',I6,' is more than the',I3,' shell models a case can "
                    "hold',/,4X,A,', line',I6)",
                    {in.nsigma, constants::max_shells, source, in.nsigma_line});
    }
    series.sigmamin = in.sigmamin;
    series.sigmamax = in.sigmamax;
    if (!(in.sigmamin > 0.0f)) {
      throw RunStop(records::Console | records::Log,
                    "(' *** ERROR: SIGMAMIN (',G12.5,') must be a positive radius (Angstroms)',/,"
                    "4X,A,', line',I6)",
                    {in.sigmamin, source, in.sigmamin_line});
    }
    // A minibead far larger than any particle gives a shell of a few huge
    // beads whose volumes leave single precision.
    if (!limits::is_length(in.sigmamax)) {
      throw RunStop(records::Console | records::Log,
                    "(' *** ERROR: SIGMAMAX (',1P,E10.3,') is more than',E8.1,' Angstroms, the "
                    "largest radius a model may hold',/,4X,A,', line',I6)",
                    {in.sigmamax, limits::max_length, source, in.sigmamax_line});
    }
    if (in.sigmamin > in.sigmamax) {
      throw RunStop(records::Console | records::Log,
                    "(' *** ERROR: SIGMAMIN (',F8.3,') is greater than SIGMAMAX (',F8.3,')',/,4X,"
                    "A,', line',I6,': SIGMAMIN, the smaller radius, comes first')",
                    {in.sigmamin, in.sigmamax, source, in.sigmamin_line});
    }
  } else if (in.nsigma == -1) {
    SigmaBounds found;
    try {
      found = find_sigma_bounds(settings, search, sink);
    } catch (CaseStop& stop) {
      // The other cases of the run do not depend on this one's search.
      stop.add(records::Console | records::Log,
               "(4X,A,', line',I6,': NSIGMA -1 of the case ',A,/,5X,'This case ends here; the "
               "other cases of the run go on.')",
               {source, in.nsigma_line, trimmed(input.header.nameout)});
      throw;
    }
    series.nsigma = automatic_nsigma;
    series.sigmamin = found.sigmamin;
    series.sigmamax = found.sigmamax;
  } else if (in.nsigma == 1) {
    // Free-format lines: a blank, then the text.
    RunStop stop(records::Console, "('  *** SORRY !!! Estimated extrapolation not implemented')");
    stop.add(records::Console, "('     as yet in this version')");
    add_place(stop, records::Console, source, in.nsigma_line);
    throw stop;
  } else {
    RunStop stop(records::Console, "('  *** ERROR: Unvalid NSIGMA=',I12)", {in.nsigma});
    add_place(stop, records::Console, source, in.nsigma_line);
    throw stop;
  }
  sink.on_event(SigmaRangeChosen{series.sigmamin, series.sigmamax});
  return series;
}

// The series of `input` between the bounds read or found by `search`, one
// shell per sigma from `build_one(sigma, series)`, which may use the
// series' filling model; with INTER 3 the smallest shell measured by
// `measure(shell, series)`. A shell that cannot be built comes from the
// radii read on the shell-size lines: its stop names them (the automatic
// bounds have none).
template <class BuildOne, class Measure>
ShellSeries build_series(const Settings& settings, const CaseInput& input,
                         const ShellCountSearch& search, ShellSink& sink, BuildOne build_one,
                         Measure measure) {
  ShellSeries series = sigma_range(settings, input, search, sink);
  series.sigma = sigma_series(series.nsigma, series.sigmamin, series.sigmamax);
  sink.on_event(SeriesStarted{series.nsigma});
  const ShellSizeInput& sizes = *input.shell_sizes;
  try {
    for (int k = 1; k <= series.nsigma; ++k) {
      const Real sigma = series.sigma[k - 1];
      sink.on_event(ShellBuildStarted{k, sigma});
      series.shells.push_back(build_one(sigma, series));
      sink.on_event(ShellBuilt{&series.shells.back()});
      if (k == series.nsigma && settings.inter == Interaction::DoubleSumLarge) {
        series.surface = measure(series.shells.back(), series);
      }
    }
  } catch (RunStop& stop) {
    if (sizes.nsigma > 1) {
      stop.add(records::Console, "(4X,A,', lines',I6,' and',I6,': SIGMAMIN and SIGMAMAX')",
               {input.source, sizes.sigmamin_line, sizes.sigmamax_line});
    }
    throw;
  }
  return series;
}

}  // namespace

ShellSeries build_shells(const Settings& settings, const CaseInput& input,
                         const PrimaryModel& primary, ShellSink& sink) {
  // The sphere index serves the automatic search and every shell of the case.
  const PrimaryIndex index(primary);
  const int limit = largest_shell(settings);
  const auto search = [&](CountRange a, CountRange b, int nmx, ShellSink& s) {
    return search_shell_counts(a, b, nmx, index, s);
  };
  BeadModel beads;
  const auto build_one = [&](Real sigma, ShellSeries& series) {
    const int nshell = cut_rough_shell(sigma, limit, index, series.filling, beads);
    if (nshell < 0) sink.on_event(RoughShellOverflow{sigma, limit});
    sink.on_event(FillingAndShellCut{series.filling.size(), nshell});
    if (nshell < 0) {
      throw RunStop(records::Console,
                    "('    SIGMAMIN (lowest shell minibead radius) must be increased')");
    }
    if (nshell == 0) {
      // No lattice point fell inside the particle: nothing to solve, and an
      // extrapolation through an empty model would be meaningless.
      throw RunStop(records::Console | records::Log,
                    "('    FOR SIGMA=',F7.2,/,'    NO MINIBEAD OF THE FILLING MODEL LIES INSIDE "
                    "THE PARTICLE',/,'    SIGMAMAX (largest shell minibead radius) must be "
                    "decreased')",
                    {sigma});
    }
    Shell shell;
    shell.sigma = sigma;
    shell.x = std::move(beads.x);
    shell.y = std::move(beads.y);
    shell.z = std::move(beads.z);
    shell.r = std::move(beads.r);
    beads.clear();
    shell.rg = series.filling.rg;
    shell.volume = series.filling.volume;
    return shell;
  };
  const auto measure = [&](const Shell& shell, const ShellSeries& series) {
    const SurfaceAnalysis s = surface_analysis(settings.factorr, shell, series.filling);
    sink.on_event(SurfaceMeasured{input.header.title, primary.aer, &shell, &series.filling, true, s});
    return s;
  };
  return build_series(settings, input, search, sink, build_one, measure);
}

ShellSeries build_subunit_shells(const Settings& settings, const CaseInput& input,
                                 const SubunitStructure& subunits, ShellSink& sink) {
  const int limit = largest_shell(settings);
  const auto search = [&](CountRange a, CountRange b, int nmx, ShellSink& s) {
    return search_subunit_shell_counts(a, b, nmx, subunits, s);
  };
  const auto build_one = [&](Real sigma, const ShellSeries&) {
    Shell shell = subunit_shell_model(subunits, sigma);
    if (subunits.nextra > 0) {
      sink.on_event(ExtraBeadsAdded{subunits.nextra, shell.size() - subunits.nextra, shell.size()});
    }
    if (shell.size() > limit) {
      throw RunStop(records::Console | records::Log,
                    "('    FOR SIGMA=',F7.2,' THE SHELL HAS',I6,' MINIBEADS, MORE THAN',I6,/,"
                    "'   SIGMAMIN (lowest shell minibead radius) must be increased')",
                    {sigma, shell.size(), limit});
    }
    if (shell.size() == 0) {
      throw RunStop(records::Console | records::Log,
                    "('    FOR SIGMA=',F7.2,' THE SHELL HAS NO MINIBEADS')", {sigma});
    }
    return shell;
  };
  const auto measure = [&](const Shell& shell, const ShellSeries& series) {
    const SurfaceAnalysis s = surface_without_filling(shell);
    sink.on_event(SurfaceMeasured{input.header.title, 0.0f, &shell, &series.filling, false, s});
    return s;
  };
  return build_series(settings, input, search, sink, build_one, measure);
}

ShellSeries build_shells(const Settings& settings, const CaseInput& input,
                         const ShellSource& source, ShellSink& sink) {
  if (const auto* primary = std::get_if<std::reference_wrapper<const PrimaryModel>>(&source))
    return build_shells(settings, input, primary->get(), sink);
  return build_subunit_shells(settings, input,
                              std::get<std::reference_wrapper<const SubunitStructure>>(source).get(),
                              sink);
}

}  // namespace mortavel
