// Shell-size lines, the sigma series and the shell models of a case.
#include "shell/shell_models.hpp"

#include <optional>

#include "core/constants.hpp"
#include "core/run_stop.hpp"
#include "records/free_output.hpp"
#include "shell/filling_model.hpp"
#include "shell/sigma_bounds.hpp"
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
  return s;
}

namespace {

// Reads lines 5 to 7 of the case (or runs the automatic search) and checks
// what was read. Returns with c.nsigma >= 2 and 0 < SIGMAMIN <= SIGMAMAX.
void read_sigma_range(const Settings& settings, CaseSettings& c, records::LineSource& data,
                      const PrimaryIndex& index, FillingModel& fill, BeadModel& beads,
                      records::Outputs& out) {
  int nsigma = 0;
  data.read_free(nsigma, "NSIGMA, the number of shell models");
  const long nsigma_line = data.line_number();
  c.nsigma = nsigma;
  if (nsigma > 1) {
    records::emit(out, records::Log | records::Console,
                  "(' True extrapolation.',/,' Number of points (values of SIGMA): ',I2)", {nsigma});
    if (nsigma > constants::max_shells) {
      records::emit(out, records::Console | records::Log,
                    "(' *** ERROR: NSIGMA=',I6,' is more than the',I3,' shell models a case can "
                    "hold',/,4X,A,', line',I6)",
                    {nsigma, constants::max_shells, data.source(), nsigma_line});
      throw RunStop("NSIGMA above the number of shells a case can hold");
    }
    data.read_free(c.sigmamin, "SIGMAMIN, the smallest minibead radius (Angstroms)");
    const long min_line = data.line_number();
    data.read_free(c.sigmamax, "SIGMAMAX, the largest minibead radius (Angstroms)");
    if (!(c.sigmamin > 0.0f)) {
      records::emit(out, records::Console | records::Log,
                    "(' *** ERROR: SIGMAMIN (',G12.5,') must be a positive radius (Angstroms)',/,"
                    "4X,A,', line',I6)",
                    {c.sigmamin, data.source(), min_line});
      throw RunStop("SIGMAMIN not positive");
    }
    if (c.sigmamin > c.sigmamax) {
      records::emit(out, records::Console | records::Log,
                    "(' *** ERROR: SIGMAMIN (',F8.3,') is greater than SIGMAMAX (',F8.3,')',/,4X,"
                    "A,', line',I6,': SIGMAMIN, the smaller radius, comes first')",
                    {c.sigmamin, c.sigmamax, data.source(), min_line});
      throw RunStop("SIGMAMIN greater than SIGMAMAX");
    }
  } else if (nsigma == -1) {
    sigmaauto(settings, c, index, fill, beads, out);
  } else if (nsigma == 1) {
    records::emit_free(out, records::Console,
                       {" *** SORRY !!! Estimated extrapolation not implemented"});
    records::emit_free(out, records::Console, {"    as yet in this version"});
    throw RunStop("NSIGMA=1: estimated extrapolation not implemented");
  } else {
    records::emit_free(out, records::Console, {" *** ERROR: Unvalid NSIGMA=", nsigma});
    throw RunStop("invalid NSIGMA");
  }
  records::emit(out, records::Log | records::Console,
                "(' Minibeads radius (Angstroms) between:',F5.2,' and',F5.2)",
                {c.sigmamin, c.sigmamax});
}

void write_shellcoords(std::ostream& os, const Shell& shell) {
  os << records::free_line({shell.size(), shell.sigma, shell.rg, shell.volume,
                            " ! N,sigma,Rg,Vol"});
  for (int i = 0; i < shell.size(); ++i) {
    os << records::free_line({shell.x[i], shell.y[i], shell.z[i], shell.r[i]});
  }
}

}  // namespace

void shellmodels(const Settings& settings, CaseSettings& c, records::LineSource& data,
                 const PrimaryModel& primary, ShellStore& store, FillingModel& fill,
                 BeadModel& beads, records::Outputs& out, std::ostream* shellcoords) {
  store = ShellStore{};
  // The sphere index serves the automatic search and every shell of the case.
  const PrimaryIndex index(primary);
  read_sigma_range(settings, c, data, index, fill, beads, out);

  if (settings.imode == 41) {
    records::emit(out, records::Console | records::Log,
                  "(' *** SORRY !!! Shell models of subunit structures',/,'     are not available "
                  "yet in this version')");
    throw RunStop("shell models of subunit structures not available");
  }

  store.sigma = sigma_series(c.nsigma, c.sigmamin, c.sigmamax);
  const bool keep_coords = settings.internal && shellcoords != nullptr;
  if (keep_coords) *shellcoords << records::free_line({c.nsigma, "   !Number of shells"});

  for (int k = 1; k <= c.nsigma; ++k) {
    const Real sigma = store.sigma[k - 1];
    if (settings.internal) {
      records::emit(out, records::Console | records::Log,
                    "(' Building shell',I3,' for sigma =',F6.2)", {k, sigma});
    }
    const int nshell = roughshell(sigma, c.nmx, index, fill, beads, out);
    records::emit(out, records::Log,
                  "('    Generated filled model with',I6,' minibeads',/,'    Generated shell  "
                  "model with',I6,' minibeads')",
                  {fill.size(), nshell});
    beads.unit_cm = static_cast<Real>(constants::angstrom_cm);
    if (nshell < 0) {
      records::emit_free(out, records::Console,
                         {"   SIGMAMIN (lowest shell minibead radius) must be increased"});
      throw RunStop("shell model larger than NMX");
    }
    if (nshell == 0) {
      // No lattice point fell inside the particle: nothing to solve, and an
      // extrapolation through an empty model would be meaningless.
      records::emit(out, records::Console | records::Log,
                    "('    FOR SIGMA=',F7.2,/,'    NO MINIBEAD OF THE FILLING MODEL LIES INSIDE "
                    "THE PARTICLE',/,'    SIGMAMAX (largest shell minibead radius) must be "
                    "decreased')",
                    {sigma});
      throw RunStop("empty shell model");
    }

    Shell shell;
    shell.sigma = sigma;
    shell.x = beads.x;
    shell.y = beads.y;
    shell.z = beads.z;
    shell.r = beads.r;
    shell.rg = fill.rg;
    shell.volume = fill.volume;
    store.shells.push_back(std::move(shell));
    if (keep_coords) write_shellcoords(*shellcoords, store.shells.back());

    if (k == c.nsigma && settings.inter == 3) {
      store.surface = surface_analysis(settings, c, store.shells.back(), fill, out);
    }
  }
  if (keep_coords) shellcoords->flush();
}

}  // namespace mortavel
