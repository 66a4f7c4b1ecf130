// Monte Carlo covolume: body A is the model aligned with its longest chord
// and centred in its box; every trial places a randomly rotated copy B at a
// random point of the sampling box and asks whether the two overlap.
#include "props/covolume.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "core/cell_grid.hpp"
#include "core/parallel_blocks.hpp"
#include "props/pair_extent.hpp"
#include "records/progress.hpp"

namespace mortavel {

namespace {

// 2*pi as the simulation writes it, in single precision.
constexpr Real two_pi = 6.2831855f;

struct Rotation {
  Real m[3][3];
};

// The rotation of Euler angles (phi, theta, psi), theta given by its cosine
// and sine.
Rotation euler_rotation(Real cos_t, Real sin_t, Real phi, Real psi) {
  const Real cf = std::cos(phi), sf = std::sin(phi);
  const Real cp = std::cos(psi), sp = std::sin(psi);
  Rotation r;
  r.m[0][0] = cp * cf - cos_t * sf * sp;
  r.m[0][1] = -(sp * cf + cp * cos_t * sf);
  r.m[0][2] = sin_t * sf;
  r.m[1][0] = cp * sf + cos_t * cf * sp;
  r.m[1][1] = cos_t * cf * cp - sp * sf;
  r.m[1][2] = -sin_t * cf;
  r.m[2][0] = sin_t * sp;
  r.m[2][1] = sin_t * cp;
  r.m[2][2] = cos_t;
  return r;
}

// One bead of B: M * (its position in A) + t. Both overlap searches place the
// beads through this one function, so they see the same coordinates.
inline void place(const Rotation& rot, const Real t[3], Real ax, Real ay, Real az, Real b[3]) {
  b[0] = rot.m[0][0] * ax + rot.m[0][1] * ay + rot.m[0][2] * az + t[0];
  b[1] = rot.m[1][0] * ax + rot.m[1][1] * ay + rot.m[1][2] * az + t[1];
  b[2] = rot.m[2][0] * ax + rot.m[2][1] * ay + rot.m[2][2] * az + t[2];
}

// The pair test: the axis-wise tests first, then the distance.
inline bool touches(const Real b[3], Real rb, Real ax, Real ay, Real az, Real ra) {
  const Real s = rb + ra;
  const Real dx = b[0] - ax;
  if (std::fabs(dx) > s) return false;
  const Real dy = b[1] - ay;
  if (std::fabs(dy) > s) return false;
  const Real dz = b[2] - az;
  if (std::fabs(dz) > s) return false;
  return dx * dx + dy * dy + dz * dz <= s * s;
}

struct BodyA {
  std::vector<Real> x, y, z, r;
  std::array<Real, 3> sample{};  // half-sizes of the sampling box
  Real v_box = 0.0f;
};

BodyA prepare(const SphereView& m) {
  const int n = m.size();
  BodyA a;
  a.x.assign(m.x.begin(), m.x.end());
  a.y.assign(m.y.begin(), m.y.end());
  a.z.assign(m.z.begin(), m.z.end());
  a.r.assign(m.r.begin(), m.r.end());

  // Longest chord; a later pair replaces the current one only when strictly
  // larger.
  int ci = -1, cj = -1;
  Real longest = -1.0f;
  for (int i = 1; i < n; ++i) {
    for (int j = 0; j < i; ++j) {
      const Real e = pair_extent(m, i, j);
      if (e > longest) {
        longest = e;
        ci = i;
        cj = j;
      }
    }
  }
  // Align the chord with z. A single bead, coincident centres or a chord
  // already along z keep the identity (no angle is defined there).
  if (ci >= 0) {
    const Real ux0 = m.x[cj] - m.x[ci], uy0 = m.y[cj] - m.y[ci], uz0 = m.z[cj] - m.z[ci];
    const Real len = std::sqrt(ux0 * ux0 + uy0 * uy0 + uz0 * uz0);
    if (len > 0.0f) {
      const Real ux = ux0 / len, uz = uz0 / len;
      const Real cos_t = uz;
      const Real sin_t = std::sqrt(std::max(0.0f, 1.0f - uz * uz));
      if (sin_t > 0.0f) {
        // Rounding can put |u_x| a hair above sin(theta).
        const Real psi = std::asin(std::clamp(ux / sin_t, -1.0f, 1.0f));
        const Rotation rot = euler_rotation(cos_t, sin_t, 0.0f, psi);
        const Real zero[3] = {0.0f, 0.0f, 0.0f};
        for (int i = 0; i < n; ++i) {
          Real b[3];
          place(rot, zero, a.x[i], a.y[i], a.z[i], b);
          a.x[i] = b[0];
          a.y[i] = b[1];
          a.z[i] = b[2];
        }
      }
    }
  }

  // Centre A in its box (spheres included).
  std::vector<Real>* axes[3] = {&a.x, &a.y, &a.z};
  std::array<Real, 3> half{};
  for (int k = 0; k < 3; ++k) {
    std::vector<Real>& c = *axes[k];
    Real lo = c[0] - a.r[0], hi = c[0] + a.r[0];
    for (int i = 1; i < n; ++i) {
      lo = std::min(lo, c[i] - a.r[i]);
      hi = std::max(hi, c[i] + a.r[i]);
    }
    half[k] = (hi - lo) / 2.0f;
    const Real shift = lo + half[k];
    for (Real& v : c) v -= shift;
  }
  const Real rs = std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
  for (int k = 0; k < 3; ++k) a.sample[k] = rs + half[k];
  a.v_box = 8.0f * a.sample[0] * a.sample[1] * a.sample[2];
  return a;
}

// Every bead pair, as the plain simulation scans them.
class FullScan {
 public:
  explicit FullScan(const BodyA& a) : a_(a) {}
  bool overlaps(const Rotation& rot, const Real t[3]) const {
    const int n = static_cast<int>(a_.r.size());
    for (int i = 0; i < n; ++i) {
      Real b[3];
      place(rot, t, a_.x[i], a_.y[i], a_.z[i], b);
      for (int j = 0; j < n; ++j) {
        if (touches(b, a_.r[i], a_.x[j], a_.y[j], a_.z[j], a_.r[j])) return true;
      }
    }
    return false;
  }

