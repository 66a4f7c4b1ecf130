// Automatic choice of the minibead radius range: the largest radius whose
// shell has 400 to 500 minibeads and the smallest whose shell has 1800 to
// 2000, found by building trial shells.
#pragma once

#include <functional>

#include "core/settings.hpp"
#include "model/bead_model.hpp"
#include "model/primary_model.hpp"
#include "model/shell_series.hpp"
#include "shell/filling_model.hpp"
#include "shell/shell_events.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

// Radius of gyration of the primary sphere centres (angstrom), the mean
// squared distance over all ordered pairs of centres, halved.
Real centres_rg(const PrimaryModel& primary);

// The number of shells of a series whose bounds were found automatically.
constexpr int automatic_nsigma = 7;

// The shell count of a trial radius: its minibeads, or -1 when the shell
// would exceed the largest one a model may have.
using ShellCount = std::function<int(Real sigma)>;

// How the search for one count range ended.
enum class RangeSearchEnd {
  Inside,         // a trial count lies in the range
  Nearest,        // the count jumps over the range: the nearest count is taken
  TooManyTrials,  // no trial reached the other side of the range
  NoUsableShell,  // no radius gives a shell that is neither empty nor too large
};

struct RangeSearch {
  RangeSearchEnd end = RangeSearchEnd::NoUsableShell;
  Real sigma = -1.0f;  // the radius taken (Inside or Nearest)
  int minibeads = -1;  // its count
  int beyond = -1;     // Nearest: the count just across the range (-1: over the limit)
  int trials = 0;      // trial shells built
};

// The most trial shells of one range search: the first radius, up to
// bracket_steps radii doubled or halved until the counts lie on both sides
// of the range (a first radius up to 1024 times off, a million times in the
// count), then up to bisect_steps halvings of log sigma, which narrow a
// bracket of ratio 2 below a ratio of 1.001, finer than the radii printed.
constexpr int bracket_steps = 10;
constexpr int bisect_steps = 10;
constexpr int max_range_trials = 1 + bracket_steps + bisect_steps;

// Searches a radius whose shell count lies in `r` (lo < N <= hi), from
// `first` and never above `cap` (none when 0). Counts fall as sigma grows,
// in steps: the first radius is doubled (too many minibeads, or -1) or
// halved (too few) until a count lies on each side of the range, then the
// bracket is bisected on log sigma. When no count falls inside, the count
// just below the range is taken: fewer minibeads keep the shell within the
// largest a model may have and SIGMAMIN below SIGMAMAX; the count above
// only when no shell below has a minibead.
RangeSearch search_count_range(Real first, CountRange r, Real cap, const ShellCount& count);

// SIGMAFIND: the two range searches over rough shells of the primary model
// (limit nmx).
SigmaBounds search_shell_counts(CountRange a, CountRange b, int nmx, const PrimaryIndex& primary,
                                ShellSink& sink);

// SIGMAFINDSUB: the search over shells built on the surfaces of the subunits
// (extra beads not counted; the ranges are lowered by their number). Every
// trial has a positive sigma no larger than the thinnest closed cylinder.
SigmaBounds search_subunit_shell_counts(CountRange a, CountRange b, int nmx,
                                        const SubunitStructure& subunits, ShellSink& sink);

// One of the two searches above, for the model of the case.
using ShellCountSearch = std::function<SigmaBounds(CountRange a, CountRange b, int nmx, ShellSink&)>;

// SIGMAEST: runs the search and reports it; a failed search ends the case
// (a CaseStop).
SigmaBounds estimate_sigma_bounds(const Settings& settings, CountRange a, CountRange b,
                                  const ShellCountSearch& search, ShellSink& sink);

// SIGMAAUTO: the bounds of an automatic series of automatic_nsigma shells, or
// the end of the case.
SigmaBounds find_sigma_bounds(const Settings& settings, const ShellCountSearch& search,
                              ShellSink& sink);

}  // namespace mortavel
