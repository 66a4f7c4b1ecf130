// Filling lattice, inside test, rough shell and CAFILL: the indexed builders
// against the full scans of their definitions, and the geometry of the lattice.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "shell/filling_model.hpp"
#include "shell/shell_direct.hpp"
#include "shell_fixtures.hpp"
#include "support/run_stops.hpp"

namespace mortavel {
namespace {

using testing::Captured;

void expect_same_fill(const FillingModel& a, const FillingModel& b) {
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.r, b.r);
  EXPECT_EQ(a.volume, b.volume);
  EXPECT_EQ(a.rg, b.rg);
}

void expect_same_beads(const BeadModel& a, const BeadModel& b) {
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.r, b.r);
}

// Lattice points that lie exactly on the surface of some sphere and strictly
// inside none (single precision): points where only the strict test decides,
// so a row that has them really exercises it.
int points_decided_by_strictness(const PrimaryModel& m, Real sigma) {
  const FillLattice lat = FillLattice::in_box(sigma, m.box);
  int hits = 0;
  for (int kz = 1; kz <= lat.nz; ++kz)
    for (int jy = 1; jy <= lat.ny; ++jy)
      for (int ix = 1; ix <= lat.nx; ++ix) {
        const auto p = lat.point(ix, jy, kz);
        bool on = false, in = false;
        for (int i = 0; i < m.size(); ++i) {
          const Real dx = p[0] - m.x[i], dy = p[1] - m.y[i], dz = p[2] - m.z[i];
          const Real d2 = dx * dx + dy * dy + dz * dz;
          on = on || d2 == m.r[i] * m.r[i];
          in = in || d2 < m.r[i] * m.r[i];
        }
        if (on && !in) ++hits;
      }
  return hits;
}

struct ModelCase {
  const char* name;
  PrimaryModel model;
  std::vector<Real> sigmas;
  bool has_surface_points;
};

std::vector<ModelCase> model_cases() {
  return {
      {"sparse random spheres", testing::random_spheres(11, 40, 3.0f, 30.0f), {1.0f, 1.7f}, false},
      {"dense random spheres", testing::random_spheres(12, 300, 2.0f, 20.0f), {0.6f, 1.1f}, false},
      {"half-angstrom grid of centres", testing::random_spheres(13, 150, 1.0f, 12.0f, 0.5f),
       {0.5f, 0.25f}, false},
      {"random share of an integer grid", testing::grid_spheres(14, 9, 0.5), {1.0f, 2.0f}, true},
      {"voxelised sphere", testing::voxel_sphere(6.0, 1.0), {0.5f, 1.0f, 1.5f}, false},
  };
}

TEST(FillingModel, IndexedBuildersGiveTheFullScanModels) {
  for (const ModelCase& c : model_cases()) {
    SCOPED_TRACE(c.name);
    const PrimaryIndex index(c.model);
    for (Real sigma : c.sigmas) {
      SCOPED_TRACE(sigma);
      if (c.has_surface_points) {
        EXPECT_GT(points_decided_by_strictness(c.model, sigma), 0) << "row misses its purpose";
      }
      FillingModel fast, slow;
      BeadModel fast_beads, slow_beads;
      const int n_fast = cut_rough_shell(sigma, 20000, index, fast, fast_beads);
      const int n_slow = cut_rough_shell_by_scan(sigma, 20000, c.model, slow, slow_beads);
      ASSERT_GT(fast.size(), 0);
      expect_same_fill(fast, slow);
      EXPECT_EQ(n_fast, n_slow);
      expect_same_beads(fast_beads, slow_beads);

      // The limit cuts both at the same minibead.
      EXPECT_EQ(cut_rough_shell(sigma, n_slow - 1, index, fast, fast_beads), -1);
      EXPECT_EQ(cut_rough_shell_by_scan(sigma, n_slow - 1, c.model, slow, slow_beads), -1);
      expect_same_beads(fast_beads, slow_beads);
    }
  }
}

struct InsideCase {
  const char* name;
  Real x, y, z;
  bool inside;
};

