// SPIN is the program's Gauss-Jordan inverter with the pivot row divided by
// the pivot, as the solver's results have always been rounded.
#include "solver/spin.hpp"

#include "core/gauss_jordan.hpp"

namespace mortavel {

template <class T>
int invert_small_matrix(T* m, int np, int n) {
  return gauss_jordan(m, np, n, PivotScaling::Divide);
}

template int invert_small_matrix<float>(float*, int, int);
template int invert_small_matrix<double>(double*, int, int);

}  // namespace mortavel
