// The one evaluation of |x_i - x_j| + a_i + a_j that every longest-distance
// search uses, so that fast and direct searches compare identical numbers.
#pragma once

#include <cmath>

#include "props/sphere_view.hpp"

namespace mortavel {

// Evaluated in single precision, as the model is stored, in the order of the
// double loop over pairs i > j (the larger index first), so that the value
// does not depend on the order in which a search meets the pair.
inline Real pair_extent(const SphereView& m, int i, int j) {
  const int hi = i > j ? i : j;
  const int lo = i > j ? j : i;
  const Real dx = m.x[hi] - m.x[lo];
  const Real dy = m.y[hi] - m.y[lo];
  const Real dz = m.z[hi] - m.z[lo];
  return std::sqrt(dx * dx + dy * dy + dz * dz) + m.r[hi] + m.r[lo];
}

}  // namespace mortavel
