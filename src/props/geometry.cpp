// Longest distance, volume and radius of gyration of sphere models.
#include "props/geometry.hpp"


#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "core/constants.hpp"
#include "core/sphere_moments.hpp"
#include "props/pair_extent.hpp"

namespace mortavel {

Real longest_pair_extent_direct(const SphereView& m) {
  const int n = m.size();
  Real d = 0.0f;
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      const Real e = pair_extent(m, i, j);
      if (e > d) d = e;
    }
  }
  return d;
}

namespace {

// The largest pair value that involves sphere i, and its partner.
Real farthest_partner(const SphereView& m, int i, int& partner) {
  Real best = 0.0f;
  partner = i;
  for (int j = 0; j < m.size(); ++j) {
    if (j == i) continue;
    const Real e = pair_extent(m, i, j);
    if (e > best) {
      best = e;
      partner = j;
    }
  }
  return best;
}

}  // namespace

Real longest_pair_extent(const SphereView& m) {
  const int n = m.size();
  if (n < 64) return longest_pair_extent_direct(m);

  // rho_i = |x_i - c| + a_i bounds every pair value: e_ij <= rho_i + rho_j.
  double lo[3] = {m.x[0], m.y[0], m.z[0]};
  double hi[3] = {m.x[0], m.y[0], m.z[0]};
  for (int i = 1; i < n; ++i) {
    const double p[3] = {m.x[i], m.y[i], m.z[i]};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], p[k]);
      hi[k] = std::max(hi[k], p[k]);
    }
  }
  const double c[3] = {0.5 * (lo[0] + hi[0]), 0.5 * (lo[1] + hi[1]), 0.5 * (lo[2] + hi[2])};
  std::vector<double> rho(n);
  for (int i = 0; i < n; ++i) {
    const double dx = m.x[i] - c[0], dy = m.y[i] - c[1], dz = m.z[i] - c[2];
    rho[i] = std::sqrt(dx * dx + dy * dy + dz * dz) + m.r[i];
  }
  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int a, int b) { return rho[a] > rho[b]; });

  // A good lower bound first: the outermost sphere, its farthest partner, and
  // that one's farthest partner. These are real pair values.
  int partner = 0;
  Real best = farthest_partner(m, order[0], partner);
  int ignored = 0;
  best = std::max(best, farthest_partner(m, partner, ignored));

  // A pair is skipped only when its bound lies clearly below the best value:
  // the float evaluation of a pair value differs from the exact one by a few
  // units in the last place, far less than this margin.
  auto below = [&best](double bound) {
    const double b = best;
    return bound < b - 1e-5 * b - 1e-30;
  };
  for (int a = 0; a + 1 < n; ++a) {
    const int i = order[a];
    if (below(rho[i] + rho[order[a + 1]])) break;
    for (int b = a + 1; b < n; ++b) {
      const int j = order[b];
      if (below(rho[i] + rho[j])) break;
      const Real e = pair_extent(m, i, j);
      if (e > best) best = e;
    }
  }
  return best;
}

Real longest_distance(const SphereView& m) {
  if (m.size() == 1) return 2.0f * m.r[0];
  return longest_pair_extent(m);
}

SizeProperties size_properties(const SphereView& m, Real unit_cm) {
  const int n = m.size();
  SizeProperties p;
  if (n == 0) return p;
  const SphereMoments moments = sphere_moments(m.x, m.y, m.z, m.r, true);
  const Accum l = unit_cm;
  p.volume_cm3 = l * l * l * moments.volume;
  p.rg_cm = l * std::sqrt(moments.rg2);
  p.longest_cm = l * longest_pair_extent(m);
  return p;
}

}  // namespace mortavel
