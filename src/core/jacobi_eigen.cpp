// Threshold Jacobi method on the packed upper triangle, in single precision
// like the rest of the geometry. The sweep order, the thresholds and the final
// exchange sort are kept as they are because the visual files depend on the
// signs and order of the eigenvectors that they produce.
#include "core/jacobi_eigen.hpp"

#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

namespace mortavel {

namespace {

// 0-based position of (i, j), i <= j, in the packed upper triangle.
int packed(int i, int j) {
  if (i > j) std::swap(i, j);
  return i + j * (j + 1) / 2;
}

// A safety net only: the method converges in a few sweeps per threshold; this
// bound keeps a pathological input (rounding that never settles) from looping.
constexpr int max_sweeps_per_threshold = 100;

}  // namespace

void jacobi_eigen(std::span<const Real> a, int n, int lda, std::span<Real> values,
            std::span<Real> vectors) {
  assert(n >= 1 && lda >= n);
  assert(a.size() >= static_cast<std::size_t>(lda) * (n - 1) + n);
  assert(values.size() >= static_cast<std::size_t>(n));
  assert(vectors.size() >= static_cast<std::size_t>(lda) * (n - 1) + n);

  std::vector<Real> p(static_cast<std::size_t>(n) * (n + 1) / 2);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) p[packed(i, j)] = a[i + lda * j];

  // e(i, k): component i of the k-th vector, column-major n x n.
  std::vector<Real> e(static_cast<std::size_t>(n) * n, 0.0f);
  for (int i = 0; i < n; ++i) e[i + n * i] = 1.0f;
  auto ev = [&](int i, int k) -> Real& { return e[i + n * k]; };

  Accum off = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < j; ++i) off += Accum(p[packed(i, j)]) * p[packed(i, j)];
  Real norm = static_cast<Real>(off);

  if (norm > 0.0f) {
    norm = 1.414f * std::sqrt(norm);
    const Real final_threshold = norm * 1.0e-6f / static_cast<Real>(n);
    Real threshold = norm;
    do {
      threshold /= static_cast<Real>(n);
      bool rotated = true;
      for (int sweep = 0; rotated && sweep < max_sweeps_per_threshold; ++sweep) {
        rotated = false;
        for (int l = 0; l < n - 1; ++l) {
          for (int m = l + 1; m < n; ++m) {
            const int lm = packed(l, m), ll = packed(l, l), mm = packed(m, m);
            if (!(std::fabs(p[lm]) >= threshold)) continue;
            rotated = true;
            Real x = 0.5f * (p[ll] - p[mm]);
            Real y = -p[lm] / std::sqrt(p[lm] * p[lm] + x * x);
            if (x < 0.0f) y = -y;
            const Real s = y / std::sqrt(2.0f * (1.0f + std::sqrt(1.0f - y * y)));
            const Real s2 = s * s;
            const Real c = std::sqrt(1.0f - s2);
            const Real c2 = c * c;
            const Real sc = s * c;
            for (int i = 0; i < n; ++i) {
              if (i != l && i != m) {
                const int il = packed(i, l), im = packed(i, m);
                const Real t = p[il] * c - p[im] * s;
                p[im] = p[il] * s + p[im] * c;
                p[il] = t;
              }
              const Real t = ev(i, l) * c - ev(i, m) * s;
              ev(i, m) = ev(i, l) * s + ev(i, m) * c;
              ev(i, l) = t;
            }
            const Real t = 2.0f * p[lm] * sc;
            const Real new_ll = p[ll] * c2 + p[mm] * s2 - t;
            const Real new_mm = p[ll] * s2 + p[mm] * c2 + t;
            p[lm] = (p[ll] - p[mm]) * sc + p[lm] * (c2 - s2);
            p[ll] = new_ll;
            p[mm] = new_mm;
          }
        }
      }
    } while (threshold > final_threshold);
  }

  // Exchange sort into descending order, carrying the vectors along.
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      if (p[packed(i, i)] < p[packed(j, j)]) {
        std::swap(p[packed(i, i)], p[packed(j, j)]);
        for (int k = 0; k < n; ++k) std::swap(ev(k, i), ev(k, j));
      }
    }
  }

  for (int k = 0; k < n; ++k) {
    values[k] = p[packed(k, k)];
    for (int i = 0; i < n; ++i) vectors[k + lda * i] = ev(i, k);
  }
}

void jacobi_eigen(const Mat3& a, std::array<Real, 3>& values, Mat3& vectors) {
  jacobi_eigen(std::span<const Real>(a), 3, 3, std::span<Real>(values), std::span<Real>(vectors));
}

}  // namespace mortavel
