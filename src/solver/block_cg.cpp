// Block conjugate gradients: the cluster preconditioner, the iteration with
// an orthonormal search block, and the friction sums and rigid-motion forces
// from its solutions.
#include "solver/block_cg.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "solver/lapack.hpp"
#include "solver/mobility_products.hpp"
#include "solver/pair_tensor.hpp"

namespace mortavel {

namespace {

// A block of `cols` columns of `rows` reals each, one after the other.
using Columns = std::vector<Accum>;

// Eight partial sums, added in a fixed order at the end: the compiler may
// then keep them in one vector register, which it may not do with a single
// running sum (that would change its rounding).
Accum dot(const Accum* a, const Accum* b, std::size_t n) {
  constexpr std::size_t lanes = 8;
  Accum part[lanes] = {};
  std::size_t k = 0;
  for (; k + lanes <= n; k += lanes)
    for (std::size_t l = 0; l < lanes; ++l) part[l] += a[k + l] * b[k + l];
  Accum s = 0;
  for (; k < n; ++k) s += a[k] * b[k];
  for (std::size_t l = 0; l < lanes; ++l) s += part[l];
  return s;
}

// g(a, b) = A_a^T B_b for the ka columns of A and the kb of B.
std::vector<Accum> inner_products(const Columns& a, int ka, const Columns& b, int kb,
                                  std::size_t rows) {
  std::vector<Accum> g(static_cast<std::size_t>(ka) * kb);
  for (int j = 0; j < kb; ++j)
    for (int i = 0; i < ka; ++i)
      g[i + static_cast<std::size_t>(ka) * j] = dot(&a[i * rows], &b[j * rows], rows);
  return g;
}

// c(:, j) += sign * sum_i A(:, i) m(i, j) for the kb columns of c.
void add_products(Columns& c, Accum sign, const Columns& a, int ka, const std::vector<Accum>& m,
                  int kb, std::size_t rows) {
  for (int j = 0; j < kb; ++j) {
    Accum* cj = &c[j * rows];
    for (int i = 0; i < ka; ++i) {
      const Accum f = sign * m[i + static_cast<std::size_t>(ka) * j];
      const Accum* ai = &a[i * rows];
      for (std::size_t k = 0; k < rows; ++k) cj[k] += f * ai[k];
    }
  }
}

// Replaces the k columns of y by an orthonormal basis of their span, in
// order, dropping each column that is (to 1e-10 of its length) a combination
// of those before it; returns the number kept. Gram-Schmidt is run twice, as
// once does not keep the basis orthogonal to the last digits.
int orthonormalise(Columns& y, int k, std::size_t rows) {
  int kept = 0;
  for (int c = 0; c < k; ++c) {
    Accum* v = &y[c * rows];
    const Accum before = std::sqrt(dot(v, v, rows));
    for (int pass = 0; pass < 2; ++pass)
      for (int q = 0; q < kept; ++q) {
        const Accum* b = &y[q * rows];
        const Accum f = dot(b, v, rows);
        for (std::size_t e = 0; e < rows; ++e) v[e] -= f * b[e];
      }
    const Accum after = std::sqrt(dot(v, v, rows));
    if (!(after > 1e-10 * before)) continue;
    Accum* to = &y[kept * rows];
    for (std::size_t e = 0; e < rows; ++e) to[e] = v[e] / after;
    ++kept;
  }
  return kept;
}

// The mobility block of a set of beads, upper triangle in full storage.
std::vector<Accum> mobility_block(const BeadModel& b, int ind, const std::vector<int>& beads) {
  const std::size_t m = 3 * beads.size();
  std::vector<Accum> a(m * m, 0.0);
  for (std::size_t q = 0; q < beads.size(); ++q) {
    const int j = beads[q];
    a[3 * q * (m + 1)] = a[(3 * q + 1) * (m + 1)] = a[(3 * q + 2) * (m + 1)] =
        static_cast<float>(1.0 / Accum{b.r[j]});
    for (std::size_t p = 0; p < q; ++p) {
      const int i = beads[p];
      const Accum d[3] = {Accum{b.x[j]} - b.x[i], Accum{b.y[j]} - b.y[i], Accum{b.z[j]} - b.z[i]};
      const Accum r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      if (r2 == 0) throw CoincidentBeads(std::min(i, j), std::max(i, j));
      const PairCoefficients c = pair_coefficients(ind, r2, b.r[i], b.r[j]);
      for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 3; ++k)
          a[3 * p + k + m * (3 * q + l)] = (k == l ? c.iso : 0.0) + c.dd * d[k] * d[l];
    }
  }
  return a;
}

// b := (U^T U)^-1 b for the `cols` columns of b, U the upper factor of
// order m in full storage. Written out because the blocks are small: the
// library's threaded solves spent more time waking threads than solving.
void solve_with_factor(const std::vector<Accum>& u, std::size_t m, std::vector<Accum>& b,
                       int cols) {
  for (int c = 0; c < cols; ++c) {
    Accum* x = &b[c * m];
    for (std::size_t p = 0; p < m; ++p) {  // U^T y = b: column p of U is row p of U^T
      const Accum* up = &u[p * m];
      Accum s = x[p];
      for (std::size_t k = 0; k < p; ++k) s -= up[k] * x[k];
      x[p] = s / up[p];
    }
    for (std::size_t p = m; p-- > 0;) {  // U x = y, column by column
      x[p] /= u[p * m + p];
      const Accum* up = &u[p * m];
      const Accum xp = x[p];
      for (std::size_t k = 0; k < p; ++k) x[k] -= up[k] * xp;
    }
  }
}

class ClusterPreconditioner {
 public:
  ClusterPreconditioner(const BeadModel& b, int ind, int size) {
    std::vector<int> order(static_cast<std::size_t>(b.size()));
    for (int i = 0; i < b.size(); ++i) order[static_cast<std::size_t>(i)] = i;
    std::vector<std::pair<int, int>> ranges;
    bisect(b, order, 0, b.size(), std::max(size, 1), ranges);
    for (const auto& [begin, end] : ranges) {
      Cluster c;
      c.beads.assign(order.begin() + begin, order.begin() + end);
      c.factor = mobility_block(b, ind, c.beads);
      const int m = 3 * static_cast<int>(c.beads.size());
      if (const int info = lapack::dpotrf_upper(m, c.factor.data(), m); info != 0)
        throw NotPositiveDefinite(3 * c.beads[static_cast<std::size_t>(info - 1) / 3] + (info - 1) % 3 + 1);
      // The inverse of the block, applied as a product: the solves with the
      // factor run one dependent sum after another, the product vectorises.
      const std::size_t mm = static_cast<std::size_t>(m);
      std::vector<Accum> inverse(mm * mm, 0.0);
      for (std::size_t p = 0; p < mm; ++p) inverse[p * (mm + 1)] = 1.0;
      solve_with_factor(c.factor, mm, inverse, m);
      c.factor = std::move(inverse);
      clusters_.push_back(std::move(c));
    }
    if (size <= 1) {
      // The inverse of each self block a_i^-1 I.
      scale_.assign(static_cast<std::size_t>(b.size()), 0.0);
      for (const Cluster& c : clusters_) scale_[static_cast<std::size_t>(c.beads[0])] = c.factor[0];
    }
  }

