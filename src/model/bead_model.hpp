// The hydrodynamic bead model the solver works on: centres and radii in a
// length unit given in cm.
#pragma once

#include <cstddef>
#include <vector>

#include "core/constants.hpp"
#include "core/numeric.hpp"

namespace mortavel {

struct BeadModel {
  std::vector<Real> x, y, z, r;  // centres and radii, in the model's unit of length
  Real unit_cm = static_cast<Real>(constants::angstrom_cm);  // cm per model unit

  int size() const { return static_cast<int>(r.size()); }
  void clear() { x.clear(); y.clear(); z.clear(); r.clear(); }
  void reserve(std::size_t n) {
    x.reserve(n); y.reserve(n); z.reserve(n); r.reserve(n);
  }
  void add(Real bx, Real by, Real bz, Real br) {
    x.push_back(bx); y.push_back(by); z.push_back(bz); r.push_back(br);
  }
};

}  // namespace mortavel
