// The shell-model step of a case: checks the shell-size values read for it,
// sets up the sigma series (or finds the bounds automatically) and builds one
// shell model per sigma from the primary model.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/primary_model.hpp"
#include "model/shell_series.hpp"
#include "shell/shell_events.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

// SIGMAMAX down to SIGMAMIN in equal steps, largest first (nsigma >= 2).
std::vector<Real> sigma_series(int nsigma, Real sigmamin, Real sigmamax);

// Why the shell series of usable shell sizes `in` cannot be extrapolated to
// zero sigma by polynomials of degree settings.order, or nothing: NSIGMA > 1
// radii that are all one (SIGMAMIN equal to SIGMAMAX), or fewer radii than
// the polynomial has coefficients (--order at least NSIGMA, or at least the
// automatic series of NSIGMA -1). Either leaves the fits singular and every
// property 0, so the case is refused before any shell is built.
struct SeriesFault {
  long line = 0;  // of the main data file
  std::string reason;
};
std::optional<SeriesFault> undetermined_extrapolation(const Settings& settings,
                                                      const ShellSizeInput& in);

// SHELLMODELS, from the shell-size values of `input` (read from `source`),
// one shell per sigma cut from the filling model of the primary model. With
// INTER 3 the smallest shell's surface is measured. `sink` is told of the
// series, the search and every shell as they come.
// Stops the run (RunStop) on an invalid NSIGMA or bound, a failed automatic
// search, an empty shell, or a shell larger than the interaction allows.
ShellSeries build_shells(const Settings& settings, const CaseInput& input,
                         const PrimaryModel& primary, ShellSink& sink);

// The same for a subunit structure, which has no primary model: every shell
// is built on the body surfaces and holds the extra beads last, with their
// own radii; the series keeps no filling model.
ShellSeries build_subunit_shells(const Settings& settings, const CaseInput& input,
                                 const SubunitStructure& subunits, ShellSink& sink);

// What the shells of a case are built on: the primary model, or the bodies
// of a subunit structure. The kinds table gives each kind's.
using ShellSource = std::variant<std::reference_wrapper<const PrimaryModel>,
                                 std::reference_wrapper<const SubunitStructure>>;

// The series of the source, by one of the two above.
ShellSeries build_shells(const Settings& settings, const CaseInput& input,
                         const ShellSource& source, ShellSink& sink);

}  // namespace mortavel