TEST(FillingModel, InsideTestIsStrict) {
  // One sphere of radius 2.5 at (5, 5, 5); 1.5-2-2.5 is exact in binary.
  PrimaryModel m;
  m.x = {5.0f};
  m.y = {5.0f};
  m.z = {5.0f};
  m.r = {2.5f};
  m.box = {7.5f, 7.5f, 7.5f};
  const InsideCase cases[] = {
      {"centre", 5.0f, 5.0f, 5.0f, true},
      {"on the surface along x", 7.5f, 5.0f, 5.0f, false},
      {"on the surface along -z", 5.0f, 5.0f, 2.5f, false},
      {"on the surface off the axes", 6.5f, 7.0f, 5.0f, false},
      {"just inside", 7.4999f, 5.0f, 5.0f, true},
      {"just outside", 7.5001f, 5.0f, 5.0f, false},
      {"inside the cube, outside the sphere", 7.0f, 7.0f, 5.0f, false},
  };
  const PrimaryIndex index(m);
  for (const InsideCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_inside_primary_by_scan(c.x, c.y, c.z, m), c.inside);
    EXPECT_EQ(index.inside(c.x, c.y, c.z), c.inside);
  }
}

TEST(FillingModel, LatticeDimensionsAndFirstPoints) {
  const FillLattice lat = FillLattice::in_box(1.0f, {10.0f, 10.0f, 10.0f});
  EXPECT_EQ(lat.nx, 6);  // trunc(12/2)
  EXPECT_EQ(lat.ny, 6);  // trunc(10/sqrt(3)) + 1
  EXPECT_EQ(lat.nz, 7);  // trunc(10/sqrt(8/3)) + 1
  struct PointCase {
    const char* name;
    int ix, jy, kz;
    std::array<double, 3> want;
  };
  const PointCase cases[] = {
      {"first point", 1, 1, 1, {1.0, 1.0, 1.0}},
      {"even row shifts back", 1, 2, 1, {0.0, 1.0 + std::sqrt(3.0), 1.0}},
      {"B layer offset", 1, 1, 2, {2.0, 1.0 + 1.0 / std::sqrt(3.0), 1.0 + std::sqrt(8.0 / 3.0)}},
      {"third column", 3, 1, 1, {5.0, 1.0, 1.0}},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = lat.point(c.ix, c.jy, c.kz);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(p[a], c.want[a], 1e-5);
  }
}

TEST(FillingModel, EveryInnerLatticePointHasTwelveTouchingNeighbours) {
  const Real sigma = 1.3f;
  const FillLattice lat = FillLattice::in_box(sigma, {20.0f, 20.0f, 20.0f});
  std::vector<std::array<Real, 3>> pts;
  for (int kz = 1; kz <= lat.nz; ++kz)
    for (int jy = 1; jy <= lat.ny; ++jy)
      for (int ix = 1; ix <= lat.nx; ++ix) pts.push_back(lat.point(ix, jy, kz));
  int inner = 0;
  for (const auto& p : pts) {
    // Far enough from the faces of the lattice to have all neighbours.
    bool is_inner = true;
    for (int a = 0; a < 3; ++a) is_inner = is_inner && p[a] > 4.0f * sigma && p[a] < 20.0f - 3.0f * sigma;
    if (!is_inner) continue;
    ++inner;
    int touching = 0, closer = 0;
    for (const auto& q : pts) {
      const double d = std::sqrt(std::pow(p[0] - q[0], 2) + std::pow(p[1] - q[1], 2) +
                                 std::pow(p[2] - q[2], 2));
      if (d == 0.0) continue;
      if (std::fabs(d - 2.0 * sigma) < 1e-4 * sigma) ++touching;
      if (d < 2.0 * sigma * (1 - 1e-4)) ++closer;
    }
    EXPECT_EQ(touching, 12);
    EXPECT_EQ(closer, 0);
  }
  EXPECT_GT(inner, 10);
}

TEST(FillingModel, ShellMinibeadsAreThoseMissingATouchingNeighbour) {
  const PrimaryModel m = testing::voxel_sphere(7.0, 1.0);
  const Real sigma = 0.8f;
  const PrimaryIndex index(m);
  FillingModel fill;
  BeadModel shell;
  const int n = cut_rough_shell(sigma, 20000, index, fill, shell);
  // Independent of the 2.2 sigma threshold: count neighbours at 2 sigma.
  std::vector<int> want;
  for (int i = 0; i < fill.size(); ++i) {
    int touching = 0;
    for (int j = 0; j < fill.size(); ++j) {
      const double d = std::sqrt(std::pow(fill.x[i] - fill.x[j], 2) +
                                 std::pow(fill.y[i] - fill.y[j], 2) +
                                 std::pow(fill.z[i] - fill.z[j], 2));
      if (std::fabs(d - 2.0 * sigma) < 1e-4 * sigma) ++touching;
    }
    ASSERT_LE(touching, 12);
    if (touching < 12) want.push_back(i);
  }
  ASSERT_EQ(n, static_cast<int>(want.size()));
  ASSERT_LT(n, fill.size());  // there are interior minibeads
  for (int s = 0; s < n; ++s) {
    EXPECT_EQ(shell.x[s], fill.x[want[s]]);
    EXPECT_EQ(shell.y[s], fill.y[want[s]]);
    EXPECT_EQ(shell.z[s], fill.z[want[s]]);
    EXPECT_EQ(shell.r[s], sigma);
  }
}