  int size() const { return static_cast<int>(clusters_.size()); }

  // z = M^-1 r for `cols` columns of `rows` reals.
  void apply(const Columns& r, Columns& z, int cols, std::size_t rows) const {
    if (!scale_.empty()) {  // clusters of one bead: a scaling of each bead's rows
      for (int col = 0; col < cols; ++col)
        for (std::size_t p = 0; p < rows; ++p)
          z[col * rows + p] = scale_[p / 3] * r[col * rows + p];
      return;
    }
    std::vector<Accum> g, h;
    for (const Cluster& c : clusters_) {
      const std::size_t m = 3 * c.beads.size();
      g.resize(m * static_cast<std::size_t>(cols));
      for (int col = 0; col < cols; ++col)
        for (std::size_t p = 0; p < c.beads.size(); ++p)
          for (std::size_t k = 0; k < 3; ++k)
            g[col * m + 3 * p + k] = r[col * rows + 3 * static_cast<std::size_t>(c.beads[p]) + k];
      h.assign(m * static_cast<std::size_t>(cols), 0.0);
      for (int col = 0; col < cols; ++col)
        for (std::size_t q = 0; q < m; ++q) {
          const Accum gq = g[col * m + q];
          const Accum* inv = &c.factor[q * m];
          Accum* hc = &h[col * m];
          for (std::size_t p = 0; p < m; ++p) hc[p] += inv[p] * gq;
        }
      for (int col = 0; col < cols; ++col)
        for (std::size_t p = 0; p < c.beads.size(); ++p)
          for (std::size_t k = 0; k < 3; ++k)
            z[col * rows + 3 * static_cast<std::size_t>(c.beads[p]) + k] = h[col * m + 3 * p + k];
    }
  }

