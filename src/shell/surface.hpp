// Surface analysis of the shell of the smallest sigma: the surface-corrected
// number of minibeads, the surface, two shape ratios, and from them the
// rotational correction factor of the double-sum method (Factor Q).
#pragma once

#include <string>
#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "model/shell_series.hpp"

namespace mortavel {

// Number of touching shell neighbours of every minibead of `shell`: the other
// minibeads whose squared centre distance is at most 1.1*(2 sigma)^2.
std::vector<int> touching_neighbours(const Shell& shell);

// Measures `shell` (built with filling model `fill`), writes the report lines
// and the summary line (with the case title and the primary radius AER), and
// derives Factor Q when the run's FACTORR is negative.
SurfaceAnalysis surface_analysis(const Settings& settings, const std::string& title, Real aer,
                                 const Shell& shell, const FillingModel& fill,
                                 records::Outputs& out);

}  // namespace mortavel