TEST(FillingModel, FillingVolumeAndRadiusOfGyrationOfASphere) {
  // A single sphere of radius 10: the filling model tends to the solid sphere.
  PrimaryModel m;
  m.x = {10.0f};
  m.y = {10.0f};
  m.z = {10.0f};
  m.r = {10.0f};
  m.box = {20.0f, 20.0f, 20.0f};
  const PrimaryIndex index(m);
  const double pi = 3.14159265358979;
  const double sphere = 4.0 / 3.0 * pi * 1000.0;
  for (Real sigma : {0.6f, 0.3f}) {
    SCOPED_TRACE(sigma);
    FillingModel fill;
    fill_model(sigma, index, fill);
    for (Real r : fill.r) ASSERT_EQ(r, sigma);
    // Each lattice point stands for 4*sqrt(2) sigma^3, and the lattice spans
    // a little more than the box, so the count-based volume falls short by
    // the ratio of the two; it tends to the sphere as sigma/R shrinks.
    const FillLattice lat = FillLattice::in_box(sigma, m.box);
    const double s = sigma;
    const double span = lat.nx * 2 * s * lat.ny * std::sqrt(3.0) * s * lat.nz *
                        std::sqrt(8.0 / 3.0) * s;
    EXPECT_NEAR(fill.volume, sphere * 8000.0 / span, 0.01 * sphere);
    EXPECT_NEAR(fill.volume, sphere, 0.2 * s * sphere);
    EXPECT_NEAR(fill.rg, std::sqrt(0.6) * 10.0, 0.01 * std::sqrt(0.6) * 10.0);
  }
}

TEST(FillingModel, CafillOfSmallModels) {
  Captured o;
  FillingModel one;
  one.x = {3.0f};
  one.y = {-2.0f};
  one.z = {7.0f};
  one.r = {1.0f};
  EXPECT_EQ(filling_model_rg(one), 0.0f);
  FillingModel two;
  two.x = {1.0f, 7.0f};
  two.y = {2.0f, 10.0f};
  two.z = {5.0f, 5.0f};
  two.r = {1.0f, 1.0f};
  EXPECT_NEAR(filling_model_rg(two), 5.0f, 1e-6);  // 10 angstrom apart
  // Single-precision sums, each term divided by NFILL before it is added;
  // the same sums in double round to 2.38193178 instead.
  FillingModel five;
  five.x = {4.2f, 2.4f, 1.2f, 7.2f, 0.6f};
  five.y.assign(5, 0.0f);
  five.z.assign(5, 0.0f);
  five.r.assign(5, 0.6f);
  EXPECT_EQ(filling_model_rg(five), 2.38193202f);
  EXPECT_TRUE(testing::stops_the_run(o.out, [&] { filling_model_rg(two, 1); }));
  EXPECT_NE(o.console.str().find("*** ERROR Subroutine CAFILL, number of elements      2  greater "
                                 "than dimension      1"),
            std::string::npos)
      << o.console.str();
}

// The caller reports the overflow (shell_models_test, "shell above NMX").
TEST(FillingModel, RoughShellAboveItsLimitGivesMinusOne) {
  const PrimaryModel m = testing::voxel_sphere(5.0, 1.0);
  const PrimaryIndex index(m);
  FillingModel fill;
  BeadModel beads;
  const int n = cut_rough_shell(1.0f, 20000, index, fill, beads);
  ASSERT_GT(n, 1);
  EXPECT_EQ(cut_rough_shell(1.0f, n, index, fill, beads), n);
  EXPECT_EQ(cut_rough_shell(1.0f, n - 1, index, fill, beads), -1);
}

}  // namespace
}  // namespace mortavel
