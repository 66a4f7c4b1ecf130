// A read-only view of a model made of spheres (bead, primary or filling
// model), so that the non-hydrodynamic routines take any of them.
#pragma once

#include <span>

#include "core/numeric.hpp"

namespace mortavel {

struct SphereView {
  std::span<const Real> x, y, z, r;  // centres and radii, in the model's unit
  int size() const { return static_cast<int>(r.size()); }
};

// Any model with x, y, z, r vectors (BeadModel, PrimaryModel, FillingModel).
template <class Model>
SphereView view_of(const Model& m) {
  return {m.x, m.y, m.z, m.r};
}

}  // namespace mortavel
