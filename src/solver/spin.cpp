// Gauss-Jordan inversion with full pivoting. The pivot search order (rows,
// then columns, a later candidate only when strictly larger) fixes which
// element is chosen among equal ones, and so the rounding of the result.
#include "solver/spin.hpp"

#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace mortavel {

namespace {
constexpr int max_order = 100;
}

template <class T>
int spin(T* m, int np, int n) {
  if (n > max_order || n > np) throw std::invalid_argument("spin: order above 100 or leading dimension");
  auto a = [m, np](int row, int col) -> T& { return m[row + static_cast<long>(np) * col]; };
  std::array<int, max_order> pivot_count{};
  std::array<int, max_order> pivot_row{};
  std::array<int, max_order> pivot_col{};

  for (int pass = 0; pass < n; ++pass) {
    T big = 0;
    int irow = 0;
    int icol = 0;
    for (int j = 0; j < n; ++j) {
      if (pivot_count[j] != 0) continue;
      for (int k = 0; k < n; ++k) {
        if (pivot_count[k] != 0) continue;
        if (std::abs(a(j, k)) > big) {
          big = std::abs(a(j, k));
          irow = j;
          icol = k;
        }
      }
    }
    if (big == 0) return 1;
    ++pivot_count[icol];
    if (irow != icol)
      for (int l = 0; l < n; ++l) std::swap(a(irow, l), a(icol, l));
    pivot_row[pass] = irow;
    pivot_col[pass] = icol;
    const T p = a(icol, icol);
    a(icol, icol) = 1;
    for (int l = 0; l < n; ++l) a(icol, l) /= p;
    for (int ll = 0; ll < n; ++ll) {
      if (ll == icol) continue;
      const T dum = a(ll, icol);
      a(ll, icol) = 0;
      for (int l = 0; l < n; ++l) a(ll, l) -= a(icol, l) * dum;
    }
  }
  for (int pass = n - 1; pass >= 0; --pass) {
    if (pivot_row[pass] == pivot_col[pass]) continue;
    for (int k = 0; k < n; ++k) std::swap(a(k, pivot_row[pass]), a(k, pivot_col[pass]));
  }
  return 0;
}

template int spin<float>(float*, int, int);
template int spin<double>(double*, int, int);

}  // namespace mortavel
