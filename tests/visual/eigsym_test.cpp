// The Jacobi eigen solver: order of the eigenvalues, the row convention of the
// eigenvectors, and agreement with matrices built from known eigen systems.
#include "core/jacobi_eigen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace mortavel {
namespace {

TEST(Eigsym, DiagonalMatrixIsSortedWithItsAxes) {
  // diag(1, 3, 2): no rotation is needed, only the exchange sort.
  const Mat3 a = {1, 0, 0, 0, 3, 0, 0, 0, 2};
  std::array<Real, 3> values{};
  Mat3 vectors{};
  jacobi_eigen(a, values, vectors);
  EXPECT_EQ(values, (std::array<Real, 3>{3, 2, 1}));
  // Row k holds eigenvector k: e2, e3, e1 of the input frame.
  const int axis_of_row[3] = {1, 2, 0};
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vectors[idx3(k, i)], i == axis_of_row[k] ? 1.0f : 0.0f);
}

// An orthogonal n x n matrix Q (column-major), to build Q diag(l) Q^T.
std::vector<double> rotation(int n, int seed) {
  // Product of plane rotations with fixed angles: orthogonal by construction.
  std::vector<double> q(n * n, 0.0);
  for (int i = 0; i < n; ++i) q[i + n * i] = 1.0;
  for (int p = 0; p < n - 1; ++p) {
    for (int r = p + 1; r < n; ++r) {
      const double t = 0.3 + 0.7 * (seed + p + 2 * r), c = std::cos(t), s = std::sin(t);
      for (int i = 0; i < n; ++i) {
        const double qp = q[i + n * p], qr = q[i + n * r];
        q[i + n * p] = c * qp - s * qr;
        q[i + n * r] = s * qp + c * qr;
      }
    }
  }
  return q;
}

struct KnownSystem {
  const char* name;
  int n;
  int lda;
  std::vector<double> eigenvalues;  // descending
  int seed;
};

TEST(Eigsym, RecoversKnownEigenSystems) {
  const KnownSystem rows[] = {
      {"2x2", 2, 2, {3.0, 1.0}, 0},
      {"3x3 spread", 3, 3, {5.0, 2.0, -1.0}, 1},
      {"3x3 near-degenerate", 3, 3, {4.0, 3.999, 1.0}, 2},
      {"4x4 in a larger array", 4, 6, {10.0, 0.5, 0.25, -3.0}, 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const int n = row.n, lda = row.lda;
    const std::vector<double> q = rotation(n, row.seed);
    // Upper triangle of Q diag(l) Q^T; the lower triangle holds junk that
    // must not be read.
    std::vector<Real> a(lda * n, 1.0e6f);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i <= j; ++i) {
        double s = 0.0;
        for (int k = 0; k < n; ++k) s += q[i + n * k] * row.eigenvalues[k] * q[j + n * k];
        a[i + lda * j] = static_cast<Real>(s);
      }
    std::vector<Real> values(n), vectors(lda * n, -7.0f);
    jacobi_eigen(a, n, lda, values, vectors);

    double largest = 0.0;
    for (double l : row.eigenvalues) largest = std::max(largest, std::fabs(l));
    for (int k = 0; k < n; ++k) {
      // Single precision: a few units of 1e-7 relative to the largest eigenvalue.
      EXPECT_NEAR(values[k], row.eigenvalues[k], 1e-5 * largest) << "eigenvalue " << k;
      // Row k against column k of Q, up to sign.
      double dot = 0.0, norm = 0.0;
      for (int i = 0; i < n; ++i) {
        dot += vectors[k + lda * i] * q[i + n * k];
        norm += double(vectors[k + lda * i]) * vectors[k + lda * i];
      }
      EXPECT_NEAR(norm, 1.0, 1e-5) << "vector " << k;
      // The near-degenerate pair is separated by 1e-3 only: its vectors are
      // determined to about eps/1e-3.
      EXPECT_NEAR(std::fabs(dot), 1.0, row.seed == 2 ? 1e-3 : 1e-5) << "vector " << k;
    }
  }
}

TEST(Eigsym, ZeroMatrixGivesTheIdentity) {
  const Mat3 a{};
  std::array<Real, 3> values{1, 1, 1};
  Mat3 vectors{};
  jacobi_eigen(a, values, vectors);
  EXPECT_EQ(values, (std::array<Real, 3>{0, 0, 0}));
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vectors[idx3(k, i)], k == i ? 1.0f : 0.0f);
}

}  // namespace
}  // namespace mortavel
