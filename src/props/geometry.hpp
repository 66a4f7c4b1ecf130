// Size of a sphere model: its longest distance (LONGD) and its volume, radius
// of gyration and longest distance in physical units (VRGLD).
#pragma once

#include "core/numeric.hpp"
#include "props/sphere_view.hpp"

namespace mortavel {

// The largest |x_i - x_j| + a_i + a_j over the pairs of the model, in model
// units; 0 for fewer than two spheres. Every pair value is evaluated exactly
// as the direct double loop does, so both give the same number; pairs that
// cannot reach the maximum are skipped by a bound on their distances from the
// centre of the enclosing box.
Real longest_pair_extent(const SphereView& m);
// The plain double loop over all pairs.
Real longest_pair_extent_direct(const SphereView& m);

// LONGD: the longest distance in model units; a single sphere gives its
// diameter.
Real longest_distance(const SphereView& m);

struct SizeProperties {
  double volume_cm3 = 0.0;
  double rg_cm = 0.0;
  double longest_cm = 0.0;
};

// The a^3-weighted volume, radius of gyration (with the 0.6 a^2 term of a
// uniform sphere) and longest distance (0 for a single sphere), in cm.
SizeProperties size_properties(const SphereView& m, Real unit_cm);

}  // namespace mortavel
