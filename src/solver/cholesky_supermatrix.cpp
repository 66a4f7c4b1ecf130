// Storage, factorisation and solves of the mobility supermatrix in
// rectangular full packed form.
#include "solver/cholesky_supermatrix.hpp"

#include <stdexcept>
#include <string>

#include "solver/lapack.hpp"

namespace mortavel {

void CholeskySupermatrix::shape(int nbeads) {
  const long long n = 3LL * nbeads;
  const long long need = n * (n + 1) / 2;
  if (nbeads < 0 || need > capacity_) {
    throw std::length_error("Cholesky supermatrix: " + std::to_string(nbeads) +
                            " beads need " + std::to_string(need) + " reals, capacity " +
                            std::to_string(capacity_));
  }
  // resize keeps the allocation of a larger earlier model, so the array is
  // reused from call to call. A larger model frees the old array first: its
  // contents are not needed, and copying them would hold both at once.
  if (static_cast<std::size_t>(need) > a_.capacity()) std::vector<Real>().swap(a_);
  a_.resize(static_cast<std::size_t>(need));
  nbeads_ = nbeads;
  half_ = n / 2;
  lda_ = n % 2 == 0 ? n + 1 : n;
}

int CholeskySupermatrix::factor() { return lapack::spftrf_upper(order(), a_.data()); }

void CholeskySupermatrix::solve_half(Real* b, int nrhs) const {
  if (order() == 0 || nrhs == 0) return;
  lapack::stfsm_upper_transposed(order(), nrhs, a_.data(), b, order());
}

void CholeskySupermatrix::solve(Real* b, int nrhs) const {
  if (order() == 0 || nrhs == 0) return;
  lapack::spftrs_upper(order(), nrhs, a_.data(), b, order());
}

}  // namespace mortavel
