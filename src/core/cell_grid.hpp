// A uniform grid of cubic cells over a set of points, used to find the points
// near a position without scanning them all. The model builders only use it to
// choose candidates: every accept/reject decision is still made by the same
// per-pair test as a full scan, so the results do not depend on the grid.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

class CellGrid {
 public:
  // `cell` is the wanted edge of a cell; it is enlarged when the box would
  // need far more cells than there are points.
  CellGrid(std::span<const Real> x, std::span<const Real> y, std::span<const Real> z,
           double cell);

  // Calls visit(j) for every point j that may lie within `reach` of (px, py, pz)
  // along each axis (and for some that do not), cell by cell, until visit
  // returns true. Returns whether a visit returned true.
  template <class Visit>
  bool find(Real px, Real py, Real pz, double reach, Visit&& visit) const {
    if (count_ == 0) return false;
    // A small margin, so that rounding in the caller's single-precision
    // differences can never put a qualifying point outside the visited cells.
    const double r = reach * (1.0 + 1e-5) + 1e-6;
    std::array<int, 3> lo{}, hi{};
    const std::array<double, 3> p{px, py, pz};
    for (int a = 0; a < 3; ++a) {
      lo[a] = index(a, p[a] - r);
      hi[a] = index(a, p[a] + r);
    }
    for (int k = lo[2]; k <= hi[2]; ++k) {
      for (int j = lo[1]; j <= hi[1]; ++j) {
        const long long row = (static_cast<long long>(k) * n_[1] + j) * n_[0];
        for (int i = lo[0]; i <= hi[0]; ++i) {
          const long long c = row + i;
          for (int s = start_[c]; s < start_[c + 1]; ++s) {
            if (visit(item_[s])) return true;
          }
        }
      }
    }
    return false;
  }

 private:
  int index(int axis, double v) const {
    const double f = (v - origin_[axis]) * inverse_cell_;
    if (!(f > 0.0)) return 0;  // also catches NaN
    if (f >= n_[axis] - 1) return n_[axis] - 1;
    return static_cast<int>(f);
  }

  int count_ = 0;
  std::array<double, 3> origin_{};
  double inverse_cell_ = 1.0;
  std::array<int, 3> n_{1, 1, 1};
  std::vector<int> start_;  // points of cell c are item_[start_[c] .. start_[c+1])
  std::vector<int> item_;   // point indices, increasing within a cell
};

}  // namespace mortavel
