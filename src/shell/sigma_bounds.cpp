// Automatic sigma bounds for primary models of spheres.
#include "shell/sigma_bounds.hpp"

#include <array>
#include <cmath>

#include "core/constants.hpp"
#include "records/run_stop.hpp"
#include "shell/subunit_shells.hpp"

namespace mortavel {

namespace {

constexpr CountRange first_range{400, 500};
// The bracket grows or shrinks by this factor, and bisection stops below
// this ratio of its ends.
constexpr Real bracket_factor = 2.0f;
constexpr Real finest_ratio = 1.001f;

bool in_range(int n, CountRange r) { return n > r.lo && n <= r.hi; }
bool too_many(int n, CountRange r) { return n == -1 || n > r.hi; }

}  // namespace

RangeSearch search_count_range(Real first, CountRange r, Real cap, const ShellCount& count) {
  RangeSearch s;
  if (!(first > 0.0f) || !std::isfinite(first)) return s;  // nothing to scale from
  const auto capped = [&](Real sigma) { return cap > 0.0f && sigma > cap ? cap : sigma; };
  // The nearest counts seen below the range (with a minibead at least) and
  // above it (within the limit); of equal counts the later trial, which lies
  // nearer the range.
  Real below_sigma = 0.0f, above_sigma = 0.0f;
  int below = 0, above = -1;
  bool is_many = false;  // the side of the last trial
  auto trial = [&](Real sigma) {
    ++s.trials;
    const int n = count(sigma);
    if (in_range(n, r)) {
      s.end = RangeSearchEnd::Inside;
      s.sigma = sigma;
      s.minibeads = n;
      return true;
    }
    is_many = too_many(n, r);
    if (is_many && n != -1 && (above == -1 || n <= above)) {
      above = n;
      above_sigma = sigma;
    } else if (!is_many && n > 0 && n >= below) {
      below = n;
      below_sigma = sigma;
    }
    return false;
  };

  // Bracket: `many` is a radius with too many minibeads, `few` a larger one
  // with too few.
  Real sigma = capped(first);
  if (trial(sigma)) return s;
  const bool grows = is_many;
  Real many = sigma, few = sigma;
  bool bracketed = false;
  for (int step = 1; step <= bracket_steps && !bracketed; ++step) {
    if (grows && cap > 0.0f && sigma >= cap) break;  // no larger minibead fits
    const Real next = grows ? capped(sigma * bracket_factor) : sigma / bracket_factor;
    if (trial(next)) return s;
    if (is_many != grows) {
      many = grows ? sigma : next;
      few = grows ? next : sigma;
      bracketed = true;
    }
    sigma = next;
  }
  if (bracketed) {
    for (int step = 1; step <= bisect_steps && few / many > finest_ratio; ++step) {
      const Real mid = std::sqrt(many * few);
      if (trial(mid)) return s;
      (is_many ? many : few) = mid;
    }
  } else if (!(grows && cap > 0.0f && sigma >= cap)) {
    s.end = RangeSearchEnd::TooManyTrials;
    return s;
  }
  // The count jumps over the range (or the cap stops it above).
  if (below > 0) {
    s.end = RangeSearchEnd::Nearest;
    s.sigma = below_sigma;
    s.minibeads = below;
  } else if (above != -1) {
    s.end = RangeSearchEnd::Nearest;
    s.sigma = above_sigma;
    s.minibeads = above;
  }
  return s;
}

namespace {

// What one range search tells the report; true when it gave a radius.
bool report_range_search(const RangeSearch& s, CountRange r, ShellSink& sink) {
  switch (s.end) {
    case RangeSearchEnd::Inside:
      return true;
    case RangeSearchEnd::Nearest:
      sink.on_event(RangeMissed{r, s.sigma, s.minibeads});
      return true;
    case RangeSearchEnd::TooManyTrials:
      sink.on_event(SearchFailed{s.trials, true});
      return false;
    case RangeSearchEnd::NoUsableShell:
      sink.on_event(SearchFailed{s.trials, false});
      return false;
  }
  return false;
}

// The two range searches: SIGMAMAX from `first`, then SIGMAMIN from SIGMAMAX
// scaled by the counts (a shell's count goes as 1/sigma^2).
SigmaBounds search_both_ranges(Real first, CountRange a, CountRange b, Real cap,
                               const ShellCount& count, ShellSink& sink) {
  SigmaBounds found;
  sink.on_event(RangeSought{a});
  const RangeSearch sa = search_count_range(first, a, cap, count);
  if (!report_range_search(sa, a, sink)) return SigmaBounds{};
  sink.on_event(RangeSought{b});
  const Real second = sa.sigma * std::sqrt(static_cast<Real>(sa.minibeads) / static_cast<Real>(b.hi));
  const RangeSearch sb = search_count_range(second, b, cap, count);
  if (!report_range_search(sb, b, sink)) return SigmaBounds{};
  if (!(sb.sigma < sa.sigma)) {
    // Counts that do not fall with sigma: no series lies between the two.
    sink.on_event(SearchFailed{sa.trials + sb.trials, false});
    return SigmaBounds{};
  }
  found.sigmamax = sa.sigma;
  found.sigmamax_minibeads = sa.minibeads;
  found.sigmamin = sb.sigma;
  found.sigmamin_minibeads = sb.minibeads;
  sink.on_event(SearchSucceeded{found});
  return found;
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
  const std::array<Real, 3>& box = primary.model().box;
  const ShellCount count = [&](Real sigma) {
    int n = -1;
    // A radius too small for the box or for the filling capacity would give
    // far more minibeads than any shell may have: it counts as too many,
    // without the hours of a lattice scan.
    if (FillLattice::in_box(sigma, box).points() <= max_lattice_points) {
      try {
        n = cut_rough_shell(sigma, nmx, primary, fill, beads);
      } catch (const RunStop&) {
        n = -1;
      }
    }
    if (n < 0) sink.on_event(RoughShellOverflow{sigma, nmx});
    sink.on_event(TrialShell{sigma, n});
    return n;
  };
  const Real first = 2.0f * centres_rg(primary.model()) / std::sqrt(static_cast<Real>(a.hi));
  return search_both_ranges(first, a, b, 0.0f, count, sink);
}

SigmaBounds search_subunit_shell_counts(CountRange a, CountRange b, int nmx,
                                        const SubunitStructure& s, ShellSink& sink) {
  sink.on_event(SearchStarted{});
  const CountRange ra{a.lo - s.nextra, a.hi - s.nextra};
  const CountRange rb{b.lo - s.nextra, b.hi - s.nextra};
  // A closed cylinder takes no minibead wider than itself: trials stay at or
  // below the thinnest one.
  Real cap = 0.0f;
  for (int i = 0; i < s.nsub; ++i) {
    if (s.bodies[i].type == BodyType::ClosedCylinder && (cap == 0.0f || s.bodies[i].semishort < cap)) cap = s.bodies[i].semishort;
  }
  const ShellCount count = [&](Real sigma) {
    const int shell = subunit_shell(s, sigma).size();
    const int n = shell + s.nextra > nmx ? -1 : shell;
    sink.on_event(TrialShell{sigma, n});
    return n;
  };
  // Without any surface or range to reach there is nothing to search for.
  if (!(s.surface > 0.0f) || ra.hi <= 0 || rb.hi <= 0) {
    sink.on_event(RangeSought{ra});
    sink.on_event(SearchFailed{0, false});
    return SigmaBounds{};
  }
  // Each minibead takes the area of a disc of its radius.
  const Real first = std::sqrt(s.surface / (static_cast<float>(constants::pi_subunits) * static_cast<Real>(ra.hi)));
  return search_both_ranges(first, ra, rb, cap, count, sink);
}

SigmaBounds estimate_sigma_bounds(const Settings& settings, CountRange a, CountRange b,
                                  const ShellCountSearch& search, ShellSink& sink) {
  const SigmaBounds found = search(a, b, largest_shell(settings), sink);
  if (found.sigmamax_minibeads != -1 && found.sigmamin_minibeads != -1) return found;
  // Only the case stops (the line after this message says so), not the
  // program: the message no longer claims it does.
  throw CaseStop(RunStop(records::Console | records::Log,
                         "('*** ERROR. It was not possible to estimate  SIGMAMIN',' and "
                         "SIGMAMAX',/,'    Use your own estimates.')"));
}

SigmaBounds find_sigma_bounds(const Settings& settings, const ShellCountSearch& search,
                              ShellSink& sink) {
  // INTER -9 asks for far larger smallest shells. Trials are still limited
  // to NMX beads, so with the usual 2000 that search cannot succeed.
  // With --max-beads the smallest shell is sought in the top tenth of its
  // range, as 1800 to 2000 is of the usual 2000.
  const int top = settings.max_beads.value_or(constants::nmx_direct);
  const CountRange b = settings.inter_number() == -9 ? CountRange{13000, 15000} : CountRange{top - top / 10, top};
  sink.on_event(AutomaticSearchAsked{settings.inter_number(), first_range, b});
  const SigmaBounds found = estimate_sigma_bounds(settings, first_range, b, search, sink);
  sink.on_event(BoundsFound{found, automatic_nsigma});
  return found;
}

}  // namespace mortavel