 private:
  struct Cluster {
    std::vector<int> beads;
    std::vector<Accum> factor;  // the inverse of the cluster's mobility block
  };

  // Halves [begin, end) of `order` at the median of the axis of largest
  // extent until every part holds at most `size` beads. Ties go by bead
  // number, so the clusters do not depend on the sort's implementation.
  static void bisect(const BeadModel& b, std::vector<int>& order, int begin, int end, int size,
                     std::vector<std::pair<int, int>>& ranges) {
    if (end - begin <= size) {
      if (end > begin) ranges.emplace_back(begin, end);
      return;
    }
    const std::vector<Real>* axes[3] = {&b.x, &b.y, &b.z};
    int axis = 0;
    Real widest = -1;
    for (int a = 0; a < 3; ++a) {
      const auto& v = *axes[a];
      Real lo = std::numeric_limits<Real>::max(), hi = std::numeric_limits<Real>::lowest();
      for (int k = begin; k < end; ++k) {
        lo = std::min(lo, v[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
        hi = std::max(hi, v[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])]);
      }
      if (hi - lo > widest) {
        widest = hi - lo;
        axis = a;
      }
    }
    const auto& v = *axes[axis];
    const int mid = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + mid, order.begin() + end,
                     [&v](int p, int q) {
                       const Real cp = v[static_cast<std::size_t>(p)], cq = v[static_cast<std::size_t>(q)];
                       return cp < cq || (cp == cq && p < q);
                     });
    bisect(b, order, begin, mid, size, ranges);
    bisect(b, order, mid, end, size, ranges);
  }

  std::vector<Cluster> clusters_;
  std::vector<Accum> scale_;  // per bead, for clusters of one bead
};

// Solves the small symmetric positive definite system s y = b in place
// (k x k, `cols` right-hand sides), s already factorised.
void small_solve(const std::vector<Accum>& factor, int k, std::vector<Accum>& b, int cols) {
  lapack::dpotrs_upper(k, cols, factor.data(), k, b.data(), k);
}

}  // namespace

