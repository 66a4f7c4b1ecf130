// The filling and shell models by full scans, exactly as they are defined:
// every lattice point against every primary sphere, every pair of filling
// minibeads. Far too slow for real models; kept so that tests and benchmarks
// can check the indexed builders of shell/filling_model.hpp against them.
#pragma once

#include "model/shell_series.hpp"
#include "model/bead_model.hpp"
#include "model/primary_model.hpp"

namespace mortavel {

void fill_model_by_scan(Real sigma, const PrimaryModel& primary, FillingModel& fill);

int cut_rough_shell_by_scan(Real sigma, int limit, const PrimaryModel& primary,
                            FillingModel& fill, BeadModel& beads);

}  // namespace mortavel
