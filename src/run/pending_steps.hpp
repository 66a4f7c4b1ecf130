// Case steps whose computations are being built: for now they read the lines
// of the main data file that belong to them, so that files of several cases
// parse, and say that the computation is not available yet.
#pragma once

#include "core/case_settings.hpp"
#include "core/settings.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "shell/shell_store.hpp"
#include "solver/bead_model.hpp"
#include "structure/primary_model.hpp"

namespace mortavel::pending {

void beadread(const Settings& s, CaseSettings& c, BeadModel& beads, records::Outputs& out);
void shellmodels(const Settings& s, CaseSettings& c, records::LineSource& data,
                 const PrimaryModel& primary, ShellStore& shells, FillingModel& filling,
                 BeadModel& beads, records::Outputs& out);
void hydrodynamics(const Settings& s, CaseSettings& c, BeadModel& beads, ShellStore& shells,
                   records::Outputs& out);
void nonhyd(const Settings& s, CaseSettings& c, records::LineSource& data, records::Outputs& out);
void diffrep(const Settings& s, CaseSettings& c, records::LineSource& data, records::Outputs& out);

}  // namespace mortavel::pending
