// Fortran bindings of the LAPACK routines of the solver: the packed Cholesky
// routines SPPTRF and SPPTRI, their blocked counterparts in rectangular full
// packed storage SPFTRF, SPFTRS and STFSM and in full storage SPOTRF (all
// single precision), and the
// double-precision DPOTRF and DPOTRS of the accuracy reference.
#include "solver/lapack.hpp"

#include <cstddef>

extern "C" {
// The trailing lengths are the hidden lengths of the character arguments that
// Fortran compilers pass; LAPACK builds that do not read them ignore them.
void spptrf_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
void spptri_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
void spftrf_(const char* transr, const char* uplo, const int* n, float* arf, int* info,
             std::size_t transr_len, std::size_t uplo_len);
void spftrs_(const char* transr, const char* uplo, const int* n, const int* nrhs,
             const float* arf, float* b, const int* ldb, int* info, std::size_t transr_len,
             std::size_t uplo_len);
void stfsm_(const char* transr, const char* side, const char* uplo, const char* trans,
            const char* diag, const int* m, const int* n, const float* alpha, const float* arf,
            float* b, const int* ldb, std::size_t transr_len, std::size_t side_len,
            std::size_t uplo_len, std::size_t trans_len, std::size_t diag_len);
void spotrf_(const char* uplo, const int* n, float* a, const int* lda, int* info,
             std::size_t uplo_len);
void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info,
             std::size_t uplo_len);
void dpotrs_(const char* uplo, const int* n, const int* nrhs, const double* a, const int* lda,
             double* b, const int* ldb, int* info, std::size_t uplo_len);
}

namespace mortavel::lapack {

int spptrf_upper(int n, float* ap) {
  int info = 0;
  spptrf_("U", &n, ap, &info, 1);
  return info;
}

int spptri_upper(int n, float* ap) {
  int info = 0;
  spptri_("U", &n, ap, &info, 1);
  return info;
}

int spftrf_upper(int n, float* arf) {
  int info = 0;
  spftrf_("N", "U", &n, arf, &info, 1, 1);
  return info;
}

int spftrs_upper(int n, int nrhs, const float* arf, float* b, int ldb) {
  int info = 0;
  spftrs_("N", "U", &n, &nrhs, arf, b, &ldb, &info, 1, 1);
  return info;
}

void stfsm_upper_transposed(int n, int nrhs, const float* arf, float* b, int ldb) {
  const float one = 1.0f;
  stfsm_("N", "L", "U", "T", "N", &n, &nrhs, &one, arf, b, &ldb, 1, 1, 1, 1, 1);
}

int spotrf_upper(int n, float* a, int lda) {
  int info = 0;
  spotrf_("U", &n, a, &lda, &info, 1);
  return info;
}

int dpotrf_upper(int n, double* a, int lda) {
  int info = 0;
  dpotrf_("U", &n, a, &lda, &info, 1);
  return info;
}

int dpotrs_upper(int n, int nrhs, const double* a, int lda, double* b, int ldb) {
  int info = 0;
  dpotrs_("U", &n, &nrhs, a, &lda, b, &ldb, &info, 1);
  return info;
}

}  // namespace mortavel::lapack
