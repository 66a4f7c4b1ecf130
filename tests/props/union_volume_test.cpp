// The exact volume of a union of spheres, against closed forms and against
// rigorous bounds from a subdivision of space.
#include "props/union_volume.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "test_models.hpp"

namespace mortavel {
namespace {

using test::Spheres;
constexpr double pi = std::numbers::pi;

double ball(double r) { return 4.0 * pi * r * r * r / 3.0; }

// The volume common to two balls of radii a, b whose centres are d apart
// (|a - b| < d < a + b).
double lens(double a, double b, double d) {
  const double s = a + b - d;
  return pi * s * s * (d * d + 2.0 * d * (a + b) - 3.0 * (a - b) * (a - b)) / (12.0 * d);
}

struct ExactCase {
  const char* name;
  std::vector<std::array<double, 4>> spheres;  // x, y, z, r
  double volume;
};

class UnionVolumeExact : public ::testing::TestWithParam<ExactCase> {};

TEST_P(UnionVolumeExact, MatchesTheClosedForm) {
  const ExactCase& c = GetParam();
  Spheres m;
  for (const auto& s : c.spheres) m.add(s[0], s[1], s[2], s[3]);
  EXPECT_NEAR(union_volume(m.view()), c.volume, 1e-6 * c.volume);
}

// Coordinates chosen exact in single precision, so that the closed forms see
// the same numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnionVolumeExact,
    ::testing::Values(
        ExactCase{"one", {{1.5, -2.0, 3.25, 2.5}}, ball(2.5)},
        ExactCase{"two_equal", {{0, 0, 0, 1}, {1.5, 0, 0, 1}}, 2 * ball(1) - lens(1, 1, 1.5)},
        ExactCase{"two_unequal_oblique",
                  {{0, 0, 0, 2}, {1, 1.5, -0.75, 1.25}},
                  ball(2) + ball(1.25) - lens(2, 1.25, std::sqrt(1 + 2.25 + 0.5625))},
        // The plane of equal powers lies beyond the centre of the small one.
        ExactCase{"small_mostly_inside", {{0, 0, 0, 3}, {2.5, 0, 0, 1}}, ball(3) + ball(1) - lens(3, 1, 2.5)},
        ExactCase{"nested", {{0, 0, 0, 3}, {1, 0.5, 0, 1}}, ball(3)},
        ExactCase{"same_centre", {{0, 0, 0, 1}, {0, 0, 0, 2}}, ball(2)},
        ExactCase{"duplicate", {{1, 1, 1, 1.5}, {1, 1, 1, 1.5}}, ball(1.5)},
        ExactCase{"disjoint", {{0, 0, 0, 1}, {5, 0, 0, 2}, {0, 7, 0, 0.5}}, ball(1) + ball(2) + ball(0.5)},
        ExactCase{"touching", {{0, 0, 0, 1}, {2, 0, 0, 1}}, 2 * ball(1)},
        // A row of three: the end spheres do not meet, so only the two
        // lenses are removed.
        ExactCase{"three_in_a_row",
                  {{0, 0, 0, 1}, {1.5, 0, 0, 1.25}, {3, 0, 0, 1}},
                  2 * ball(1) + ball(1.25) - 2 * lens(1, 1.25, 1.5)},
        // Three mutually overlapping equal spheres along a line at spacing
        // 1: the triple overlap is the middle one's lens with both ends, and
        // inclusion-exclusion gives 3V - 2 lens(1) - lens(2) + triple, the
        // triple region being the lens of the two ends.
        ExactCase{"three_overlapping",
                  {{0, 0, 0, 1.25}, {1, 0, 0, 1.25}, {2, 0, 0, 1.25}},
                  3 * ball(1.25) - 2 * lens(1.25, 1.25, 1) - lens(1.25, 1.25, 2) +
                      lens(1.25, 1.25, 2)}),
    [](const ::testing::TestParamInfo<ExactCase>& row) { return std::string(row.param.name); });

// Lower and upper bounds of the volume of a union by cubes that are surely
// inside one sphere (all eight corners) or surely outside every sphere,
// refined to `depth` levels: the exact volume must lie between them.
struct Bounds {
  double lower = 0.0, upper = 0.0;
};

void classify(const Spheres& m, double x0, double y0, double z0, double edge, int depth, Bounds& b) {
  bool touches = false;
  for (int i = 0; i < m.size(); ++i) {
    const double c[3] = {m.x[i], m.y[i], m.z[i]};
    const double lo[3] = {x0, y0, z0};
    double gap = 0.0, far = 0.0;
    for (int a = 0; a < 3; ++a) {
      const double nearest = std::clamp(c[a], lo[a], lo[a] + edge);
      gap += (c[a] - nearest) * (c[a] - nearest);
      const double farthest = std::max(std::fabs(c[a] - lo[a]), std::fabs(c[a] - lo[a] - edge));
      far += farthest * farthest;
    }
    const double r = m.r[i];
    if (far <= r * r) {  // the whole cube is inside this sphere
      b.lower += edge * edge * edge;
      b.upper += edge * edge * edge;
      return;
    }
    if (gap < r * r) touches = true;
  }
  if (!touches) return;
  if (depth == 0) {
    b.upper += edge * edge * edge;
    return;
  }
  const double half = edge / 2.0;
  for (int k = 0; k < 8; ++k) {
    classify(m, x0 + (k & 1) * half, y0 + ((k >> 1) & 1) * half, z0 + ((k >> 2) & 1) * half, half,
             depth - 1, b);
  }
}

Bounds bounds_of(const Spheres& m, int depth) {
  double lo = 1e30, hi = -1e30;
  for (int i = 0; i < m.size(); ++i) {
    for (double c : {m.x[i], m.y[i], m.z[i]}) {
      lo = std::min(lo, c - m.r[i]);
      hi = std::max(hi, c + m.r[i]);
    }
  }
  Bounds b;
  classify(m, lo, lo, lo, hi - lo, depth, b);
  return b;
}

// A voxel model: one sphere of radius equal to the spacing on every set
// voxel, here an L-shaped block with a hole, whose power cells are cubes and
// whose radical planes meet many at a time.
Spheres voxel_block(double spacing, double angle) {
  Spheres m;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 2; ++k) {
        if (i >= 2 && j >= 1) continue;  // the L
        if (i == 1 && j == 1 && k == 0) continue;  // the hole
        const double x = i * spacing, y = j * spacing, z = k * spacing;
        m.add(c * x - s * y, s * x + c * y, z, spacing);
      }
  return m;
}

