// The filling model (a hexagonal close-packed lattice of minibeads inside the
// primary spheres), the rough shell cut from it, and its radius of gyration.
//
// The sets and their order are those of a full scan (every lattice point
// against every primary sphere, every pair of minibeads); a cell grid only
// picks the candidates, and every decision uses the same single-precision
// test as the full scan. shell/shell_direct.hpp keeps the full scans.
#pragma once

#include <array>
#include <cmath>
#include <vector>

#include "core/numeric.hpp"
#include "core/cell_grid.hpp"
#include "model/shell_series.hpp"
#include "model/bead_model.hpp"
#include "model/primary_model.hpp"

namespace mortavel {

// The close-packed lattice of minibeads of radius sigma in a box: layers along
// z, rows along y, columns along x, with indices counted from 1 as in the
// definition of the filling model.
struct FillLattice {
  Real sigma = 0.0f;
  int nx = 0, ny = 0, nz = 0;

  static FillLattice in_box(Real sigma, const std::array<Real, 3>& box);
  // In double: the product of three large counts can exceed any integer type.
  double points() const { return static_cast<double>(nx) * ny * nz; }
  // Centre of lattice point (ix, jy, kz), single-precision arithmetic.
  std::array<Real, 3> point(int ix, int jy, int kz) const;
};

// Whether (x, y, z) lies strictly inside sphere (cx, cy, cz, r): per-axis
// tests first, then the squared distance, in single precision.
inline bool inside_sphere(Real x, Real y, Real z, Real cx, Real cy, Real cz, Real r) {
  const Real dx = x - cx;
  const Real dy = y - cy;
  const Real dz = z - cz;
  if (!(dx <= r && dx >= -r && dy <= r && dy >= -r && dz <= r && dz >= -r)) return false;
  const Real d2 = dx * dx + dy * dy + dz * dz;
  return d2 < r * r;
}

// Whether two filling minibeads count as neighbours of each other in the rough
// shell test: each coordinate difference at most `reach` (2.2 sigma), then the
// centre distance at most `reach`.
inline bool within_reach(Real xi, Real yi, Real zi, Real xj, Real yj, Real zj, Real reach) {
  const Real dx = xi - xj;
  const Real dy = yi - yj;
  const Real dz = zi - zj;
  if (!(dx <= reach && dx >= -reach)) return false;
  if (!(dy <= reach && dy >= -reach)) return false;
  if (!(dz <= reach && dz >= -reach)) return false;
  const Real d = std::sqrt(dx * dx + dy * dy + dz * dz);
  return d <= reach;
}

// INSIDEPRIM by a full scan of the primary spheres in order.
bool is_inside_primary_by_scan(Real x, Real y, Real z, const PrimaryModel& primary);

// The primary spheres sorted into cells, built once per case and used for
// every filling model of it. inside() answers exactly as is_inside_primary_by_scan().
class PrimaryIndex {
 public:
  explicit PrimaryIndex(const PrimaryModel& primary);
  bool inside(Real x, Real y, Real z) const;
  const PrimaryModel& model() const { return primary_; }

 private:
  const PrimaryModel& primary_;
  Real rmax_ = 0.0f;
  CellGrid grid_;
};

// The largest filling lattice scanned: a minibead radius far too small for
// the box would scan the lattice for hours before any capacity stopped it.
// Far beyond any model that can stay within the filling capacity: at that
// many points only a particle filling less than 0.015% of its box could.
constexpr double max_lattice_points = 2.0e9;

// FILLMODEL: fills `fill` with the minibeads of radius sigma whose centres lie
// inside the primary model, in lattice order, and sets its volume and radius
// of gyration (CAFILL). The radii are set to sigma. Stops the run when the
// filling model exceeds its capacity.
void fill_model(Real sigma, const PrimaryIndex& primary, FillingModel& fill);

// ROUGHSHELL: builds the filling model, then puts into `beads` the filling
// minibeads with at most 12 neighbours (themselves included) within 2.2 sigma,
// in filling order, radius sigma. Returns their number, or -1 when it would
// exceed `limit` (the caller reports it).
int cut_rough_shell(Real sigma, int limit, const PrimaryIndex& primary, FillingModel& fill,
                    BeadModel& beads);

// Completes a filling model of `sigma` whose centres are stored: every radius
// sigma, the volume from the share of the `ntried` lattice points that fell
// inside the particle times the box volume, and the radius of gyration.
void finish_filling(Real sigma, long long ntried, const std::array<Real, 3>& box,
                    FillingModel& fill);

// CAFILL: radius of gyration of the minibead centres of a filling model
// (angstrom). Stops the run when the model holds more than `capacity`.
Real filling_model_rg(const FillingModel& fill, int capacity = constants::filling_capacity);

}  // namespace mortavel
