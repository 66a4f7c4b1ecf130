// SPIN, the Gauss-Jordan inverter of the 3x3 and 6x6 matrices.
#include <gtest/gtest.h>

#include <array>

#include "solver/spin.hpp"

namespace mortavel {
namespace {

template <class T, std::size_t N>
void expect_inverse(const std::array<T, N * N>& m, const std::array<T, N * N>& inv, double tol) {
  const int n = static_cast<int>(N);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += double(m[r + n * k]) * inv[k + n * c];
      EXPECT_NEAR(s, r == c ? 1.0 : 0.0, tol) << "(M M^-1)(" << r << ", " << c << ")";
    }
}

TEST(Spin, InvertsA6x6MatrixThatNeedsPivoting) {
  // A zero diagonal forces row exchanges; the column swaps at the end put
  // the inverse back in order.
  std::array<double, 36> m{};
  for (int c = 0; c < 6; ++c)
    for (int r = 0; r < 6; ++r) m[r + 6 * c] = r == c ? 0.0 : 1.0 / (1 + r + 2 * c);
  auto inv = m;
  ASSERT_EQ(invert_small_matrix(inv.data(), 6, 6), 0);
  expect_inverse<double, 6>(m, inv, 1e-12);

  std::array<float, 36> mf{};
  for (int e = 0; e < 36; ++e) mf[e] = static_cast<float>(m[e]);
  auto invf = mf;
  ASSERT_EQ(invert_small_matrix(invf.data(), 6, 6), 0);
  expect_inverse<float, 6>(mf, invf, 1e-4);
}

TEST(Spin, InvertsAPermutation) {
  // Columns (0,1,0), (0,0,1), (1,0,0): the inverse is the transpose.
  std::array<double, 9> m = {0, 1, 0, 0, 0, 1, 1, 0, 0};
  auto inv = m;
  ASSERT_EQ(invert_small_matrix(inv.data(), 3, 3), 0);
  const std::array<double, 9> want = {0, 0, 1, 1, 0, 0, 0, 1, 0};
  EXPECT_EQ(inv, want);
}

TEST(Spin, UsesTheLeadingDimension) {
  // A 3x3 matrix inside 6x6 storage; the elements outside it stay untouched.
  std::array<double, 36> m{};
  m.fill(99.0);
  const double block[9] = {4, 1, 0, 1, 3, 1, 0, 1, 2};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) m[r + 6 * c] = block[r + 3 * c];
  ASSERT_EQ(invert_small_matrix(m.data(), 6, 3), 0);
  std::array<double, 9> inv{};
  std::array<double, 9> orig{};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) {
      inv[r + 3 * c] = m[r + 6 * c];
      orig[r + 3 * c] = block[r + 3 * c];
    }
  expect_inverse<double, 3>(orig, inv, 1e-12);
  for (int c = 0; c < 6; ++c) {
    for (int r = 0; r < 6; ++r) {
      if (r >= 3 || c >= 3) {
        EXPECT_EQ(m[r + 6 * c], 99.0);
      }
    }
  }
}

TEST(Spin, ReportsASingularMatrix) {
  const struct {
    const char* name;
    std::array<double, 9> m;
  } rows[] = {
      {"zero matrix", {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"two equal rows", {1, 1, 2, 2, 2, 1, 4, 4, 8}},  // exact in binary
      {"zero third row and column", {1, 2, 0, 3, 4, 0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto m = row.m;
    EXPECT_EQ(invert_small_matrix(m.data(), 3, 3), 1);
  }
}

}  // namespace
}  // namespace mortavel
