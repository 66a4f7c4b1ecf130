// Block access to the packed supermatrix.
#include "solver/supermatrix.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace mortavel {

void PackedSupermatrix::shape(int nbeads) {
  const long long need = packed_size(3LL * nbeads);
  if (nbeads < 0 || need > capacity_) {
    throw std::length_error("packed supermatrix: " + std::to_string(nbeads) +
                            " beads need " + std::to_string(need) +
                            " reals, capacity " + std::to_string(capacity_));
  }
  // resize keeps the allocation of a larger earlier model, so the array is
  // reused from call to call.
  a_.resize(static_cast<std::size_t>(need));
  nbeads_ = nbeads;
}

Real PackedSupermatrix::element(int p, int q) const {
  if (p > q) std::swap(p, q);
  return a_[static_cast<std::size_t>(p + column_start(q))];
}

void PackedSupermatrix::get_block(int i, int j, Mat3& t) const {
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) t[idx3(k, l)] = element(3 * i + k, 3 * j + l);
}

void PackedSupermatrix::put_block(int i, int j, const Mat3& t) {
  for (int l = 0; l < 3; ++l) {
    for (int k = 0; k < 3; ++k) {
      const long long p = 3LL * i + k;
      const long long q = 3LL * j + l;
      if (i == j && k > l) continue;  // lower half of a diagonal block
      // Off-diagonal blocks below the diagonal land transposed in the upper
      // triangle; the interaction tensors are symmetric, so nothing is lost.
      const long long pos = p <= q ? p + column_start(q) : q + column_start(p);
      a_[static_cast<std::size_t>(pos)] = t[idx3(k, l)];
    }
  }
}

void PackedSupermatrix::set_zero() { std::fill(a_.begin(), a_.end(), Real{0}); }

}  // namespace mortavel