BlockCgReport block_cg_solve(const BeadModel& beads, int ind, const std::vector<Accum>& u, int cols,
                             std::vector<Accum>& x, std::vector<Accum>& r,
                             const BlockCgOptions& options) {
  const std::size_t rows = 3 * static_cast<std::size_t>(beads.size());
  const std::size_t total = rows * static_cast<std::size_t>(cols);
  x.assign(total, 0.0);
  r.assign(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(total));
  BlockCgReport report;
  if (rows == 0 || cols == 0) return report;
  const MobilityProducts products(beads, ind, options.threads);
  const ClusterPreconditioner preconditioner(beads, ind, options.cluster);
  report.clusters = preconditioner.size();

  std::vector<Accum> unorm(static_cast<std::size_t>(cols));
  for (int c = 0; c < cols; ++c) unorm[static_cast<std::size_t>(c)] = std::sqrt(dot(&u[c * rows], &u[c * rows], rows));
  const auto converged = [&] {
    Accum worst = 0;
    for (int c = 0; c < cols; ++c) {
      const Accum un = unorm[static_cast<std::size_t>(c)];
      if (un > 0) worst = std::max(worst, std::sqrt(dot(&r[c * rows], &r[c * rows], rows)) / un);
    }
    report.worst_residual = worst;
    return worst <= options.tolerance;
  };
  if (converged()) return report;

  Columns z(total), p(total), q(total);
  preconditioner.apply(r, z, cols, rows);
  p = z;
  int width = orthonormalise(p, cols, rows);
  for (int it = 1;; ++it) {
    if (it > options.max_iterations || width == 0) throw NotConverged(report);
    products.apply(p.data(), q.data(), width);
    // P^T B P is symmetric positive definite for a positive definite B and
    // an orthonormal P: its factor serves both small solves of the step.
    std::vector<Accum> ptq = inner_products(p, width, q, width, rows);
    for (int j = 0; j < width; ++j)
      for (int i = 0; i < j; ++i) {
        const Accum mean = 0.5 * (ptq[i + width * j] + ptq[j + width * i]);
        ptq[i + width * j] = ptq[j + width * i] = mean;
      }
    if (lapack::dpotrf_upper(width, ptq.data(), width) != 0) throw NotPositiveDefinite(0);
    std::vector<Accum> alpha = inner_products(p, width, r, cols, rows);
    small_solve(ptq, width, alpha, cols);
    add_products(x, 1.0, p, width, alpha, cols, rows);
    add_products(r, -1.0, q, width, alpha, cols, rows);
    report.iterations = it;
    if (converged()) break;
    preconditioner.apply(r, z, cols, rows);
    // The next block B-conjugate to this one: Z - P (P^T B P)^-1 (B P)^T Z.
    std::vector<Accum> beta = inner_products(q, width, z, cols, rows);
    small_solve(ptq, width, beta, cols);
    Columns next = z;
    add_products(next, -1.0, p, width, beta, cols, rows);
    p = std::move(next);
    width = orthonormalise(p, cols, rows);
  }
  return report;
}

FrictionSums block_cg_friction_sums(const BeadModel& beads, int ind, const BlockCgOptions& options,
                                    BlockCgReport* report) {
  const int n = beads.size();
  const std::array<Accum, 3> mean = mean_bead_centre(beads);
  const std::vector<Accum> u = probe_vectors<Accum>(beads, mean);
  std::vector<Accum> x, r;
  const BlockCgReport done = block_cg_solve(beads, ind, u, probe_count, x, r, options);
  if (report != nullptr) *report = done;
  const std::size_t rows = 3 * static_cast<std::size_t>(n);
  FrictionSums about_mean;
  for (int qq = 0; qq < probe_count; ++qq)
    for (int pp = 0; pp <= qq; ++pp) {
      const Accum* up = &u[pp * rows];
      const Accum* uq = &u[qq * rows];
      const Accum* xp = &x[pp * rows];
      const Accum* xq = &x[qq * rows];
      const Accum* rp = &r[pp * rows];
      const Accum* rq = &r[qq * rows];
      // Both orders, averaged: the sums are symmetric.
      const Accum s = 0.5 * (dot(up, xq, rows) + dot(xp, rq, rows) + dot(uq, xp, rows) +
                             dot(xq, rp, rows));
      about_mean(pp, qq) = s;
      about_mean(qq, pp) = s;
    }
  return moved_sums(about_mean, mean, {0.0, 0.0, 0.0});
}

std::vector<Real> block_cg_rigid_motion_forces(const BeadModel& beads, int ind,
                                               const BlockCgOptions& options) {
  const std::vector<Real> motions = rigid_motions(beads);
  const std::vector<Accum> u(motions.begin(), motions.end());
  std::vector<Accum> x, r;
  block_cg_solve(beads, ind, u, 6, x, r, options);
  return std::vector<Real>(x.begin(), x.end());
}

}  // namespace mortavel