// A solid cube of n^3 voxels of radius equal to the spacing, turned about z:
// the cells of the inner spheres are cubes that lie wholly within their balls.
Spheres voxel_cube(int n, double spacing, double angle) {
  Spheres m;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < n; ++k) {
        const double x = i * spacing, y = j * spacing, z = k * spacing;
        m.add(c * x - s * y, s * x + c * y, z, spacing);
      }
  return m;
}

TEST(UnionVolume, LiesWithinTheBoundsOfASubdivision) {
  struct Row {
    const char* name;
    Spheres model;
  };
  const Row rows[] = {
      {"voxels on the axes", voxel_block(1.0, 0.0)},
      {"voxels turned", voxel_block(1.0, 0.4)},
      {"a solid block with an inner cell", voxel_cube(3, 1.0, 0.3)},
      {"a cloud of unequal spheres", test::cloud(25, 3.0, 2.5, 2.0, 0.6, 1.6, 11)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double v = union_volume(row.model.view());
    const Bounds b = bounds_of(row.model, 9);
    EXPECT_GE(v, b.lower);
    EXPECT_LE(v, b.upper);
    // The bounds are tight enough to matter: within 6 % of each other.
    EXPECT_LT(b.upper - b.lower, 0.06 * v) << b.lower << " " << b.upper;
  }
}

// The degenerate planes of a voxel grid, where four or more cells meet at an
// edge or a corner, must give what the same voxels turned off the axes give.
TEST(UnionVolume, VoxelsOnTheAxesAgreeWithTurnedOnes) {
  const double straight = union_volume(voxel_block(1.0, 0.0).view());
  for (double angle : {0.1, 0.7, 1.3}) {
    EXPECT_NEAR(union_volume(voxel_block(1.0, angle).view()), straight, 1e-5 * straight) << angle;
  }
  const double three = union_volume(voxel_cube(3, 1.0, 0.0).view());
  for (double angle : {0.2, 0.9}) {
    EXPECT_NEAR(union_volume(voxel_cube(3, 1.0, angle).view()), three, 1e-5 * three) << angle;
  }
}

// In a solid cube of n^3 voxels each inner cell is a whole unit cube within
// its ball, and the cells of the face, edge and corner voxels have one shape
// each whatever n, so V(n) = (n-2)^3 + 6 (n-2)^2 F + 12 (n-2) E + 8 C: its
// third difference is 6 exactly, whatever F, E and C are (up to the
// single-precision centres of the turned cube).
TEST(UnionVolume, InnerVoxelsAddWholeCubes) {
  for (const auto& [angle, tolerance] : {std::pair{0.0, 1e-9}, std::pair{0.3, 1e-6}}) {
    double v[4];
    for (int n = 3; n <= 6; ++n) v[n - 3] = union_volume(voxel_cube(n, 1.0, angle).view());
    EXPECT_NEAR(v[3] - 3 * v[2] + 3 * v[1] - v[0], 6.0, tolerance * v[3]) << angle;
  }
}

TEST(UnionVolume, SameForAnyNumberOfThreads) {
  const Spheres m = test::cloud(2000, 20.0, 15.0, 12.0, 1.0, 2.9, 5);
  const double one = union_volume(m.view(), 1);
  EXPECT_EQ(union_volume(m.view(), 2), one);
  EXPECT_EQ(union_volume(m.view(), 3), one);
  // Started beside the caller and finished by it: the same number.
  UnionVolumeJob beside(SphereModelCopy(m.view()), true);
  EXPECT_EQ(beside.get(), one);
  UnionVolumeJob alone(SphereModelCopy(m.view()), false);
  EXPECT_EQ(alone.get(), one);
  // A job that is dropped unfinished (a case that stopped) ends its helper.
  { UnionVolumeJob dropped(SphereModelCopy(m.view()), true); }
}

TEST(UnionVolume, NotFiniteWithoutFiniteCentres) {
  Spheres m;
  m.add(0, 0, 0, 1);
  m.add(std::nan(""), 0, 0, 1);
  EXPECT_TRUE(std::isnan(union_volume(m.view())));
  EXPECT_EQ(union_volume(Spheres{}.view()), 0.0);
}

}  // namespace
}  // namespace mortavel
