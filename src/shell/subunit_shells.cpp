// Shell and filling models of subunit structures.
#include "shell/subunit_shells.hpp"

#include <algorithm>
#include <cmath>

#include "core/cell_grid.hpp"
#include "core/constants.hpp"
#include "records/run_stop.hpp"
#include "shell/filling_model.hpp"

namespace mortavel {

using records::Console;
using records::Log;

Rotation body_rotation(double theta, double phi) {
  const std::array<double, 3> e3{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                 std::cos(theta)};
  // e1 is perpendicular to the axis and to x (to y when the axis lies along
  // x). Built from a cross product rather than from tan(theta), it stays
  // finite for an axis in the xy-plane.
  std::array<double, 3> e1{0.0, e3[2], -e3[1]};  // e3 x (1, 0, 0)
  double n = std::hypot(e1[1], e1[2]);
  if (n < 1e-6) {
    e1 = {-e3[2], 0.0, e3[0]};  // (0, 1, 0) x e3
    n = std::hypot(e1[0], e1[2]);
  }
  for (double& v : e1) v /= n;
  const std::array<double, 3> e2{e3[1] * e1[2] - e3[2] * e1[1], e3[2] * e1[0] - e3[0] * e1[2],
                                 e3[0] * e1[1] - e3[1] * e1[0]};  // e3 x e1
  Rotation m{};
  for (int r = 0; r < 3; ++r) {
    m[r][0] = e1[r];
    m[r][1] = e2[r];
    m[r][2] = e3[r];
  }
  return m;
}

namespace {

constexpr double two_pi = 6.2831855;

// Minibeads placed on the bodies before the overlaps between them are
// removed. Fifty times the largest shell the solver takes leaves room for
// bodies that overlap almost wholly; a minibead radius too small for the
// bodies stops the run here, before the rings use up memory and time.
constexpr long long max_placed = 50LL * constants::shell_capacity;

struct Points {
  std::vector<std::array<double, 3>> p;  // in the body's frame
  double sigma = 0.0;
  void add(double x, double y, double z) {
    if (static_cast<long long>(p.size()) >= max_placed) {
      throw RunStop(Console | Log,
                    "('    FOR SIGMA=',G12.4,' A SUBUNIT WOULD HOLD MORE THAN',I9,' MINIBEADS',/,"
                    "'   SIGMAMIN (lowest shell minibead radius) must be increased')",
                    {sigma, max_placed});
    }
    p.push_back({x, y, z});
  }
};

// A count of minibeads or rings from a quotient of lengths, truncated. A
// quotient beyond what any shell can hold is held at that bound rather than
// overflowing the conversion (the placing stops before it is reached).
int count_of(double quotient) {
  return quotient < double(max_placed) ? static_cast<int>(quotient) : static_cast<int>(max_placed);
}

// Minibeads on a ring of radius rho at height z, angles j dphi (j = 1..m),
// about one minibead per 2 sigma of circumference. A ring too small to hold
// one (rho below sigma / 2 pi) is left out: the pole covers it.
void ring_by_arc(Points& pts, double rho, double z, double sigma, bool mirror) {
  const double circ = two_pi * rho;
  int m = count_of(circ / (2.0 * sigma));
  if (circ - 2.0 * sigma * m > sigma) ++m;
  if (m == 0) return;
  const double dphi = (circ / m) / rho;
  for (int j = 1; j <= m; ++j) {
    const double a = j * dphi;
    pts.add(rho * std::sin(a), rho * std::cos(a), z);
    if (mirror) pts.add(rho * std::sin(a), rho * std::cos(a), -z);
  }
}

int ring_count(double length, double sigma) {
  int n = count_of(length / (2.0 * sigma));
  if (length - 2.0 * sigma * n > sigma) ++n;
  return n;
}

void ellipsoid_along_axis(Points& pts, double A, double b, double sigma) {
  const int n = ring_count(A, sigma);
  for (int k = 0; k < n; ++k) {
    const double z = 2.0 * sigma * k + sigma;
    const double q = 1.0 - z * z / (A * A);
    if (!(q > 0.0)) break;
    ring_by_arc(pts, b * std::sqrt(q), z, sigma, true);
  }
  pts.add(0.0, 0.0, A);
  pts.add(0.0, 0.0, -A);
}

void open_cylinder(Points& pts, double half, double R, double sigma) {
  const double L = 2.0 * half;
  const int n = ring_count(L, sigma);
  for (int k = 0; k < n; ++k) ring_by_arc(pts, R, 2.0 * sigma * k + sigma - half, sigma, false);
}

// Rings along the meridian from the equator to the pole, 2 sigma apart along
// the chord: the flat ellipsoid's rings would crowd near the rim if spaced
// evenly in z.
void flat_ellipsoid(Points& pts, double a, double c, double sigma) {
  auto rho_at = [&](double z) {
    const double q = 1.0 - z * z / (c * c);
    return q > 0.0 ? a * std::sqrt(q) : 0.0;
  };
  const double d2 = 4.0 * sigma * sigma;
  double z = 0.0, rho = a;
  for (;;) {
    ring_by_arc(pts, rho, z, sigma, z != 0.0);
    if (rho * rho + (c - z) * (c - z) <= d2) break;
    double lo = z, hi = std::min(z + 2.0 * sigma, c);
    double zn = hi, rn = rho_at(hi);
    // Bisection to 0.01 A^2 on the squared chord; a bounded number of halvings,
    // since single-size steps below the rounding of z cannot reach that band.
    for (int it = 0; it < 200; ++it) {
      zn = 0.5 * (lo + hi);
      rn = rho_at(zn);
      const double s2 = (rn - rho) * (rn - rho) + (zn - z) * (zn - z);
      if (std::abs(s2 - d2) <= 0.01) break;
      if (s2 <= d2) lo = zn; else hi = zn;
    }
    if (!(zn > z)) break;  // no progress possible: the pole is reached
    z = zn;
    rho = rn;
  }
  pts.add(0.0, 0.0, c);
  pts.add(0.0, 0.0, -c);
}

void closed_cylinder(Points& pts, int isub, double half, double R, double sigma) {
  if (sigma > R) {
    // asin(sigma / R) has no value: no ring of minibeads fits the side.
    throw CaseStop(RunStop(Console | Log,
                           "(' *** ERROR: the minibead radius SIGMA=',F8.3,' is larger than the "
                           "radius',F8.3,/,'     of the closed cylinder, subunit',I4,'. Use "
                           "smaller minibeads.')",
                           {sigma, R, isub}));
  }
  const double L = 2.0 * half;
  const double h = 1.7320508 * sigma;
  // A cylinder shorter than the ring spacing still has its two end rings.
  const int nz = std::max(2, count_of(L / h + 1.0));
  const int m = count_of(2.0 * constants::pi_subunits / (2.0 * std::asin(sigma / R)));
  const double dphi = 2.0 * constants::pi_subunits / m;
  for (int i = 0; i < nz; ++i) {
    const double z = i * L / (nz - 1) - half;
    const double shift = (i % 2 == 1) ? dphi / 2.0 : 0.0;
    for (int j = 0; j < m; ++j) {
      const double a = j * dphi + shift;
      pts.add(R * std::sin(a), R * std::cos(a), z);
    }
  }
  int ring = 0;
  for (double r = R - h; r >= sigma; r -= h, ++ring) {
    const int mc = count_of(2.0 * constants::pi_subunits / (2.0 * std::asin(sigma / r)));
    if (mc < 3) break;
    const double dc = 2.0 * constants::pi_subunits / mc;
    const double shift = (ring % 2 == 1) ? dc / 2.0 : 0.0;
    for (int j = 0; j < mc; ++j) {
      const double a0 = j * dc + shift;
      pts.add(r * std::sin(a0), r * std::cos(a0), -half);
      const double a1 = a0 + shift;
      pts.add(r * std::sin(a1), r * std::cos(a1), half);
    }
  }
}

}  // namespace

BeadModel subunit_shell(const SubunitStructure& s, Real sigma) {
  BeadModel all;
  const double sg = sigma;
  for (int i = 0; i < s.nsub; ++i) {
    const Subunit& b = s.bodies[i];
    Points pts;
    pts.sigma = sg;
    switch (b.type) {
      case BodyType::EllipsoidAlongAxis: ellipsoid_along_axis(pts, b.semilong, b.semishort, sg); break;
      case BodyType::OpenCylinder: open_cylinder(pts, b.semilong, b.semishort, sg); break;
      case BodyType::FlatEllipsoid: flat_ellipsoid(pts, b.semilong, b.semishort, sg); break;
      case BodyType::ClosedCylinder: closed_cylinder(pts, i + 1, b.semilong, b.semishort, sg); break;
      default: break;
    }
    const Rotation m = body_rotation(b.theta, b.phi);
    for (const auto& p : pts.p) {
      std::array<double, 3> w{};
      for (int r = 0; r < 3; ++r) w[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2];
      all.add(static_cast<Real>(b.x + w[0]), static_cast<Real>(b.y + w[1]),
              static_cast<Real>(b.z + w[2]), sigma);
    }
  }

  // A minibead goes when a later one lies within sigma of it. The grid only
  // picks the candidates; the test is the pairwise one.
  const CellGrid grid(all.x, all.y, all.z, std::max<double>(sg, 1e-3));
  BeadModel kept;
  const int n = all.size();
  for (int i = 0; i < n; ++i) {
    const Real xi = all.x[i], yi = all.y[i], zi = all.z[i];
    const bool overlapped = grid.find(xi, yi, zi, sg, [&](int j) {
      if (j <= i) return false;
      const Real dx = xi - all.x[j], dy = yi - all.y[j], dz = zi - all.z[j];
      if (!(std::abs(dx) <= sigma && std::abs(dy) <= sigma && std::abs(dz) <= sigma)) return false;
      return dx * dx + dy * dy + dz * dz <= sigma * sigma;
    });
    if (!overlapped) kept.add(xi, yi, zi, sigma);
  }
  return kept;
}

Shell subunit_shell_model(const SubunitStructure& s, Real sigma) {
  const BeadModel b = subunit_shell(s, sigma);
  Shell shell;
  shell.sigma = sigma;
  shell.x = b.x;
  shell.y = b.y;
  shell.z = b.z;
  shell.r = b.r;
  if (s.nextra > 0) {
    for (int i = s.nsub; i < static_cast<int>(s.bodies.size()); ++i) {
      const Subunit& e = s.bodies[i];
      shell.x.push_back(e.x);
      shell.y.push_back(e.y);
      shell.z.push_back(e.z);
      shell.r.push_back(e.semilong);
    }
  }
  shell.rg = std::sqrt(s.rg2);
  shell.volume = s.volume;
  return shell;
}

namespace {

bool inside_body(BodyType type, double a, double c, double x, double y, double z) {
  if (type == BodyType::EllipsoidAlongAxis || type == BodyType::FlatEllipsoid) {
    const double u = (x - a) / a, v = (y - a) / a, w = (z - c) / c;
    return u * u + v * v + w * w < 1.0;
  }
  // Cylinders: the ends are tested too, since the lattice reaches a little
  // beyond the box.
  return (x - a) * (x - a) + (y - a) * (y - a) < a * a && z > 0.0 && z < 2.0 * c;
}

}  // namespace

FillingModel subunit_filling(const SubunitStructure& s, int nreq, const std::string& source,
                             const SubunitFillingSink& tell) {
  const Real sigma = static_cast<Real>(std::pow(0.17904890 * s.volume / nreq, 0.333));
  tell(SubunitFillingStarted{nreq, s.volume, sigma});
  constexpr int box_capacity = 100000;
  FillingModel fill;
  for (int i = 0; i < s.nsub; ++i) {
    const Subunit& b = s.bodies[i];
    const double a = b.type == BodyType::FlatEllipsoid ? b.semilong : b.semishort;
    const double c = b.type == BodyType::FlatEllipsoid ? b.semishort : b.semilong;
    const std::array<Real, 3> box{static_cast<Real>(2 * a), static_cast<Real>(2 * a),
                                  static_cast<Real>(2 * c)};
    const FillLattice lat = FillLattice::in_box(sigma, box);
    if (lat.points() > max_lattice_points) {
      // One subunit far thinner than the others (or than its own length)
      // sets a minibead so small for the others that the scan would take
      // hours: the case ends here.
      throw CaseStop(RunStop(Console | Log,
                             "(' *** ERROR: ',A,', subunit',I4,':',/,5X,'its filling lattice for "
                             "the minibead radius',1P,E10.3,' would hold',E10.2,' points,',/,5X,"
                             "'above the limit of',E10.2,' (semi-axes',E10.3,' and',E10.3,"
                             "' Angstroms):',/,5X,'no filling model can be built: this case ends')",
                             {source, i + 1, sigma, lat.points(), max_lattice_points, b.semilong,
                              b.semishort}));
    }
    std::vector<std::array<Real, 3>> pts;
    long long tried = 0;
    for (int kz = 1; kz <= lat.nz; ++kz) {
      for (int jy = 1; jy <= lat.ny; ++jy) {
        for (int ix = 1; ix <= lat.nx; ++ix) {
          ++tried;
          const auto p = lat.point(ix, jy, kz);
          if (!inside_body(b.type, a, c, p[0], p[1], p[2])) continue;
          pts.push_back(p);
          if (static_cast<int>(pts.size()) > box_capacity) {
            throw RunStop(Console,
                          "(' ERROR: NUMBER OF BEADS IN INITIAL FILLING MODEL=',I6,' GREATER "
                          "THAN PROGRAM DIMENSION =',I7)",
                          {static_cast<int>(pts.size()), box_capacity});
          }
        }
      }
    }
    const int count = static_cast<int>(pts.size());
    std::array<double, 3> cen{};
    for (const auto& p : pts)
      for (int k = 0; k < 3; ++k) cen[k] += p[k];
    double rg2 = 0.0;
    if (count > 0) {
      for (double& v : cen) v /= count;
      for (const auto& p : pts)
        for (int k = 0; k < 3; ++k) rg2 += (p[k] - cen[k]) * (p[k] - cen[k]);
      rg2 /= count;
    }
    const double volume = tried > 0 ? count * (double(box[0]) * box[1] * box[2]) / tried : 0.0;
    tell(SubunitFilled{i + 1, count, volume, rg2});
    const Rotation m = body_rotation(b.theta, b.phi);
    for (const auto& p : pts) {
      const double q[3] = {p[0] - a, p[1] - a, p[2] - c};
      if (fill.size() + 1 > constants::filling_capacity) {
        // Free-format lines: a blank, then the text and the count in 12 columns.
        RunStop stop(Console, "('  *** ERROR SUBROUTINE FILLINSUB')");
        stop.add(Console, "('      NFILL EXCEEDS NFILLMAX=',I12)", {constants::filling_capacity});
        throw stop;
      }
      std::array<double, 3> w{};
      for (int r = 0; r < 3; ++r) w[r] = m[r][0] * q[0] + m[r][1] * q[1] + m[r][2] * q[2];
      fill.x.push_back(static_cast<Real>(b.x + w[0]));
      fill.y.push_back(static_cast<Real>(b.y + w[1]));
      fill.z.push_back(static_cast<Real>(b.z + w[2]));
      fill.r.push_back(sigma);
    }
  }
  if (s.nextra > 0) {
    for (int i = s.nsub; i < static_cast<int>(s.bodies.size()); ++i) {
      const Subunit& e = s.bodies[i];
      fill.x.push_back(e.x);
      fill.y.push_back(e.y);
      fill.z.push_back(e.z);
      fill.r.push_back(e.semilong);
    }
    tell(FillingExtraBeadsAdded{s.nextra});
  }
  SubunitFillingDone done{fill.size(), std::nullopt};
  if (fill.size() > 0) done.first = std::array<Real, 3>{fill.x[0], fill.y[0], fill.z[0]};
  tell(done);
  fill.volume = s.volume;
  fill.rg = std::sqrt(s.rg2);
  return fill;
}

}  // namespace mortavel
