// Automatic choice of the minibead radius range: the largest radius whose
// shell has 400 to 500 minibeads and the smallest whose shell has 1800 to
// 2000, found by building trial shells.
#pragma once

#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "shell/filling_model.hpp"
#include "model/shell_series.hpp"
#include "model/bead_model.hpp"
#include "model/primary_model.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

// Outcome of a search; all four are -1 after a failed one.
struct SigmaBounds {
  Real sigmamax = -1.0f;        // angstrom
  int sigmamax_minibeads = -1;  // minibeads of its shell
  Real sigmamin = -1.0f;        // angstrom
  int sigmamin_minibeads = -1;
};

// A shell count n lies in the range (lo, hi] when lo < n <= hi.
struct CountRange {
  int lo = 0;
  int hi = 0;
};

// Radius of gyration of the primary sphere centres (angstrom), the mean
// squared distance over all ordered pairs of centres, halved.
Real centres_rg(const PrimaryModel& primary);

// The number of shells of a series whose bounds were found automatically.
constexpr int automatic_nsigma = 7;

// SIGMAFIND: two damped searches of at most 10 trial shells each (limit nmx).
SigmaBounds search_shell_counts(CountRange a, CountRange b, int nmx, const PrimaryIndex& primary,
                      records::Outputs& out);

// SIGMAEST: runs the search and reports it; stops the run when it failed.
SigmaBounds estimate_sigma_bounds(const Settings& settings, CountRange a, CountRange b,
                     const PrimaryIndex& primary, records::Outputs& out,
                     const SubunitStructure* subunits = nullptr);

// SIGMAFINDSUB: the search over shells built on the surfaces of the subunits
// (extra beads not counted; the ranges are lowered by their number). Every
// trial has a positive sigma no larger than the thinnest closed cylinder, so
// the search ends after at most 10 trials per range.
SigmaBounds search_subunit_shell_counts(CountRange a, CountRange b, int nmx,
                                        const SubunitStructure& subunits, records::Outputs& out);

// SIGMAAUTO: the bounds of an automatic series of automatic_nsigma shells, or
// a stop of the run.
// For subunit structures (IMODE 41) `subunits` is the structure and the
// primary model is empty.
SigmaBounds find_sigma_bounds(const Settings& settings, const PrimaryIndex& primary,
                              records::Outputs& out, const SubunitStructure* subunits = nullptr);

}  // namespace mortavel
