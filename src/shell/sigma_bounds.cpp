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

SigmaBounds failed(ShellSink& sink) {
  sink.on_event(SearchFailed{max_trials});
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
                                ShellSink& sink) {
  // Trial shells are built and dropped; only their counts matter here.
  FillingModel fill;
  BeadModel beads;
  sink.on_event(SearchStarted{});
  SigmaBounds found;
  auto trial = [&](Real& sigma) {
    const int n = cut_rough_shell(sigma, nmx, primary, fill, beads);
    if (n < 0) sink.on_event(RoughShellOverflow{sigma, nmx});
    sink.on_event(TrialShell{sigma, n});
    return n;
  };
  sink.on_event(RangeSought{a});
  const auto first = damped_search(
      2.0f * centres_rg(primary.model()) / std::sqrt(static_cast<Real>(a.hi)), a, trial);
  if (!first) return failed(sink);
  std::tie(found.sigmamax, found.sigmamax_minibeads) = *first;

  sink.on_event(RangeSought{b});
  const auto last = damped_search(
      found.sigmamax * std::sqrt(static_cast<Real>(found.sigmamax_minibeads) / static_cast<Real>(b.hi)), b, trial);
  if (!last) return failed(sink);
  std::tie(found.sigmamin, found.sigmamin_minibeads) = *last;
  sink.on_event(SearchSucceeded{found});
  return found;
}

SigmaBounds search_subunit_shell_counts(CountRange a, CountRange b, int nmx,
                                        const SubunitStructure& s, ShellSink& sink) {
  sink.on_event(SearchStarted{});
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
    sink.on_event(TrialShell{sigma, n});
    return n;
  };
  SigmaBounds found;
  sink.on_event(RangeSought{ra});
  // Without any surface or range to reach there is nothing to search for.
  if (!(s.surface > 0.0f) || ra.hi <= 0 || rb.hi <= 0) return failed(sink);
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
  if (!ok) return failed(sink);

  sink.on_event(RangeSought{rb});
  const auto last = damped_search(
      found.sigmamax * std::sqrt(static_cast<Real>(found.sigmamax_minibeads) / static_cast<Real>(rb.hi)), rb, trial);
  if (!last) return failed(sink);
  std::tie(found.sigmamin, found.sigmamin_minibeads) = *last;
  sink.on_event(SearchSucceeded{found});
  return found;
}

SigmaBounds estimate_sigma_bounds(const Settings& settings, CountRange a, CountRange b,
                                  const ShellCountSearch& search, ShellSink& sink) {
  const SigmaBounds found = search(a, b, largest_shell(settings.inter), sink);
  if (found.sigmamax_minibeads != -1 && found.sigmamin_minibeads != -1) return found;
  throw RunStop(records::Console | records::Log,
                "('*** ERROR. It was not possible to estimate  SIGMAMIN',' and SIGMAMAX',/,'    "
                "Use your own estimates. Program stops')");
}

SigmaBounds find_sigma_bounds(const Settings& settings, const ShellCountSearch& search,
                              ShellSink& sink) {
  // INTER -9 asks for far larger smallest shells. Trials are still limited
  // to NMX beads, so with the usual 2000 that search cannot succeed.
  const CountRange b = settings.inter_number() == -9 ? CountRange{13000, 15000} : CountRange{1800, 2000};
  sink.on_event(AutomaticSearchAsked{settings.inter_number(), first_range, b});
  const SigmaBounds found = estimate_sigma_bounds(settings, first_range, b, search, sink);
  sink.on_event(BoundsFound{found, automatic_nsigma});
  return found;
}

}  // namespace mortavel
