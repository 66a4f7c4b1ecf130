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

// SIGMAFIND: two damped searches of at most 10 trial shells each (limit nmx).
SigmaBounds search_shell_counts(CountRange a, CountRange b, int nmx, const PrimaryIndex& primary,
                                ShellSink& sink);

// SIGMAFINDSUB: the search over shells built on the surfaces of the subunits
// (extra beads not counted; the ranges are lowered by their number). Every
// trial has a positive sigma no larger than the thinnest closed cylinder, so
// the search ends after at most 10 trials per range.
SigmaBounds search_subunit_shell_counts(CountRange a, CountRange b, int nmx,
                                        const SubunitStructure& subunits, ShellSink& sink);

// One of the two searches above, for the model of the case.
using ShellCountSearch = std::function<SigmaBounds(CountRange a, CountRange b, int nmx, ShellSink&)>;

// SIGMAEST: runs the search and reports it; stops the run when it failed.
SigmaBounds estimate_sigma_bounds(const Settings& settings, CountRange a, CountRange b,
                                  const ShellCountSearch& search, ShellSink& sink);

// SIGMAAUTO: the bounds of an automatic series of automatic_nsigma shells, or
// a stop of the run.
SigmaBounds find_sigma_bounds(const Settings& settings, const ShellCountSearch& search,
                              ShellSink& sink);

}  // namespace mortavel
