// The union of spheres cut by its power diagram; each sphere's share in
// closed form.
#include "props/union_volume.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <atomic>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <tuple>
#include <vector>

#include "core/cell_grid.hpp"
#include "core/parallel_blocks.hpp"

namespace mortavel {

namespace {

struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

struct Vec2 {
  double a = 0.0, b = 0.0;
};
double cross2(Vec2 p, Vec2 q) { return p.a * q.b - p.b * q.a; }
double dot2(Vec2 p, Vec2 q) { return p.a * q.a + p.b * q.b; }

// A radical plane seen from the centre of the sphere: the half-space
// (x - c) . n <= h belongs to this sphere's cell. `other` (the sphere across
// it) orders planes at the same distance, so the cuts come in a fixed order.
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

// A convex polyhedron as its faces: the corners of face k, in order, are
// corners[first[k] .. first[k + 1]), and it lies in plane[k] (an index into
// the sphere's planes, or -1 for a face of the box that starts the cell).
// `vertices` holds each corner once (a face list holds it once per face),
// for the test of whether a plane cuts the cell at all. Flat arrays, reused
// from sphere to sphere, so a cut allocates nothing.
struct Cell {
  std::vector<Vec3> corners;
  std::vector<int> first{0};
  std::vector<int> plane;
  std::vector<Vec3> vertices;
  std::vector<double> side;  // scratch of a cut
  double reach = 0.0;  // the largest distance of a vertex from the centre
  int faces() const { return static_cast<int>(plane.size()); }
  void find_reach() {
    double r2 = 0.0;
    for (const Vec3& v : vertices) r2 = std::max(r2, dot(v, v));
    reach = std::sqrt(r2);
  }
  void clear() {
    corners.clear();
    first.assign(1, 0);
    plane.clear();
    vertices.clear();
  }
  void close_face(int p) {
    first.push_back(static_cast<int>(corners.size()));
    plane.push_back(p);
  }
};

// Cuts the cell by the half-space x . n <= h into `out`, which gains the new
// face on the plane. Corners within `tolerance` of the plane count as on it.
// Returns false, leaving `out` untouched, when no corner lies beyond the
// plane: the plane does not bound the cell (a plane that coincides with a
// face already there is one of these, so no face is counted twice).
bool cut_cell(const Cell& cell, Vec3 n, double h, int plane, double tolerance, Cell& out,
              std::vector<Vec3>& cut) {
  // No corner lies farther than the reach: a plane beyond it cuts nothing.
  if (h >= cell.reach) return false;
  bool cuts = false;
  for (const Vec3& v : cell.vertices) {
    if (dot(n, v) - h > tolerance) {
      cuts = true;
      break;
    }
  }
  if (!cuts) return false;
  out.clear();
  cut.clear();
  std::vector<double>& side = out.side;
  for (int f = 0; f < cell.faces(); ++f) {
    const int begin = cell.first[f], end = cell.first[f + 1];
    // Each corner's height over the plane, once; a face wholly inside is
    // kept as it is, one wholly beyond dropped.
    side.clear();
    bool inside = true, beyond = true;
    for (int i = begin; i < end; ++i) {
      const double si = dot(n, cell.corners[i]) - h;
      side.push_back(si);
      inside = inside && si < -tolerance;
      beyond = beyond && si > tolerance;
    }
    if (beyond) continue;
    if (inside) {
      out.corners.insert(out.corners.end(), cell.corners.begin() + begin, cell.corners.begin() + end);
      out.close_face(cell.plane[f]);
      continue;
    }
    const std::size_t mark = out.corners.size();
    const int k = end - begin;
    for (int i = 0; i < k; ++i) {
      const int next = i + 1 < k ? i + 1 : 0;
      const Vec3 p = cell.corners[begin + i], q = cell.corners[begin + next];
      const double sp = side[i], sq = side[next];
      if (sp <= tolerance) {
        out.corners.push_back(p);
        if (sp >= -tolerance) cut.push_back(p);
      }
      if ((sp < -tolerance && sq > tolerance) || (sp > tolerance && sq < -tolerance)) {
        // From the same end whichever face the edge is met in, so that the
        // two faces of an edge give the same point to the last bit.
        const bool from_p = std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
        const Vec3 x = from_p ? p + (sp / (sp - sq)) * (q - p) : q + (sq / (sq - sp)) * (p - q);
        out.corners.push_back(x);
        cut.push_back(x);
      }
    }
    if (out.corners.size() - mark < 3) {
      out.corners.resize(mark);
    } else {
      out.close_face(cell.plane[f]);
    }
  }
  if (cut.size() >= 3) {
    // The new face's corners in turn around their centroid, by a pseudo-angle
    // in a basis of the plane (order is all that is needed).
    Vec3 centre;
    for (const Vec3& v : cut) centre = centre + (1.0 / cut.size()) * v;
    const Vec3 helper = std::fabs(n.x) < 0.6 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
    const Vec3 e1 = cross(helper, n);
    const Vec3 e2 = cross(n, e1);
    const auto turn = [&](const Vec3& v) {
      const Vec3 d = v - centre;
      const double a = dot(d, e1), b = dot(d, e2);
      const double s = std::fabs(a) + std::fabs(b);
      if (!(s > 0.0)) return 0.0;
      const double t = a / s;  // in [-1, 1], falling with the angle on b >= 0
      return b >= 0.0 ? 1.0 - t : 3.0 + t;
    };
    std::sort(cut.begin(), cut.end(), [&](const Vec3& p, const Vec3& q) { return turn(p) < turn(q); });
    // A corner met from each of its faces once.
    const auto same = [](const Vec3& p, const Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    cut.erase(std::unique(cut.begin(), cut.end(), same), cut.end());
    while (cut.size() > 1 && same(cut.front(), cut.back())) cut.pop_back();
    if (cut.size() >= 3) {
      out.corners.insert(out.corners.end(), cut.begin(), cut.end());
      out.close_face(plane);
    }
  }
  // The vertices: those inside the plane, and those on it.
  for (const Vec3& v : cell.vertices) {
    if (dot(n, v) - h < -tolerance) out.vertices.push_back(v);
  }
  std::sort(cut.begin(), cut.end(), [](const Vec3& p, const Vec3& q) {
    return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
  });
  for (std::size_t i = 0; i < cut.size(); ++i) {
    if (i == 0 || cut[i].x != cut[i - 1].x || cut[i].y != cut[i - 1].y || cut[i].z != cut[i - 1].z) {
      out.vertices.push_back(cut[i]);
    }
  }
  out.find_reach();
  return true;
}

// What one thread reuses from sphere to sphere.
struct CellWork {
  Cell cell, next;
  std::vector<Vec3> cut;
  std::vector<Vec2> poly;
};

// The part of ball (c, r) in the intersection of the half-spaces: the cell is
// built as a polyhedron (the box around the ball cut by each plane in turn,
// nearest first), then each of its faces that cuts the ball adds its term.
double ball_in_cell(double r, const std::vector<Plane>& planes, CellWork& work) {
  constexpr double pi = std::numbers::pi;
  bool centre_inside = true;
  for (const Plane& p : planes) {
    if (p.h <= -r) return 0.0;  // the whole ball lies outside this half-space
    if (p.h < 0.0) centre_inside = false;
  }
  const double tolerance = 1e-12 * r;
  // The box around the ball; its faces touch the ball and add nothing.
  Cell& cell = work.cell;
  cell.clear();
  for (int axis = 0; axis < 3; ++axis) {
    for (double side : {-1.0, 1.0}) {
      for (int k = 0; k < 4; ++k) {
        const double u = (k == 1 || k == 2) ? r : -r, v = (k >= 2) ? r : -r;
        const double a = side * r;
        cell.corners.push_back(axis == 0 ? Vec3{a, u, v} : axis == 1 ? Vec3{v, a, u} : Vec3{u, v, a});
      }
      cell.close_face(-1);
    }
  }
  for (double x : {-r, r})
    for (double y : {-r, r})
      for (double z : {-r, r}) cell.vertices.push_back({x, y, z});
  cell.find_reach();
  for (std::size_t g = 0; g < planes.size(); ++g) {
    const Plane& p = planes[g];
    if (p.h >= r) break;  // sorted: this plane and the rest miss the ball
    if (cut_cell(cell, p.n, p.h, static_cast<int>(g), tolerance, work.next, work.cut)) {
      std::swap(cell, work.next);
    }
    if (cell.faces() < 4) return 0.0;  // nothing left of the cell
  }
  // A cell within the ball is its polyhedron: the solid angles of its faces
  // add up to the whole sphere and cancel the ball.
  bool is_within = std::find(cell.plane.begin(), cell.plane.end(), -1) == cell.plane.end();
  for (const Vec3& v : cell.corners) {
    if (!is_within) break;
    is_within = dot(v, v) <= r * r;
  }
  double volume = centre_inside && !is_within ? 4.0 * pi * r * r * r / 3.0 : 0.0;
  std::vector<Vec2>& poly = work.poly;
  for (int f = 0; f < cell.faces(); ++f) {
    if (cell.plane[f] < 0) continue;
    const Plane& pf = planes[cell.plane[f]];
    // A basis of the plane with e1 x e2 = n, so that a polygon turning
    // counter-clockwise seen along n has a positive area.
    const Vec3 helper = std::fabs(pf.n.x) < 0.6 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
    Vec3 e1 = cross(helper, pf.n);
    e1 = (1.0 / std::sqrt(dot(e1, e1))) * e1;
    const Vec3 e2 = cross(pf.n, e1);
    poly.clear();
    for (int i = cell.first[f]; i < cell.first[f + 1]; ++i) {
      poly.push_back({dot(cell.corners[i], e1), dot(cell.corners[i], e2)});
    }
    double twice_area = 0.0;
    for (std::size_t i = 0; i < poly.size(); ++i) twice_area += cross2(poly[i], poly[(i + 1) % poly.size()]);
    if (twice_area < 0.0) {
      std::reverse(poly.begin(), poly.end());
      twice_area = -twice_area;
    }
    if (is_within) {
      volume += pf.h * twice_area / 6.0;
      continue;
    }
    const double rho = std::sqrt(r * r - pf.h * pf.h);
    AreaAngle s;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      add_edge(poly[i], poly[(i + 1) % poly.size()], rho, pf.h, r, s);
    }
    volume += pf.h * s.area / 3.0 - r * r * r * s.angle / 3.0;
  }
  return volume;
}

// One sphere's share: the part of its ball in its power cell.
double sphere_share(const SphereView& m, const CellGrid& grid, double largest, int i,
                    std::vector<Plane>& planes, CellWork& work) {
  const double r = m.r[i];
  if (!(r > 0.0)) return 0.0;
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
  if (is_hidden) return 0.0;
  // The nearest planes first: they cut the most off the cell soonest.
  std::sort(planes.begin(), planes.end(), [](const Plane& a, const Plane& b) {
    return a.h < b.h || (a.h == b.h && a.other < b.other);
  });
  return ball_in_cell(r, planes, work);
}

constexpr int spheres_per_block = 256;

}  // namespace

// The spheres in fixed blocks, taken by whichever thread asks next; the
// shares are added in the order of the spheres at the end.
struct UnionVolumeJob::Work {
  SphereModelCopy model;
  std::optional<double> known;  // NaN or 0 without any sphere's share
  double largest = 0.0;
  std::optional<CellGrid> grid;
  std::vector<double> share;
  int blocks = 0;
  std::atomic<int> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;

