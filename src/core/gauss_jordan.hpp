// Gauss-Jordan inversion with full pivoting, the one small-matrix inverter of
// the program (the solver's 3x3 and 6x6 matrices, the extrapolation's normal
// equations).
#pragma once

namespace mortavel {

// How the pivot row is scaled. The two callers have always differed here, and
// their results must keep their exact rounding, so the choice is theirs.
enum class PivotScaling {
  Divide,          // every element divided by the pivot (the solver)
  TimesReciprocal  // every element times 1/pivot (the extrapolation fits)
};

constexpr int gauss_jordan_max_order = 100;

// Replaces the n x n matrix m (column-major, leading dimension ld) by its
// inverse. The pivot is the first largest remaining element, rows in order
// and columns within a row, a later one winning only when strictly larger:
// that fixes which element is chosen among equal ones, and so the rounding.
// Returns 0 on success, 1 when a pass finds no non-zero pivot, in which case
// m is left partly reduced. n is at most gauss_jordan_max_order and at most ld.
template <class T>
int gauss_jordan(T* m, int ld, int n, PivotScaling scaling);

extern template int gauss_jordan<float>(float*, int, int, PivotScaling);
extern template int gauss_jordan<double>(double*, int, int, PivotScaling);

}  // namespace mortavel
