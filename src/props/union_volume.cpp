// The union of spheres cut by its power diagram; each sphere's share in
// closed form.
#include "props/union_volume.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/cell_grid.hpp"
#include "core/parallel_blocks.hpp"

namespace mortavel {

namespace {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Vec2 {
  double a = 0.0, b = 0.0;
};
double cross2(Vec2 p, Vec2 q) { return p.a * q.b - p.b * q.a; }
double dot2(Vec2 p, Vec2 q) { return p.a * q.a + p.b * q.b; }

// A radical plane seen from the centre of the sphere: the half-space
// (x - c) . n <= h belongs to this sphere's cell. `other` orders planes that
// coincide.
struct Plane {
  Vec3 n;
  double h = 0.0;
  int other = 0;
};

// The area and signed solid angle (from the centre, at height h above the
// plane's foot) of the part within the disc of radius rho of the plane
// triangle (foot, p, q): the part of the edge p -> q inside the disc gives a
// flat triangle, each part outside a sector of the disc.
struct AreaAngle {
  double area = 0.0, angle = 0.0;
};

void add_sector(Vec2 p, Vec2 q, double rho, double h, double r, AreaAngle& s) {
  const double theta = std::atan2(cross2(p, q), dot2(p, q));
  s.area += 0.5 * rho * rho * theta;
  // The disc subtends 2 pi (1 - |h| / r); a sector its share of that.
  s.angle += (h < 0.0 ? -1.0 : 1.0) * theta * (1.0 - std::fabs(h) / r);
}

void add_triangle(Vec2 p, Vec2 q, double h, AreaAngle& s) {
  const double c = cross2(p, q);
  s.area += 0.5 * c;
  // Van Oosterom and Strackee: the solid angle of the triangle of the
  // vectors (0, 0, h), (p, h), (q, h) from the origin.
  const double lp = std::sqrt(dot2(p, p) + h * h);
  const double lq = std::sqrt(dot2(q, q) + h * h);
  const double lh = std::fabs(h);
  const double denominator = lh * lp * lq + h * h * (lp + lq) + (h * h + dot2(p, q)) * lh;
  s.angle += 2.0 * std::atan2(h * c, denominator);
}

void add_edge(Vec2 p, Vec2 q, double rho, double h, double r, AreaAngle& s) {
  const Vec2 d{q.a - p.a, q.b - p.b};
  const double a = dot2(d, d);
  if (!(a > 0.0)) return;
  const double b = dot2(p, d);
  const double c = dot2(p, p) - rho * rho;
  const double disc = b * b - a * c;
  if (disc <= 0.0) {
    add_sector(p, q, rho, h, r, s);
    return;
  }
  const double root = std::sqrt(disc);
  const double t1 = std::max((-b - root) / a, 0.0);
  const double t2 = std::min((-b + root) / a, 1.0);
  if (!(t1 < t2)) {
    add_sector(p, q, rho, h, r, s);
    return;
  }
  const Vec2 e1{p.a + t1 * d.a, p.b + t1 * d.b};
  const Vec2 e2{p.a + t2 * d.a, p.b + t2 * d.b};
  if (t1 > 0.0) add_sector(p, e1, rho, h, r, s);
  add_triangle(e1, e2, h, s);
  if (t2 < 1.0) add_sector(e2, q, rho, h, r, s);
}

// The part of ball (c, r) in the intersection of the half-spaces.
double ball_in_cell(double r, const std::vector<Plane>& planes) {
  constexpr double pi = std::numbers::pi;
  bool centre_inside = true;
  for (const Plane& p : planes) {
    if (p.h <= -r) return 0.0;  // the whole ball lies outside this half-space
    if (p.h < 0.0) centre_inside = false;
  }
  double volume = centre_inside ? 4.0 * pi * r * r * r / 3.0 : 0.0;
  const double tolerance = 1e-12 * r;
  std::vector<Vec2> poly, next;
  for (std::size_t f = 0; f < planes.size(); ++f) {
    const Plane& pf = planes[f];
    if (pf.h >= r) continue;  // misses the ball
    const double rho = std::sqrt(r * r - pf.h * pf.h);
    // A basis of the plane with e1 x e2 = n, so that a polygon turning
    // counter-clockwise seen along n has a positive area.
    const Vec3 helper = std::fabs(pf.n.x) < 0.6 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
    Vec3 e1 = cross(helper, pf.n);
    e1 = (1.0 / std::sqrt(dot(e1, e1))) * e1;
    const Vec3 e2 = cross(pf.n, e1);
    // The face starts as the square around the disc; only its part within
    // the disc counts.
    poly = {{-rho, -rho}, {rho, -rho}, {rho, rho}, {-rho, rho}};
    bool is_empty = false;
    for (std::size_t g = 0; g < planes.size() && !is_empty; ++g) {
      if (g == f) continue;
      const Plane& pg = planes[g];
      // On plane f, the point foot + u e1 + v e2 is inside g when
      // alpha u + beta v <= gamma.
      const double alpha = dot(e1, pg.n), beta = dot(e2, pg.n);
      const double gamma = pg.h - pf.h * dot(pf.n, pg.n);
      const double slope = std::sqrt(alpha * alpha + beta * beta);
      if (slope < 1e-12) {
        // Parallel planes: g keeps all of f or none of it; of two planes
        // that coincide, the face belongs to the one of the lower index.
        if (gamma < -tolerance) is_empty = true;
        if (std::fabs(gamma) <= tolerance && dot(pf.n, pg.n) > 0.0 && pg.other < pf.other) is_empty = true;
        continue;
      }
      if (gamma >= rho * slope) continue;  // the whole disc is inside g
      if (gamma <= -rho * slope) {         // the whole disc is outside g
        is_empty = true;
        continue;
      }
      // Sutherland-Hodgman against one half-plane.
      next.clear();
      const std::size_t k = poly.size();
      for (std::size_t i = 0; i < k; ++i) {
        const Vec2 p = poly[i], q = poly[(i + 1) % k];
        const double sp = alpha * p.a + beta * p.b - gamma;
        const double sq = alpha * q.a + beta * q.b - gamma;
        if (sp <= 0.0) next.push_back(p);
        if ((sp < 0.0 && sq > 0.0) || (sp > 0.0 && sq < 0.0)) {
          const double t = sp / (sp - sq);
          next.push_back({p.a + t * (q.a - p.a), p.b + t * (q.b - p.b)});
        }
      }
      poly.swap(next);
      if (poly.size() < 3) is_empty = true;
    }
    if (is_empty) continue;
    AreaAngle s;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      add_edge(poly[i], poly[(i + 1) % poly.size()], rho, pf.h, r, s);
    }
    volume += pf.h * s.area / 3.0 - r * r * r * s.angle / 3.0;
  }
  return volume;
}

}  // namespace

