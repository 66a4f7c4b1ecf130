// The mobility supermatrix B of the default direct path, kept for a blocked
// Cholesky factorisation B = U^T U and for solves with the factor; it is
// never inverted. Rows and columns are numbered as in the packed supermatrix
// (3i+k is component k of bead i).
//
// Storage: rectangular full packed (RFP, LAPACK's TRANSR "N", UPLO "U"),
// which holds the upper triangle in exactly n(n+1)/2 reals, the memory of the
// packed supermatrix, yet is factorised by level-3 BLAS. Full storage
// (SPOTRF) was measured beside it (bench BM_FactorMobility, 2000 beads, order
// 6000, 2 cores): 0.369 s for RFP against 0.373 s for full storage, medians
// of five, so no speed is bought with the 144 MB that full storage takes
// against 72 MB. RFP keeps the default path's peak memory at that of the
// packed path.
#pragma once

#include <cstddef>
#include <exception>
#include <utility>  // for swap
#include <vector>

#include "core/constants.hpp"
#include "core/numeric.hpp"
#include "solver/supermatrix_storage.hpp"
#include "core/parallel_blocks.hpp"

namespace mortavel {

class CholeskySupermatrix : public SupermatrixStorage {
 public:
  // `capacity` in reals, as for the packed supermatrix (NSUPMAX: 2000 beads).
  // Memory is taken as models need it, never beyond the capacity.
  explicit CholeskySupermatrix(long long capacity = constants::nsupmax) : SupermatrixStorage(capacity) {}

  // Prepares the matrix for a model of `nbeads` beads (order 3N); contents
  // undefined. Throws std::length_error beyond the capacity.
  void shape(int nbeads);
  int beads() const { return nbeads_; }
  int order() const { return 3 * nbeads_; }

  // Calls f(i, j, block) for every block with i <= j and stores the upper
  // triangle of the block it fills (the interaction tensors are symmetric).
  template <class F>
  void fill_upper_blocks(F&& f);

  // Element (p, q), 0-based, of the stored symmetric matrix (before factor())
  // or of the upper triangular factor U (after it; p <= q then).
  Real element(int p, int q) const { return a_[offset(p, q)]; }

  // Factorises B = U^T U in place. Returns LAPACK's info: 0 on success, k > 0
  // when the leading minor of order k is not positive definite.
  int factor();
  // After factor(): the nrhs columns of b (order() rows each, one after the
  // other) become U^-T b, so that for two such columns v^T w = b1^T B^-1 b2.
  void solve_half(Real* b, int nrhs) const;
  // After factor(): the nrhs columns of b become B^-1 b.
  void solve(Real* b, int nrhs) const;

 private:
  // Position of element (p, q) of the upper triangle. The last n - n/2
  // columns are stored as they are in the first rows of the RFP array; the
  // first n/2 columns are stored transposed below them.
  std::size_t offset(int p, int q) const {
    if (p > q) std::swap(p, q);
    const long long pp = p, qq = q;
    return static_cast<std::size_t>(qq >= half_ ? pp + (qq - half_) * lda_
                                                : qq + half_ + 1 + pp * lda_);
  }

  long long half_ = 0;  // n/2, rounded down
  long long lda_ = 1;   // leading dimension of the RFP array: n + 1 (n even) or n (n odd)
};

template <class F>
void CholeskySupermatrix::fill_upper_blocks(F&& f) {
  // Columns of beads in blocks of about equal numbers of pairs, on every
  // core for a large model (each block writes its own elements). A block
  // stops at its first failing pair, and the failure of the earliest block
  // is the one thrown: the pair a column-by-column fill would stop at.
  const int blocks = nbeads_ >= 400 ? 32 : 1;
  const std::vector<int> bounds = triangle_blocks(nbeads_ + 1, blocks);
  std::vector<std::exception_ptr> failure(blocks);
  for_each_block(blocks, blocks > 1 ? 0 : 1, [&](int b) {
    try {
      Mat3 t{};
      for (int j = std::max(bounds[b] - 1, 0); j < bounds[b + 1] - 1; ++j) {
        for (int i = 0; i <= j; ++i) {
          f(i, j, t);
          for (int l = 0; l < 3; ++l)
            for (int k = 0; k < 3 && (i < j || k <= l); ++k)
              a_[offset(3 * i + k, 3 * j + l)] = t[idx3(k, l)];
        }
      }
    } catch (...) {
      failure[b] = std::current_exception();
    }
  });
  for (const std::exception_ptr& e : failure) {
    if (e) std::rethrow_exception(e);
  }
}

}  // namespace mortavel
