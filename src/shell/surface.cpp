// Surface analysis of the smallest shell.
#include "shell/surface.hpp"

#include <cmath>

#include "core/cell_grid.hpp"

namespace mortavel {

std::vector<int> touching_neighbours(const Shell& shell) {
  const int n = shell.size();
  const Real two_sigma = 2.0f * shell.sigma;
  // In a close-packed lattice of spacing 2 sigma this takes the touching
  // neighbours only: the next ones are 2*sqrt(2) sigma away.
  const Real limit = 1.1f * (two_sigma * two_sigma);
  const CellGrid grid(shell.x, shell.y, shell.z, std::sqrt(static_cast<double>(limit)));
  std::vector<int> count(n, 0);
  for (int i = 0; i < n; ++i) {
    const Real xi = shell.x[i], yi = shell.y[i], zi = shell.z[i];
    grid.find(xi, yi, zi, std::sqrt(static_cast<double>(limit)), [&](int j) {
      if (j == i) return false;
      const Real dx = xi - shell.x[j];
      const Real dy = yi - shell.y[j];
      const Real dz = zi - shell.z[j];
      if (dx * dx + dy * dy + dz * dz <= limit) ++count[i];
      return false;
    });
  }
  return count;
}

namespace {

// A minibead counts by its missing share of the 12 neighbours of a
// close-packed lattice. Summed in single precision, as the other surface
// quantities are.
Real surface_corrected_count(const Shell& shell) {
  Real neff = 0.0f;
  for (int n : touching_neighbours(shell)) neff += static_cast<Real>(12 - n) / 12.0f;
  return neff;
}

}  // namespace

SurfaceAnalysis surface_analysis(float factorr, const Shell& shell, const FillingModel& fill) {
  SurfaceAnalysis s;
  s.neff = surface_corrected_count(shell);
  const Real two_sigma = 2.0f * shell.sigma;
  s.surface = s.neff * (two_sigma * two_sigma);  // (2 sigma)^2: area of one surface minibead
  s.ratio_sv = std::pow(s.surface, 1.5f) / fill.volume;
  s.ratio_nf = std::pow(s.neff, 1.5f) / static_cast<Real>(fill.size());
  if (factorr < 0.0f) s.factor_q = 0.782f + 0.06363f * s.ratio_nf;
  return s;
}

SurfaceAnalysis surface_without_filling(const Shell& shell) {
  SurfaceAnalysis s;
  s.neff = surface_corrected_count(shell);
  return s;
}

}  // namespace mortavel
