// Non-hydrodynamic results of a case, read by the export file and the summary line.
#pragma once

#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

struct NonHydResult {
  Real longest_distance_cm = 0.0f;
  Real covolume_cm3 = 0.0f;
  Real covolume_error_cm3 = 0.0f;
  int nh = 0;                 // number of h values (after the automatic ranges)
  std::vector<Real> h;        // cm-1
  std::vector<double> p_h;    // scattering form factor, accumulated in double
  int nr = 0;                 // number of r intervals
  Real rmax_cm = 0.0f;
  std::vector<Real> p_r;      // distance distribution
};

}  // namespace mortavel
