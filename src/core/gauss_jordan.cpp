// The elimination, pass by pivot pass, then the column swaps that undo the
// row exchanges.
#include "core/gauss_jordan.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace mortavel {

template <class T>
int gauss_jordan(T* m, int ld, int n, PivotScaling scaling) {
  // The bookkeeping arrays below hold gauss_jordan_max_order entries, so a larger n would index
  // past them, and an n above ld would make columns overlap.
  if (n > gauss_jordan_max_order || n > ld) {
    throw std::invalid_argument("gauss_jordan: order above 100 or above the leading dimension");
  }
  // Column-major access. The product is taken in long so that ld * col stays exact for large
  // leading dimensions.
  auto a = [m, ld](int row, int col) -> T& { return m[row + static_cast<long>(ld) * col]; };
  std::array<bool, gauss_jordan_max_order> is_pivot_done{};  // by column (and row)
  std::array<int, gauss_jordan_max_order> pivot_row{};
  std::array<int, gauss_jordan_max_order> pivot_col{};

  for (int pass = 0; pass < n; ++pass) {
    T big = 0;
    int irow = 0;
    int icol = 0;
    for (int j = 0; j < n; ++j) {
      if (is_pivot_done[j]) continue;
      for (int k = 0; k < n; ++k) {
        if (is_pivot_done[k]) continue;
        if (std::abs(a(j, k)) > big) {
          big = std::abs(a(j, k));
          irow = j;
          icol = k;
        }
      }
    }
    // A NaN never compares greater than big, so a matrix whose remaining elements are all zero or
    // NaN also ends here.
    if (big == 0) return 1;  // no element was larger than 0
    is_pivot_done[icol] = true;
    if (irow != icol) {
      for (int l = 0; l < n; ++l) std::swap(a(irow, l), a(icol, l));
    }
    pivot_row[pass] = irow;
    pivot_col[pass] = icol;
    const T p = a(icol, icol);
    // The in-place trick: setting the pivot to 1 and then scaling leaves 1/p there. For n = 1 and
    // m = {4}, it becomes 1, then 1/4 = 0.25.
    a(icol, icol) = 1;
    if (scaling == PivotScaling::Divide) {
      for (int l = 0; l < n; ++l) a(icol, l) /= p;
    } else {
      const T inverse = T(1) / p;
      for (int l = 0; l < n; ++l) a(icol, l) *= inverse;
    }
    for (int ll = 0; ll < n; ++ll) {
      if (ll == icol) continue;
      const T dum = a(ll, icol);
      // Zeroed first, so after the subtraction it holds -dum/p, the inverse's entry.
      a(ll, icol) = 0;
      for (int l = 0; l < n; ++l) a(ll, l) -= a(icol, l) * dum;
    }
  }
  // The row exchanges become column exchanges of the inverse, undone in reverse.
  for (int pass = n - 1; pass >= 0; --pass) {
    if (pivot_row[pass] == pivot_col[pass]) continue;
    for (int k = 0; k < n; ++k) std::swap(a(k, pivot_row[pass]), a(k, pivot_col[pass]));
  }
  return 0;
}

// These match the extern declarations of the header, so only float and double are built.
template int gauss_jordan<float>(float*, int, int, PivotScaling);
template int gauss_jordan<double>(double*, int, int, PivotScaling);

}  // namespace mortavel
