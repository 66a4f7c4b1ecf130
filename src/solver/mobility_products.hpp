// Products of the mobility supermatrix with a few vectors at once, without
// storing the matrix: every pair tensor is computed when it is needed, so the
// memory is O(N) and the cost O(N^2) per product.
#pragma once

#include <stdexcept>
#include <vector>

#include "core/numeric.hpp"
#include "model/bead_model.hpp"

namespace mortavel {

class MobilityProducts {
 public:
  static constexpr int max_columns = 12;

  // IND 0 (Oseen) or 1 (Rotne-Prager-Yamakawa with overlap). `threads` 0
  // takes every core. Coincident beads are found by the first product.
  MobilityProducts(const BeadModel& beads, int ind, int threads = 0);

  int beads() const { return n_; }
  int order() const { return 3 * n_; }

  // y = B x for `cols` (at most max_columns) columns of order() rows each, one after the other
  // (component k of bead i at row 3i+k). The pair tensors and the products
  // are formed in single precision, as the stored supermatrix is, and every
  // 256 pairs are summed into double. Each row is summed by one thread in a
  // fixed order, so the result does not depend on the number of threads.
  // Throws CoincidentBeads for two beads at the same position (no tensor is
  // defined for them).
  void apply(const Accum* x, Accum* y, int cols) const;

 private:
  int n_ = 0;
  int padded_ = 0;  // n rounded up to whole vectors
  int ind_ = 1;
  int threads_ = 1;
  // Coordinates and radii, padded with distant beads of radius 0.
  std::vector<float> x_, y_, z_, r_;
};

// Thrown by MobilityProducts::apply for two beads at one position.
struct CoincidentBeads : std::runtime_error {
  CoincidentBeads(int first, int second)
      : std::runtime_error("beads at the same position"), i(first), j(second) {}
  int i, j;  // 0-based, i < j
};

}  // namespace mortavel
