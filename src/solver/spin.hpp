// SPIN, the small-matrix inverter of the solver (3x3 and 6x6 matrices).
#pragma once

namespace mortavel {

// Replaces the n x n matrix m (column-major, leading dimension np) by its
// inverse: Gauss-Jordan elimination with full pivoting. Returns IERR: 0 on
// success, 1 when a pass finds no non-zero pivot, in which case m is left
// partly reduced. n is at most 100.
template <class T>
int invert_small_matrix(T* m, int np, int n);

extern template int invert_small_matrix<float>(float*, int, int);
extern template int invert_small_matrix<double>(double*, int, int);

}  // namespace mortavel
