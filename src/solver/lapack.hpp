// The LAPACK routines of the solver, in one place. Both work on a symmetric
// positive-definite matrix stored packed: upper triangle ("U"), column by
// column, single precision.
#pragma once

namespace mortavel::lapack {

// Cholesky factorisation U^T U of the packed matrix, in place (SPPTRF, uplo
// "U"). Returns LAPACK's info: 0 success, k > 0 the leading minor of order k
// is not positive definite.
int spptrf_upper(int n, float* ap);
// Inverse of the matrix from its packed Cholesky factor, in place (SPPTRI,
// uplo "U"). Returns LAPACK's info: 0 success, k > 0 factor element k is zero.
int spptri_upper(int n, float* ap);

}  // namespace mortavel::lapack
