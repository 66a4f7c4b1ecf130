// The array of a mobility supermatrix, in either of its storages, with the
// capacity that bounds it: kept from call to call, and handed from one
// matrix to another, so that a series of models allocates once.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

class SupermatrixStorage {
 public:
  // `capacity` in reals. Memory is taken as models need it, never beyond it.
  explicit SupermatrixStorage(long long capacity) : capacity_(capacity) {}

  long long capacity() const { return capacity_; }
  // Raises the capacity (never lowers it); --max-beads lifts the default.
  void raise_capacity(long long reals) { capacity_ = reals > capacity_ ? reals : capacity_; }
  // Reals held by the storage now (kept from call to call).
  std::size_t reserved_reals() const { return a_.capacity(); }
  // The storage, handed over to be kept for a later matrix of this kind;
  // the matrix is left empty.
  std::vector<Real> release_storage() {
    nbeads_ = 0;
    return std::exchange(a_, {});
  }
  // Takes over storage released by another matrix. Its contents are
  // undefined, as after shape().
  void adopt_storage(std::vector<Real> storage) {
    nbeads_ = 0;
    a_ = std::move(storage);
  }

 protected:
  long long capacity_;
  int nbeads_ = 0;
  std::vector<Real> a_;
};

}  // namespace mortavel
