// Fortran bindings of the packed Cholesky routines SPPTRF and SPPTRI (single
// precision; their Fortran symbols are spptrf_ and spptri_).
#include "solver/lapack.hpp"

#include <cstddef>

extern "C" {
// The trailing length is the hidden length of the character argument that
// Fortran compilers pass; LAPACK builds that do not read it ignore it.
void spptrf_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
void spptri_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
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

}  // namespace mortavel::lapack
