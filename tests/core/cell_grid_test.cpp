// The cell grid only chooses candidates: whatever the points, a search visits
// every point within reach of its position along each axis.
#include "core/cell_grid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace mortavel {
namespace {

struct Points {
  std::vector<Real> x, y, z;
  void add(Real px, Real py, Real pz) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(pz);
  }
};

// Points within `reach` of p on every axis: what any search must visit.
std::set<int> within(const Points& m, const std::array<Real, 3>& p, double reach) {
  std::set<int> near;
  for (int j = 0; j < static_cast<int>(m.x.size()); ++j) {
    if (std::fabs(double(m.x[j]) - p[0]) <= reach && std::fabs(double(m.y[j]) - p[1]) <= reach &&
        std::fabs(double(m.z[j]) - p[2]) <= reach)
      near.insert(j);
  }
  return near;
}

// Points a computed model may hold although no reader accepts them: with a
// NaN or an infinity the grid keeps them in one cell along that axis rather
// than making a count or an index from them (an infinite span once made the
// grid grow its cells for ever).
TEST(CellGrid, VisitsEveryPointWithinReach) {
  constexpr Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Row { const char* name; std::vector<std::array<Real, 3>> extra; double cell; };
  const Row rows[] = {
      {"finite cloud", {}, 2.0},
      {"a NaN coordinate", {{nan, 1.0f, 1.0f}}, 2.0},
      {"an infinite coordinate", {{1.0f, inf, 1.0f}}, 2.0},
      {"a point at minus infinity on every axis", {{-inf, -inf, -inf}}, 2.0},
      {"a point a million away and tiny cells", {{1.0e6f, -1.0e6f, 1.0e6f}}, 1e-3},
      {"a cell that is not finite", {}, std::numeric_limits<double>::infinity()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::mt19937 gen(11);
    std::uniform_real_distribution<float> u(-10.0f, 10.0f);
    Points m;
    for (int i = 0; i < 300; ++i) m.add(u(gen), u(gen), u(gen));
    for (const auto& p : r.extra) m.add(p[0], p[1], p[2]);
    const CellGrid grid(m.x, m.y, m.z, r.cell);
    for (int q = 0; q < 60; ++q) {
      const std::array<Real, 3> p{u(gen), u(gen), u(gen)};
      const double reach = 3.0;
      std::set<int> visited;
      const bool stopped = grid.find(p[0], p[1], p[2], reach, [&](int j) {
        visited.insert(j);
        return false;
      });
      EXPECT_FALSE(stopped);
      for (int j : within(m, p, reach)) EXPECT_EQ(visited.count(j), 1u) << "point " << j;
    }
  }
}

}  // namespace
}  // namespace mortavel