 private:
  const BodyA& a_;
};

// Body A in the shared cell grid, cells at least one largest bead diameter
// wide. A bead of B at b can touch bead j of A only when |b_k - a_jk| <= r_b +
// r_max on every axis; the grid visits every bead within that reach (with a
// margin far above single-precision rounding), so no pair that the full scan
// would test positive is missed, and the verdict is the full scan's.
class CellScan {
 public:
  explicit CellScan(const BodyA& a)
      : a_(a),
        rmax_(*std::max_element(a.r.begin(), a.r.end())),
        grid_(a.x, a.y, a.z, cell_edge(a, rmax_)) {}

  bool overlaps(const Rotation& rot, const Real t[3]) const {
    const int n = static_cast<int>(a_.r.size());
    for (int i = 0; i < n; ++i) {
      Real b[3];
      place(rot, t, a_.x[i], a_.y[i], a_.z[i], b);
      const Real rb = a_.r[i];
      const auto touches_b = [&](int j) { return touches(b, rb, a_.x[j], a_.y[j], a_.z[j], a_.r[j]); };
      if (grid_.find(b[0], b[1], b[2], double(rb) + rmax_, touches_b)) return true;
    }
    return false;
  }

 private:
  // About one bead per cell, never narrower than a bead diameter.
  static double cell_edge(const BodyA& a, double rmax) {
    const int n = static_cast<int>(a.r.size());
    const std::vector<Real>* axes[3] = {&a.x, &a.y, &a.z};
    const double thick = 2.0 * rmax;
    double volume = 1.0;
    for (int k = 0; k < 3; ++k) {
      const auto [mn, mx] = std::minmax_element(axes[k]->begin(), axes[k]->end());
      volume *= double(*mx) - double(*mn) + thick;
    }
    return std::max({thick, std::cbrt(volume / n), 1e-30});
  }

