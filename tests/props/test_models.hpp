// Small sphere models for the non-hydrodynamic tests.
#pragma once

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/numeric.hpp"
#include "props/sphere_view.hpp"

namespace mortavel::test {

struct Spheres {
  std::vector<Real> x, y, z, r;
  void add(double bx, double by, double bz, double br) {
    x.push_back(Real(bx));
    y.push_back(Real(by));
    z.push_back(Real(bz));
    r.push_back(Real(br));
  }
  SphereView view() const { return {x, y, z, r}; }
  int size() const { return int(r.size()); }
};

// n spheres with centres uniform in a box of the given half-sizes around
// `centre`, radii uniform in [rmin, rmax].
inline Spheres cloud(int n, double hx, double hy, double hz, double rmin, double rmax,
                     unsigned seed, double centre = 0.0) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0), a(rmin, rmax);
  Spheres s;
  for (int i = 0; i < n; ++i) s.add(centre + hx * u(gen), centre + hy * u(gen), centre + hz * u(gen), a(gen));
  return s;
}

// A straight row of n touching spheres of radius a along the given direction.
inline Spheres rod(int n, double a, double ux, double uy, double uz) {
  const double len = std::sqrt(ux * ux + uy * uy + uz * uz);
  Spheres s;
  for (int i = 0; i < n; ++i) {
    const double t = 2.0 * a * i;
    s.add(t * ux / len, t * uy / len, t * uz / len, a);
  }
  return s;
}

// Simple-cubic lattice points of spacing 2a inside a ball of radius rb.
inline Spheres packed_ball(double rb, double a) {
  Spheres s;
  const int m = int(rb / (2.0 * a)) + 1;
  for (int i = -m; i <= m; ++i)
    for (int j = -m; j <= m; ++j)
      for (int k = -m; k <= m; ++k) {
        const double x = 2.0 * a * i, y = 2.0 * a * j, z = 2.0 * a * k;
        if (x * x + y * y + z * z <= rb * rb) s.add(x + 30.0, y + 30.0, z + 30.0, a);
      }
  return s;
}

// A number printed after `label` in a report, or NaN when it is not there.
inline double number_after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::stod(text.substr(at + label.size()));
}

}  // namespace mortavel::test
