// Packed storage of the supermatrix: the LAPACK "U" layout, block access both
// ways, and the in-place Cholesky inversion.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "solver/direct_method.hpp"
#include "solver/supermatrix.hpp"
#include "solver_fixtures.hpp"

namespace mortavel {
namespace {

// A symmetric 3x3 block whose elements tell where they belong.
Mat3 tagged_block(int i, int j) {
  Mat3 t{};
  for (int l = 0; l < 3; ++l)
    for (int k = 0; k < 3; ++k) {
      const int lo = std::min(k, l), hi = std::max(k, l);
      t[idx3(k, l)] = static_cast<Real>(100 * (i + j) + 10 * lo + hi + (i == j ? 0.5 : 0.0));
    }
  return t;
}

TEST(PackedSupermatrix, StoresTheUpperTriangleColumnByColumn) {
  const int nb = 4;
  PackedSupermatrix a(PackedSupermatrix::packed_size(3 * nb));
  a.shape(nb);
  // Blocks written from below the diagonal, as the assembly loop does.
  for (int i = 0; i < nb; ++i)
    for (int j = 0; j <= i; ++j) a.put_block(i, j, tagged_block(i, j));

  const int n = 3 * nb;
  for (int q = 0; q < n; ++q)
    for (int p = 0; p <= q; ++p) {
      const Real want = tagged_block(p / 3, q / 3)[idx3(p % 3, q % 3)];
      // LAPACK "U" packed: (p, q), p <= q, 1-based, at p + q(q-1)/2.
      const long pos1 = (p + 1) + static_cast<long>(q + 1) * q / 2;
      ASSERT_EQ(a.packed()[pos1 - 1], want) << "element (" << p << ", " << q << ")";
      ASSERT_EQ(a.element(q, p), want) << "mirrored element (" << q << ", " << p << ")";
    }
}

TEST(PackedSupermatrix, BlockVisitorsAgreeWithBlockAccess) {
  const int nb = 5;
  PackedSupermatrix filled(PackedSupermatrix::packed_size(3 * nb));
  filled.shape(nb);
  filled.fill_upper_blocks([](int i, int j, Mat3& t) { t = tagged_block(i, j); });

  PackedSupermatrix put(PackedSupermatrix::packed_size(3 * nb));
  put.shape(nb);
  for (int i = 0; i < nb; ++i)
    for (int j = i; j < nb; ++j) put.put_block(i, j, tagged_block(i, j));
  for (long e = 0; e < PackedSupermatrix::packed_size(3 * nb); ++e)
    ASSERT_EQ(filled.packed()[e], put.packed()[e]) << "packed position " << e;

  int visited = 0;
  filled.for_each_upper_block([&](int i, int j, const Mat3& c) {
    ++visited;
    ASSERT_LE(i, j);
    Mat3 g{};
    filled.get_block(i, j, g);
    EXPECT_EQ(c, g) << "block (" << i << ", " << j << ")";
    EXPECT_EQ(c, tagged_block(i, j)) << "block (" << i << ", " << j << ")";
    filled.get_block(j, i, g);  // the transpose, read through the other triangle
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(g[idx3(k, l)], c[idx3(l, k)]);
  });
  EXPECT_EQ(visited, nb * (nb + 1) / 2);
}

TEST(PackedSupermatrix, RefusesAModelBeyondItsCapacity) {
  PackedSupermatrix a(PackedSupermatrix::packed_size(6));
  EXPECT_NO_THROW(a.shape(2));
  EXPECT_THROW(a.shape(3), std::length_error);
  EXPECT_EQ(PackedSupermatrix::packed_size(3LL * 2000), constants::nsupmax);
  // 3N(3N+1) passes 2^31 - 1 from N = 15447 on.
  EXPECT_EQ(PackedSupermatrix::packed_size(3LL * 20000), 1800030000LL);
}

TEST(InvstoD, LeavesTheInverseOfTheMobilityMatrix) {
  BeadModel beads = testing::irregular_model(6);
  testing::Captured cap;
  PackedSupermatrix a;
  assemble_mobility(a, 1, beads);
  const int n = a.order();
  std::vector<double> b(static_cast<std::size_t>(n) * n);
  for (int q = 0; q < n; ++q)
    for (int p = 0; p < n; ++p) b[p + n * q] = a.element(p, q);

  SolverState state;
  ASSERT_TRUE(invert_packed(a, state));
  EXPECT_EQ(state.info1, 0);
  EXPECT_EQ(state.info2, 0);
  for (int q = 0; q < n; ++q)
    for (int p = 0; p < n; ++p) {
      double s = 0;
      for (int m = 0; m < n; ++m) s += b[p + n * m] * a.element(m, q);
      EXPECT_NEAR(s, p == q ? 1.0 : 0.0, 2e-5) << "(B Xi)(" << p << ", " << q << ")";
    }
}

TEST(InvstoD, ReportsAMatrixThatIsNotPositiveDefinite) {
  PackedSupermatrix a(PackedSupermatrix::packed_size(6));
  a.shape(2);
  a.set_zero();
  a.put_block(0, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  a.put_block(1, 1, {1, 0, 0, 0, -1, 0, 0, 0, 1});  // leading minor of order 5 is negative
  SolverState state;
  state.info2 = 7;  // kept from an earlier call: the inversion does not run
  EXPECT_FALSE(invert_packed(a, state));
  EXPECT_EQ(state.info1, 5);
  EXPECT_EQ(state.info2, 7);
}

}  // namespace
}  // namespace mortavel
