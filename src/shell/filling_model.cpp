// Filling model, rough shell and radius of gyration of a filling model.
#include "shell/filling_model.hpp"

#include <algorithm>
#include <cmath>

#include "records/run_stop.hpp"

namespace mortavel {

FillLattice FillLattice::in_box(Real sigma, const std::array<Real, 3>& box) {
  // Single precision throughout, so that the lattice (and with it the models
  // and their order) is the one the definition gives, to the last bit.
  FillLattice lat;
  lat.sigma = sigma;
  if (!(sigma > 0.0f)) return lat;  // no lattice at all: an empty filling model
  const Real d = 2.0f * sigma;
  const Real a = box[0] + d;
  const Real b = box[1] + d;
  const Real c = box[2] + d;
  // Counts beyond any real use are held at a bound that the caller rejects,
  // instead of overflowing the conversion.
  auto count = [](Real q) {
    return q < 2.0e9f ? static_cast<int>(q) : static_cast<int>(2.0e9f);
  };
  // Row spacing within a layer is sqrt(3) sigma, layer spacing sqrt(8/3) sigma.
  lat.nx = count(a / d);
  lat.ny = count((b - d) / (1.7320508f * sigma)) + 1;
  lat.nz = count((c - d) / (1.6329932f * sigma)) + 1;
  return lat;
}

std::array<Real, 3> FillLattice::point(int ix, int jy, int kz) const {
  Real x = static_cast<Real>(2 * (ix - 1)) * sigma;
  if (jy % 2 == 1) x = x + sigma;
  Real y = static_cast<Real>(jy - 1) * 1.7320508f * sigma + sigma;
  const Real z = static_cast<Real>(kz - 1) * 1.6329932f * sigma + sigma;
  if (kz % 2 == 0) {  // the B layer of the A-B stacking
    x = x + sigma;
    y = y + 0.57735026f * sigma;
  }
  return {x, y, z};
}

bool is_inside_primary_by_scan(Real x, Real y, Real z, const PrimaryModel& primary) {
  const int n = primary.size();
  for (int i = 0; i < n; ++i) {
    if (inside_sphere(x, y, z, primary.x[i], primary.y[i], primary.z[i], primary.r[i])) return true;
  }
  return false;
}

namespace {

Real largest_radius(const PrimaryModel& primary) {
  Real r = 0.0f;
  for (Real ri : primary.r) r = std::max(r, ri);
  return r;
}

}  // namespace

PrimaryIndex::PrimaryIndex(const PrimaryModel& primary)
    : primary_(primary),
      rmax_(largest_radius(primary)),
      grid_(primary.x, primary.y, primary.z, std::max<double>(largest_radius(primary), 1e-3)) {}

bool PrimaryIndex::inside(Real x, Real y, Real z) const {
  const PrimaryModel& p = primary_;
  return grid_.find(x, y, z, rmax_, [&](int i) {
    return inside_sphere(x, y, z, p.x[i], p.y[i], p.z[i], p.r[i]);
  });
}

void fill_model(Real sigma, const PrimaryIndex& primary, FillingModel& fill) {
  const std::array<Real, 3>& box = primary.model().box;
  const FillLattice lat = FillLattice::in_box(sigma, box);
  if (lat.points() > max_lattice_points) {
    // A minibead radius this small for the box would scan the lattice for
    // hours before the filling capacity stopped it.
    throw RunStop(records::Console | records::Log,
                  "('    FOR SIGMA=',G12.4,/,'    THE FILLING LATTICE WOULD HOLD',1P,E10.2,"
                  "' POINTS, ABOVE THE LIMIT OF',E10.2,/,'    SIGMAMIN (lowest shell minibead "
                  "radius) must be increased')",
                  {sigma, lat.points(), max_lattice_points});
  }
  fill.x.clear();
  fill.y.clear();
  fill.z.clear();
  fill.r.clear();

  long long ntried = 0;
  int nfill = 0;
  for (int kz = 1; kz <= lat.nz; ++kz) {
    for (int jy = 1; jy <= lat.ny; ++jy) {
      for (int ix = 1; ix <= lat.nx; ++ix) {
        ++ntried;
        const auto [x, y, z] = lat.point(ix, jy, kz);
        if (!primary.inside(x, y, z)) continue;
        ++nfill;
        fill.x.push_back(x);
        fill.y.push_back(y);
        fill.z.push_back(z);
        if (nfill > constants::filling_capacity) {
          throw RunStop(records::Console,
                        "(' ERROR: NUMBER OF BEADS IN INITIAL FILLING MODEL=',I6,' GREATER THAN "
                        "PROGRAM DIMENSION =',I7)",
                        {nfill, constants::filling_capacity});
        }
      }
    }
  }
  finish_filling(sigma, ntried, box, fill);
}

void finish_filling(Real sigma, long long ntried, const std::array<Real, 3>& box,
                    FillingModel& fill) {
  const int nfill = static_cast<int>(fill.x.size());
  fill.r.assign(nfill, sigma);
  // The share of lattice points inside the particle times the box volume.
  fill.volume = ntried > 0 ? static_cast<Real>(nfill) * box[0] * box[1] * box[2] /
                                 static_cast<Real>(ntried)
                           : 0.0f;
  fill.rg = filling_model_rg(fill);
}

int cut_rough_shell(Real sigma, int limit, const PrimaryIndex& primary, FillingModel& fill,
                    BeadModel& beads) {
  fill_model(sigma, primary, fill);
  beads.clear();
  const Real reach = 2.2f * sigma;
  const CellGrid grid(fill.x, fill.y, fill.z, reach);
  const int nfill = fill.size();
  int nshell = 0;
  for (int i = 0; i < nfill; ++i) {
    const Real xi = fill.x[i], yi = fill.y[i], zi = fill.z[i];
    // An inner minibead has 12 touching neighbours, so 13 counting itself;
    // only "at most 12" matters, so the count may stop at 13.
    int count = 0;
    grid.find(xi, yi, zi, reach, [&](int j) {
      if (within_reach(xi, yi, zi, fill.x[j], fill.y[j], fill.z[j], reach)) ++count;
      return count > 12;
    });
    if (count > 12) continue;
    ++nshell;
    if (nshell > limit) return -1;
    beads.add(xi, yi, zi, sigma);
  }
  return nshell;
}

Real filling_model_rg(const FillingModel& fill, int capacity) {
  const int n = fill.size();
  if (n > capacity) {
    throw RunStop(records::Console,
                  "('*** ERROR Subroutine CAFILL, number of elements',I7,'  greater than "
                  "dimension',I7)",
                  {n, capacity});
  }
  if (n == 0) return 0.0f;
  const std::array<const std::vector<Real>*, 3> c{&fill.x, &fill.y, &fill.z};
  // Single precision on purpose, each term divided before it is added: the
  // radius of gyration of every shell enters the extrapolated result, and
  // this is the rounding that defines it.
  const Real count = static_cast<Real>(n);
  Real t = 0.0f;
  for (const auto* axis : c) {
    Real centre = 0.0f;
    for (Real v : *axis) centre += v / count;
    Real spread = 0.0f;
    for (Real v : *axis) {
      const Real d = v - centre;
      spread += d * d / count;
    }
    t += spread;
  }
  return std::sqrt(t);
}

}  // namespace mortavel
