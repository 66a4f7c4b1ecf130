// Non-hydrodynamic settings and results of a case, read by the export file and
// the summary line. A fresh value is made for every case.
#pragma once

#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

struct NonHydResult {
  Real longest_distance_cm = 0.0f;  // 0 when not computed (bead files with NS <= 0)

  long trials = 0;                  // Monte Carlo trials, as read
  bool has_covolume = false;        // false when not asked for or refused by COVOL
  Real covolume_cm3 = 0.0f;         // 0 unless has_covolume
  Real covolume_error_cm3 = 0.0f;

  int nh = 0;                 // number of h values: 101 for the automatic ranges, else as read
  Real hmax_per_cm = 0.0f;    // largest h, cm-1
  std::vector<Real> h;        // cm-1, nh values when 1 <= nh <= 500
  std::vector<double> p_h;    // scattering form factor, when computed

  int nr = 0;                 // number of r intervals (NS), as read
  Real rmax_cm = 0.0f;        // largest r, cm (the longest distance when read negative)
  std::vector<Real> p_r;      // distance distribution, cm-1 as printed, when computed
};

}  // namespace mortavel
