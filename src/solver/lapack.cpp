// Fortran bindings of the packed Cholesky routines.
#include "solver/lapack.hpp"

#include <cstddef>

extern "C" {
// The trailing length is the hidden length of the character argument that
// Fortran compilers pass; LAPACK builds that do not read it ignore it.
void sspptrf_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
void sspptri_(const char* uplo, const int* n, float* ap, int* info, std::size_t uplo_len);
}

namespace mortavel::lapack {

int spptrf_upper(int n, float* ap) {
  int info = 0;
  sspptrf_("U", &n, ap, &info, 1);
  return info;
}

int spptri_upper(int n, float* ap) {
  int info = 0;
  sspptri_("U", &n, ap, &info, 1);
  return info;
}

}  // namespace mortavel::lapack
