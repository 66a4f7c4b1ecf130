// The interaction tensor between two distinct beads, T = c_iso I + c_dd d d^T
// (d = x_j - x_i), as the coefficients of its two parts. Every storage of the
// mobility supermatrix and the matrix-free products take their blocks from
// here, so they hold the same numbers.
#pragma once

#include <cmath>

#include "core/numeric.hpp"

namespace mortavel {

struct PairCoefficients {
  Accum iso = 0;  // coefficient of I
  Accum dd = 0;   // coefficient of d d^T
};

// IND 0 (Oseen) or 1 (Rotne-Prager-Yamakawa with overlap) for beads of radii
// ai, aj whose centres are r2 > 0 apart (squared).
inline PairCoefficients pair_coefficients(int ind, Accum r2, Accum ai, Accum aj) {
  const Accum dist = std::sqrt(r2);
  PairCoefficients c;
  if (ind == 1 && ai + aj > 1.01 * dist) {
    // Overlapping beads: Rotne-Prager-Yamakawa for overlapping spheres,
    // with the radius of equal volume mean when the radii differ.
    const Accum am = ai == aj ? ai : std::cbrt((ai * ai * ai + aj * aj * aj) / 2.0);
    c.iso = (1.0 - 9.0 * dist / (32.0 * am)) / am;
    c.dd = 3.0 / (32.0 * am * dist) / am;
  } else {
    // Oseen (sigma = 0) or Rotne-Prager-Yamakawa for unequal radii.
    const Accum sigma = ind * (ai * ai + aj * aj) / r2;
    c.iso = 6.0 * (1.0 + sigma / 3.0) / (8.0 * dist);
    c.dd = 6.0 * (1.0 - sigma) / (8.0 * dist * r2);
  }
  return c;
}

}  // namespace mortavel