  explicit Work(SphereModelCopy m) : model(std::move(m)) {
    const SphereView v = model.view();
    const int n = v.size();
    if (n == 0) {
      known = 0.0;
      return;
    }
    for (int i = 0; i < n; ++i) {
      if (!std::isfinite(v.x[i]) || !std::isfinite(v.y[i]) || !std::isfinite(v.z[i]) ||
          !std::isfinite(v.r[i])) {
        known = std::nan("");
        return;
      }
      largest = std::max(largest, double(v.r[i]));
    }
    if (!(largest > 0.0)) {
      known = 0.0;
      return;
    }
    grid.emplace(v.x, v.y, v.z, 2.0 * largest);
    share.assign(n, 0.0);
    blocks = (n + spheres_per_block - 1) / spheres_per_block;
  }

  // Takes blocks until none is left; the first failure (an allocation) stops
  // the handing out and is kept for total().
  void drain() {
    const SphereView v = model.view();
    std::vector<Plane> planes;
    CellWork work;
    try {
      for (int b = next.fetch_add(1); b < blocks; b = next.fetch_add(1)) {
        for (int i = b * spheres_per_block; i < std::min(v.size(), (b + 1) * spheres_per_block); ++i) {
          share[i] = sphere_share(v, *grid, largest, i, planes, work);
        }
      }
    } catch (...) {
      next.store(blocks);
      const std::lock_guard<std::mutex> lock(failure_mutex);
      if (!failure) failure = std::current_exception();
    }
  }

