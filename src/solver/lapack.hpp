// The LAPACK routines of the solver, in one place. Every matrix is symmetric
// positive definite and only its upper triangle ("U") is stored: packed
// column by column (SPP*), in rectangular full packed storage (SPF*, STF*,
// TRANSR "N") or in full storage with a leading dimension (DPO*).
#pragma once

namespace mortavel::lapack {

// Cholesky factorisation U^T U of the packed matrix, in place (SPPTRF, uplo
// "U"). Returns LAPACK's info: 0 success, k > 0 the leading minor of order k
// is not positive definite.
int spptrf_upper(int n, float* ap);
// Inverse of the matrix from its packed Cholesky factor, in place (SPPTRI,
// uplo "U"). Returns LAPACK's info: 0 success, k > 0 factor element k is zero.
int spptri_upper(int n, float* ap);

// Blocked Cholesky factorisation U^T U of the matrix in rectangular full
// packed storage, in place (SPFTRF, transr "N", uplo "U"). Returns LAPACK's
// info: 0 success, k > 0 the leading minor of order k is not positive definite.
int spftrf_upper(int n, float* arf);
// B := A^-1 B for the nrhs columns of B (leading dimension ldb), from the
// factor left by spftrf_upper (SPFTRS, transr "N", uplo "U").
int spftrs_upper(int n, int nrhs, const float* arf, float* b, int ldb);
// B := U^-T B, one triangular solve with the transposed factor left by
// spftrf_upper (STFSM, transr "N", side "L", uplo "U", trans "T", diag "N").
void stfsm_upper_transposed(int n, int nrhs, const float* arf, float* b, int ldb);

// The same factorisation in full storage with leading dimension lda (SPOTRF,
// uplo "U"); the benchmark that chose the storage of the default path uses it.
int spotrf_upper(int n, float* a, int lda);

// Double-precision Cholesky factorisation U^T U in full storage, in place
// (DPOTRF, uplo "U"), and the solve B := A^-1 B from it (DPOTRS, uplo "U").
// Return LAPACK's info as above.
int dpotrf_upper(int n, double* a, int lda);
int dpotrs_upper(int n, int nrhs, const double* a, int lda, double* b, int ldb);

}  // namespace mortavel::lapack
