// The primary model: equal spheres (atoms or voxels) in angstrom, translated so
// that the model starts at 0 on every axis.
#pragma once

#include <array>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

struct PrimaryModel {
  std::vector<Real> x, y, z, r;          // centres and radii, angstrom
  Real aer = 0.0f;                       // the radius every sphere was given, angstrom
  std::array<Real, 3> translation{};     // values subtracted from x, y, z
  std::array<Real, 3> box{};             // enclosing box: largest coordinate + radius

  int size() const { return static_cast<int>(r.size()); }
  void clear() {
    x.clear(); y.clear(); z.clear(); r.clear();
    translation = {};
    box = {};
  }
};

}  // namespace mortavel
