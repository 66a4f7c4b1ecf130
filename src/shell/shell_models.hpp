// The case step that reads the shell-size lines, sets up the sigma series and
// builds and stores one shell model per sigma.
#pragma once

#include <ostream>
#include <vector>

#include "core/case_settings.hpp"
#include "core/settings.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "shell/shell_store.hpp"
#include "solver/bead_model.hpp"
#include "structure/primary_model.hpp"

namespace mortavel {

// SIGMAMAX down to SIGMAMIN in equal steps, largest first (nsigma >= 2).
std::vector<Real> sigma_series(int nsigma, Real sigmamin, Real sigmamax);

// SHELLMODELS. Reads NSIGMA and, unless it is -1, SIGMAMIN and SIGMAMAX from
// `data`; fills c.nsigma/sigmamin/sigmamax, the store (one shell per sigma,
// largest first), the filling model and the bead model of the smallest sigma.
// With INTER 3 the smallest shell's surface is measured, which may set
// c.factorr. `shellcoords` (internal working mode only, else null) receives
// every shell; the caller owns it and positions it for each case.
// Stops the run (RunStop) on an invalid NSIGMA or bound, a failed automatic
// search, an empty shell, or a shell larger than c.nmx.
void shellmodels(const Settings& settings, CaseSettings& c, records::LineSource& data,
                 const PrimaryModel& primary, ShellStore& store, FillingModel& fill,
                 BeadModel& beads, records::Outputs& out, std::ostream* shellcoords);

}  // namespace mortavel
