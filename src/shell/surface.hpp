// Surface analysis of the shell of the smallest sigma: the surface-corrected
// number of minibeads, the surface, two shape ratios, and from them the
// rotational correction factor of the double-sum method (Factor Q).
#pragma once

#include <vector>

#include "model/shell_series.hpp"

namespace mortavel {

// Number of touching shell neighbours of every minibead of `shell`: the other
// minibeads whose squared centre distance is at most 1.1*(2 sigma)^2.
std::vector<int> touching_neighbours(const Shell& shell);

// Measures `shell`, built with filling model `fill`, and derives Factor Q
// when the run's FACTORR is negative.
SurfaceAnalysis surface_analysis(float factorr, const Shell& shell, const FillingModel& fill);

// Neff only, for a shell built without a filling model (subunit
// structures): S and the ratios need the filling model, and so does Factor
// Q, so FACTORR is left as it is.
SurfaceAnalysis surface_without_filling(const Shell& shell);

}  // namespace mortavel