  const BodyA& a_;
  double rmax_ = 0.0;
  CellGrid grid_;
};

template <class Scan>
std::optional<CovolEstimate> simulate(const SphereView& m, long trials, int seed, RandomState& rng,
                                      records::Progress* progress_terminal, int threads) {
  const int n = m.size();
  if (n > covol_max_beads) return std::nullopt;
  // Fewer than 10 trials leave every subset empty: no estimate.
  const long per_subset = trials / 10;
  if (n == 0 || per_subset <= 0) return std::nullopt;

  const BodyA a = prepare(m);
  const Scan scan(a);
  const long total = 10 * per_subset;
  records::ProgressLine progress(progress_terminal, "Covolume, Monte Carlo trials", total);
  // The trials go in rounds: the numbers of a round are drawn from the run's
  // generator in trial order, six per trial, exactly as one trial after the
  // other would draw them; then the cores test the round's trials, each
  // verdict in its own place. Every count is therefore the one-thread count,
  // whatever the number of threads.
  // Rounds of about 1 % of the trials, so that the progress line moves
  // by single per cents.
  const long round_trials = std::clamp(total / 100, 256L, 16384L);
  const int block_trials = static_cast<int>(round_trials / 8);
  std::vector<Real> numbers(6 * round_trials);
  std::vector<unsigned char> hit(round_trials);
  std::array<long, 10> count{};
  for (long first = 0; first < total; first += round_trials) {
    progress.advance_to(first);
    const long here = std::min(round_trials, total - first);
    for (long t = 0; t < here; ++t) fill_uniform(rng, seed, std::span<Real>(numbers.data() + 6 * t, 6));
    const int blocks = static_cast<int>((here + block_trials - 1) / block_trials);
    for_each_block(blocks, threads, [&](int b) {
      const long end = std::min<long>(here, long(b + 1) * block_trials);
      for (long t = long(b) * block_trials; t < end; ++t) {
        const Real* u = numbers.data() + 6 * t;
        const Real cos_t = (u[0] - 0.5f) * 2.0f;
        const Real sin_t = std::sqrt(1.0f - cos_t * cos_t);
        const Rotation rot = euler_rotation(cos_t, sin_t, u[1] * two_pi, u[2] * two_pi);
        const Real shift[3] = {(u[3] - 0.5f) * 2.0f * a.sample[0], (u[4] - 0.5f) * 2.0f * a.sample[1],
                               (u[5] - 0.5f) * 2.0f * a.sample[2]};
        hit[t] = scan.overlaps(rot, shift) ? 1 : 0;
      }
    });
    for (long t = 0; t < here; ++t) count[(first + t) / per_subset] += hit[t];
  }
  progress.advance_to(total);
  std::array<Accum, 10> subset{};
  for (int k = 0; k < 10; ++k) subset[k] = Accum(count[k]) * a.v_box / Accum(per_subset);
  Accum mean = 0.0, mean_sq = 0.0;
  for (Accum c : subset) {
    mean += c;
    mean_sq += c * c;
  }
  mean /= 10.0;
  mean_sq /= 10.0;
  // Equal subsets can leave a rounding-sized negative difference: no spread.
  const Accum spread = std::max(0.0, mean_sq - mean * mean);
  return CovolEstimate{static_cast<Real>(mean), static_cast<Real>(std::sqrt(spread) / 3.0)};
}

}  // namespace

std::optional<CovolEstimate> covolume(const SphereView& m, long trials, int seed, RandomState& rng,
                                      records::Progress* progress, int threads) {
  return simulate<CellScan>(m, trials, seed, rng, progress, threads);
}

std::optional<CovolEstimate> covolume_direct(const SphereView& m, long trials, int seed,
                                             RandomState& rng, records::Progress* progress,
                                             int threads) {
  return simulate<FullScan>(m, trials, seed, rng, progress, threads);
}

}  // namespace mortavel
