// Shell-size lines, the sigma series and the shell models of a case.
#include "shell/shell_models.hpp"

#include <charconv>  // for to_chars
#include <optional>

#include "core/constants.hpp"
#include "core/value_limits.hpp"
#include "model/bead_model.hpp"
#include "records/free_output.hpp"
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
                        const PrimaryIndex& index, records::Outputs& out,
                        const SubunitStructure* subunits) {
  const ShellSizeInput& in = *input.shell_sizes;
  const std::string& source = input.source;
  ShellSeries series;
  series.nsigma = in.nsigma;
  if (in.nsigma > 1) {
    records::emit(out, records::Log | records::Console,
                  "(' True extrapolation.',/,' Number of points (values of SIGMA): ',I2)",
                  {in.nsigma});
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
    const SigmaBounds found = find_sigma_bounds(settings, index, out, subunits);
    series.nsigma = automatic_nsigma;
    series.sigmamin = found.sigmamin;
    series.sigmamax = found.sigmamax;
  } else if (in.nsigma == 1) {
    RunStop stop = RunStop::with_text(
        records::Console, records::free_line({" *** SORRY !!! Estimated extrapolation not implemented"}));
    stop.add_text(records::Console, records::free_line({"    as yet in this version"}));
    add_place(stop, records::Console, source, in.nsigma_line);
    throw stop;
  } else {
    RunStop stop = RunStop::with_text(records::Console,
                                      records::free_line({" *** ERROR: Unvalid NSIGMA=", in.nsigma}));
    add_place(stop, records::Console, source, in.nsigma_line);
    throw stop;
  }
  records::emit(out, records::Log | records::Console,
                "(' Minibeads radius (Angstroms) between:',F5.2,' and',F5.2)",
                {series.sigmamin, series.sigmamax});
  return series;
}

void write_shellcoords(std::ostream& os, const Shell& shell) {
  os << records::free_line({shell.size(), shell.sigma, shell.rg, shell.volume,
                            " ! N,sigma,Rg,Vol"});
  for (int i = 0; i < shell.size(); ++i) {
    os << records::free_line({shell.x[i], shell.y[i], shell.z[i], shell.r[i]});
  }
}

}  // namespace

ShellSeries build_shells(const Settings& settings, const CaseInput& input,
                         const PrimaryModel& primary, records::Outputs& out,
                         std::ostream* shellcoords, const SubunitStructure* subunits) {
  // The sphere index serves the automatic search and every shell of the case.
  const PrimaryIndex index(primary);
  ShellSeries series = sigma_range(settings, input, index, out, subunits);

  series.sigma = sigma_series(series.nsigma, series.sigmamin, series.sigmamax);
  if (shellcoords) *shellcoords << records::free_line({series.nsigma, "   !Number of shells"});

  const int limit = largest_shell(settings.inter);
  BeadModel beads;
  // A shell that cannot be built comes from the radii read on the
  // shell-size lines: its stop names them (the automatic bounds have none).
  const ShellSizeInput& sizes = *input.shell_sizes;
  try {
    for (int k = 1; k <= series.nsigma; ++k) {
      const Real sigma = series.sigma[k - 1];
      if (settings.internal) {
        records::emit(out, records::Console | records::Log,
                      "(' Building shell',I3,' for sigma =',F6.2)", {k, sigma});
      }
      if (subunits) {
        Shell shell = subunit_shell_model(*subunits, sigma, out);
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
        series.shells.push_back(std::move(shell));
        if (shellcoords) write_shellcoords(*shellcoords, series.shells.back());
        if (k == series.nsigma && settings.inter == Interaction::DoubleSumLarge) {
          series.surface = surface_analysis(settings, input.header.title, 0.0f,
                                            series.shells.back(), series.filling, out);
        }
        continue;
      }
      const int nshell = cut_rough_shell(sigma, limit, index, series.filling, beads, out);
      records::emit(out, records::Log,
                    "('    Generated filled model with',I6,' minibeads',/,'    Generated shell  "
                    "model with',I6,' minibeads')",
                    {series.filling.size(), nshell});
      if (nshell < 0) {
        throw RunStop::with_text(
            records::Console,
            records::free_line({"   SIGMAMIN (lowest shell minibead radius) must be increased"}));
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
      series.shells.push_back(std::move(shell));
      if (shellcoords) write_shellcoords(*shellcoords, series.shells.back());

      if (k == series.nsigma && settings.inter == Interaction::DoubleSumLarge) {
        series.surface = surface_analysis(settings, input.header.title, primary.aer,
                                          series.shells.back(), series.filling, out);
      }
    }
  } catch (RunStop& stop) {
    if (sizes.nsigma > 1) {
      stop.add(records::Console, "(4X,A,', lines',I6,' and',I6,': SIGMAMIN and SIGMAMAX')",
               {input.source, sizes.sigmamin_line, sizes.sigmamax_line});
    }
    throw;
  }
  if (shellcoords) shellcoords->flush();
  return series;
}

}  // namespace mortavel
