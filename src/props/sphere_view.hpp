// A read-only view of a model made of spheres (bead, primary or filling
// model), so that the non-hydrodynamic routines take any of them.
#pragma once

#include <span>
#include <vector>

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

// A copy of a model's spheres, for work that runs beside the steps that may
// change or drop the model.
struct SphereModelCopy {
  std::vector<Real> x, y, z, r;
  SphereModelCopy() = default;
  explicit SphereModelCopy(const SphereView& v)
      : x(v.x.begin(), v.x.end()), y(v.y.begin(), v.y.end()), z(v.z.begin(), v.z.end()),
        r(v.r.begin(), v.r.end()) {}
  int size() const { return static_cast<int>(r.size()); }
  SphereView view() const { return {x, y, z, r}; }
};

}  // namespace mortavel