  double total() {
    if (failure) std::rethrow_exception(failure);
    if (known) return *known;
    double sum = 0.0;
    for (double v : share) sum += v;
    return sum;
  }
};

UnionVolumeJob::UnionVolumeJob(SphereModelCopy model, bool beside)
    : work_(std::make_unique<Work>(std::move(model))) {
  if (beside && work_->blocks > 1) {
    try {
      helper_ = std::thread([w = work_.get()] { w->drain(); });
    } catch (const std::system_error&) {
      // No thread: the caller's get() does it all.
    }
  }
}

UnionVolumeJob::~UnionVolumeJob() {
  if (helper_.joinable()) {
    work_->next.store(work_->blocks);  // nothing more to start
    helper_.join();
  }
}

double UnionVolumeJob::get() {
  work_->drain();
  if (helper_.joinable()) helper_.join();
  return work_->total();
}

double union_volume(const SphereView& m, int threads) {
  UnionVolumeJob job{SphereModelCopy(m), false};
  UnionVolumeJob::Work& w = *job.work_;
  const int t = std::min(threads_for(threads), std::max(w.blocks, 1));
  std::vector<std::thread> pool;
  try {
    for (int k = 1; k < t; ++k) pool.emplace_back([&w] { w.drain(); });
  } catch (const std::system_error&) {
    // A thread that cannot be started leaves its share to the others.
  }
  w.drain();
  for (std::thread& th : pool) th.join();
  return w.total();
}

}  // namespace mortavel