double union_volume(const SphereView& m, int threads) {
  const int n = m.size();
  if (n == 0) return 0.0;
  double largest = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(m.x[i]) || !std::isfinite(m.y[i]) || !std::isfinite(m.z[i]) ||
        !std::isfinite(m.r[i])) {
      return std::nan("");
    }
    largest = std::max(largest, double(m.r[i]));
  }
  if (!(largest > 0.0)) return 0.0;
  const CellGrid grid(m.x, m.y, m.z, 2.0 * largest);

  std::vector<double> share(n, 0.0);
  constexpr int per_block = 256;
  const int blocks = (n + per_block - 1) / per_block;
  for_each_block(blocks, threads, [&](int block) {
    std::vector<Plane> planes;
    for (int i = block * per_block; i < std::min(n, (block + 1) * per_block); ++i) {
      const double r = m.r[i];
      if (!(r > 0.0)) continue;
      const Vec3 c{m.x[i], m.y[i], m.z[i]};
      planes.clear();
      bool is_hidden = false;  // by a sphere of the same centre, larger or earlier
      grid.find(m.x[i], m.y[i], m.z[i], r + largest, [&](int j) {
        const double rj = m.r[j];
        if (j == i || !(rj > 0.0)) return false;
        const Vec3 u = Vec3{m.x[j], m.y[j], m.z[j]} - c;
        const double d2 = dot(u, u);
        if (d2 >= (r + rj) * (r + rj)) return false;  // no overlap, or a touch
        if (d2 == 0.0) {
          is_hidden = rj > r || (rj == r && j < i);
          return is_hidden;
        }
        const double d = std::sqrt(d2);
        // Equal powers: |x - c|^2 - r^2 = |x - c_j|^2 - r_j^2.
        double h = (d2 + r * r - rj * rj) / (2.0 * d);
        // A plane through the centre, moved by 1e-9 r: the solid angle of
        // a face is not defined from a point of its plane.
        if (std::fabs(h) < 1e-9 * r) h = 1e-9 * r;
        planes.push_back({(1.0 / d) * u, h, j});
        return false;
      });
      if (is_hidden) continue;
      // The nearest planes first: they empty the faces behind them soonest.
      std::sort(planes.begin(), planes.end(), [](const Plane& a, const Plane& b) {
        return a.h < b.h || (a.h == b.h && a.other < b.other);
      });
      share[i] = ball_in_cell(r, planes);
    }
  });
  double total = 0.0;
  for (double v : share) total += v;
  return total;
}

}  // namespace mortavel
