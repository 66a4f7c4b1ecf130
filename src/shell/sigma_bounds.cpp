// Automatic sigma bounds for primary models of spheres.
#include "shell/sigma_bounds.hpp"

#include <cmath>
#include <optional>
#include <tuple>
#include <utility>

#include "core/constants.hpp"
#include "records/run_stop.hpp"
#include "shell/subunit_shells.hpp"

namespace mortavel {

namespace {

constexpr int max_trials = 10;
constexpr Real start_step = 1.5f;
constexpr CountRange first_range{400, 500};

bool in_range(int n, CountRange r) { return n > r.lo && n <= r.hi; }

void trial_line(records::Outputs& out, Real sigma, int n) {
  records::emit(out, records::Console | records::Log,
                "('    For sigma=',F6.3,' the number of minibeads is N=',I5)", {sigma, n});
}

void finding_line(records::Outputs& out, CountRange r) {
  records::emit(out, records::Console | records::Log,
                "('    Finding sigma so that N is between',I5,' and',I5)", {r.lo, r.hi});
}

SigmaBounds failed(records::Outputs& out) {
  records::emit(out, records::Console | records::Log,
                "(' Maximum number of trials=',I2,' exceeded',/,' Estimation of first and last "
                "sigmas has failed',/,' Employ manual assignment of sigmas')",
                {max_trials});
  return SigmaBounds{};
}

// The damped search for a shell whose count lies in `r`, from `sigma`: a
// shell with too many minibeads (or more than the limit, -1) takes larger
// ones, a shell with too few smaller ones, by a step that shrinks as
// sqrt(1.5), 1.5^(1/4), ... `trial` builds the shell of its radius, which
// it may adjust, and returns its count. The radius and count found, or
// nothing after the largest number of trials.
template <class Trial>
std::optional<std::pair<Real, int>> damped_search(Real sigma, CountRange r, Trial trial) {
  Real f = start_step;
  for (int t = 1; t <= max_trials; ++t) {
    const int n = trial(sigma);
    if (in_range(n, r)) return std::pair{sigma, n};
    f = std::sqrt(f);
    sigma = (n == -1 || n > r.hi) ? sigma * f : sigma / f;
  }
  return std::nullopt;
}

}  // namespace

Real centres_rg(const PrimaryModel& primary) {
  // sum_i sum_j |ci - cj|^2 / (2 N^2) equals the mean squared distance from
  // the centroid, which costs one pass instead of N^2 pairs.
  const int n = primary.size();
  if (n == 0) return 0.0f;
  const std::array<const std::vector<Real>*, 3> c{&primary.x, &primary.y, &primary.z};
  Accum msd = 0.0;
  for (const auto* axis : c) {
    Accum mean = 0.0;
    for (Real v : *axis) mean += v;
    mean /= n;
    Accum s = 0.0;
    for (Real v : *axis) s += (v - mean) * (v - mean);
    msd += s / n;
  }
  return static_cast<Real>(std::sqrt(msd));
}

SigmaBounds search_shell_counts(CountRange a, CountRange b, int nmx, const PrimaryIndex& primary,
                      records::Outputs& out) {
  // Trial shells are built and dropped; only their counts matter here.
  FillingModel fill;
  BeadModel beads;
  records::emit(out, records::Console | records::Log,
                "(' Estimation of first and last sigma for ','the shell extrapolation')");
  SigmaBounds found;
  auto trial = [&](Real& sigma) {
    const int n = cut_rough_shell(sigma, nmx, primary, fill, beads, out);
    trial_line(out, sigma, n);
    return n;
  };
  finding_line(out, a);
  const auto first = damped_search(
      2.0f * centres_rg(primary.model()) / std::sqrt(static_cast<Real>(a.hi)), a, trial);
  if (!first) return failed(out);
  std::tie(found.sigmamax, found.sigmamax_minibeads) = *first;

  finding_line(out, b);
  const auto last = damped_search(
      found.sigmamax * std::sqrt(static_cast<Real>(found.sigmamax_minibeads) / static_cast<Real>(b.hi)), b, trial);
  if (!last) return failed(out);
  std::tie(found.sigmamin, found.sigmamin_minibeads) = *last;

  records::emit(out, records::Console | records::Log,
                "(' Estimation of first and last sigmas has been succesfull',/,' For sigma1=',F6.3,"
                "'  N1=',I6,' For sigma2=',F6.3,'  N2=',I6)",
                {found.sigmamax, found.sigmamax_minibeads, found.sigmamin, found.sigmamin_minibeads});
  return found;
}

SigmaBounds search_subunit_shell_counts(CountRange a, CountRange b, int nmx,
                                        const SubunitStructure& s, records::Outputs& out) {
  records::emit(out, records::Console | records::Log,
                "(' Estimation of first and last sigma for ','the shell extrapolation')");
  const CountRange ra{a.lo - s.nextra, a.hi - s.nextra};
  const CountRange rb{b.lo - s.nextra, b.hi - s.nextra};
  // A closed cylinder takes no minibead wider than itself: trials stay below
  // the thinnest one.
  Real cap = 0.0f;
  for (int i = 0; i < s.nsub; ++i) {
    if (s.bodies[i].type == BodyType::ClosedCylinder && (cap == 0.0f || s.bodies[i].semishort < cap)) cap = s.bodies[i].semishort;
  }
  auto trial = [&](Real& sigma) {
    if (cap > 0.0f && sigma > cap) sigma = cap;
    const int shell = subunit_shell(s, sigma).size();
    const int n = shell + s.nextra > nmx ? -1 : shell;
    trial_line(out, sigma, n);
    return n;
  };
  SigmaBounds found;
  finding_line(out, ra);
  // Without any surface or range to reach there is nothing to search for.
  if (!(s.surface > 0.0f) || ra.hi <= 0 || rb.hi <= 0) return failed(out);
  Real sigma = std::sqrt(s.surface / (static_cast<float>(constants::pi_subunits) * static_cast<Real>(ra.hi)));
  bool ok = false;
  for (int t = 1; t <= max_trials; ++t) {
    const int n = trial(sigma);
    if (in_range(n, ra)) {
      found.sigmamax = sigma;
      found.sigmamax_minibeads = n;
      ok = true;
      break;
    }
    if (n == -1 || n > ra.hi) {
      sigma = sigma * start_step;
    } else if (n > 0) {
      sigma = sigma * std::sqrt(static_cast<Real>(n) / static_cast<Real>(ra.lo));
    } else {
      // No minibead at all would make the next radius 0.
      sigma = sigma / 2.0f;
    }
  }
  if (!ok) return failed(out);

  finding_line(out, rb);
  const auto last = damped_search(
      found.sigmamax * std::sqrt(static_cast<Real>(found.sigmamax_minibeads) / static_cast<Real>(rb.hi)), rb, trial);
  if (!last) return failed(out);
  std::tie(found.sigmamin, found.sigmamin_minibeads) = *last;
  records::emit(out, records::Console | records::Log,
                "(' Estimation of first and last sigmas has been succesfull',/,' For sigma1=',F6.3,"
                "'  N1=',I6,' For sigma2=',F6.3,'  N2=',I6)",
                {found.sigmamax, found.sigmamax_minibeads, found.sigmamin, found.sigmamin_minibeads});
  return found;
}

SigmaBounds estimate_sigma_bounds(const Settings& settings, CountRange a, CountRange b,
                     const PrimaryIndex& primary, records::Outputs& out,
                     const SubunitStructure* subunits) {
  const int nmx = largest_shell(settings.inter);
  const SigmaBounds found = subunits ? search_subunit_shell_counts(a, b, nmx, *subunits, out)
                                     : search_shell_counts(a, b, nmx, primary, out);
  if (found.sigmamax_minibeads != -1 && found.sigmamin_minibeads != -1) {
    records::emit(out, records::Console | records::Log,
                  "(' Succesful automatic determination of bounds for SIGMA',/,' SIGMAMIN =',F6.2,"
                  "'  with ',I4,' minibeads',/,' SIGMAMAX =',F6.2,'  with ',I4,' minibeads')",
                  {found.sigmamin, found.sigmamin_minibeads, found.sigmamax, found.sigmamax_minibeads});
    return found;
  }
  throw RunStop(records::Console | records::Log,
                "('*** ERROR. It was not possible to estimate  SIGMAMIN',' and SIGMAMAX',/,'    "
                "Use your own estimates. Program stops')");
}

SigmaBounds find_sigma_bounds(const Settings& settings, const PrimaryIndex& primary,
                              records::Outputs& out, const SubunitStructure* subunits) {
  // INTER -9 asks for far larger smallest shells. Trials are still limited
  // to NMX beads, so with the usual 2000 that search cannot succeed.
  const CountRange b = settings.inter_number() == -9 ? CountRange{13000, 15000} : CountRange{1800, 2000};
  records::emit(out, records::Console | records::Log,
                "(' SigmaMin and SigmaMax to be estimated automatically')");
  records::emit(out, records::Console,
                "('    According to INTER=',I1,' :',/,'       For SIGMAMAX, N between',I6,'  and',"
                "I6,/,'       For SIGMAMIN, N between',I6,'  and',I6)",
                {settings.inter_number(), first_range.lo, first_range.hi, b.lo, b.hi});
  const SigmaBounds found = estimate_sigma_bounds(settings, first_range, b, primary, out, subunits);
  records::emit(out, records::Console | records::Log,
                "(' Number of points in extrapolations ','(values of SIGMA): ',I2)",
                {automatic_nsigma});
  return found;
}

}  // namespace mortavel
