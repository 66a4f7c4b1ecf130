// Small models and captured output streams for the shell-model tests.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "model/case_input.hpp"
#include "model/primary_model.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "report/extrapolation_report.hpp"
#include "report/shell_report.hpp"
#include "run/read_case.hpp"
#include "shell/extrapolation.hpp"
#include "support/captured_outputs.hpp"

namespace mortavel::testing {

// A voxel case as the case reader leaves it: title "sphere", its shell-size
// lines `shell_lines` from line 4 of mortavel.dat, then T 293 K, ETA 0.01 P,
// M 50000, v-bar 0.73, density 1 and nothing non-hydrodynamic.
inline CaseInput voxel_case(const std::string& shell_lines) {
  std::istringstream text("sphere\nsphere\nsphere.pix\n" + shell_lines +
                          "293.\n0.01\n50000.\n0.73\n1.0\n0\n0\n0\n1\n");
  records::LineSource data(text, "mortavel.dat");
  return *read_case(InputKind::Voxels, data);
}

// The extrapolation of a shell loop's table, with its lines written to `out`
// as the case loop writes them (no .ext report).
inline FinalProperties extrapolated(const Settings& settings, std::span<const Real> sigma,
                                    const PropertyTable& table, records::Outputs& out) {
  const Extrapolation e = extrapolate(settings, sigma, table);
  write_extrapolation(sigma, table, e, out, nullptr);
  return e.props;
}

// Moves a model to start at 0 on every axis and sets its box, as the
// structure readers leave a primary model.
inline PrimaryModel translated(PrimaryModel m) {
  for (int a = 0; a < 3; ++a) {
    std::vector<Real>& c = a == 0 ? m.x : a == 1 ? m.y : m.z;
    Real lo = 1e30f;
    for (std::size_t i = 0; i < c.size(); ++i) lo = std::min(lo, c[i] - m.r[i]);
    Real hi = 0.0f;
    for (std::size_t i = 0; i < c.size(); ++i) {
      c[i] = c[i] - lo;
      hi = std::max(hi, c[i] + m.r[i]);
    }
    m.translation[a] = lo;
    m.box[a] = hi;
  }
  return m;
}

// A voxelised sphere of radius r0: one sphere of radius s at the centre of
// every voxel (edge s) whose centre lies within r0 of the sphere's centre.
inline PrimaryModel voxel_sphere(double r0, double s) {
  PrimaryModel m;
  const int half = static_cast<int>(std::ceil(r0 / s)) + 1;
  const double c0 = half * s;
  for (int k = 1; k <= 2 * half; ++k) {
    for (int j = 1; j <= 2 * half; ++j) {
      for (int i = 1; i <= 2 * half; ++i) {
        const double x = (i - 0.5) * s, y = (j - 0.5) * s, z = (k - 0.5) * s;
        const double d2 = (x - c0) * (x - c0) + (y - c0) * (y - c0) + (z - c0) * (z - c0);
        if (d2 > r0 * r0) continue;
        m.x.push_back(static_cast<Real>(x));
        m.y.push_back(static_cast<Real>(y));
        m.z.push_back(static_cast<Real>(z));
        m.r.push_back(static_cast<Real>(s));
      }
    }
  }
  return translated(m);
}

// n spheres of one radius, centres uniform in a cube of edge `extent`; with
// `on_grid` the centres are rounded to multiples of `grid`, which puts many
// lattice points exactly on sphere surfaces and faces.
inline PrimaryModel random_spheres(unsigned seed, int n, Real radius, Real extent,
                                   Real grid = 0.0f) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<Real> u(0.0f, extent);
  PrimaryModel m;
  for (int i = 0; i < n; ++i) {
    std::array<Real, 3> c{u(gen), u(gen), u(gen)};
    if (grid > 0.0f) {
      for (Real& v : c) v = std::round(v / grid) * grid;
    }
    m.x.push_back(c[0]);
    m.y.push_back(c[1]);
    m.z.push_back(c[2]);
    m.r.push_back(radius);
  }
  return translated(m);
}

// Spheres of radius 1 on a random share of the sites of an integer grid of
// n x n x n sites. The first lattice row of minibead radius 1 or 2 then
// meets many sphere surfaces exactly.
inline PrimaryModel grid_spheres(unsigned seed, int n, double share) {
  std::mt19937 gen(seed);
  std::bernoulli_distribution keep(share);
  PrimaryModel m;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        if (!keep(gen)) continue;
        m.x.push_back(static_cast<Real>(i));
        m.y.push_back(static_cast<Real>(j));
        m.z.push_back(static_cast<Real>(k));
        m.r.push_back(1.0f);
      }
  return translated(m);
}

}  // namespace mortavel::testing
