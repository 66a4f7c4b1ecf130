// P(h) and p(r) of sphere models.
#include "props/scattering.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/parallel_blocks.hpp"
#include "records/run_stop.hpp"

namespace mortavel {

double sphere_form_factor_squared(double x) {
  if (x < 1.0e-4) return 1.0 - x * x / 5.0;
  const double phi = 3.0 * (std::sin(x) - x * std::cos(x)) / (x * x * x);
  return phi * phi;
}

double sinc_of(double x) {
  if (x < 1.0e-4) return 1.0 - x * x / 6.0;
  return std::sin(x) / x;
}

std::vector<Real> h_grid(int nh, double hmax_per_cm) {
  std::vector<Real> h(std::max(nh, 0), 0.0f);
  for (int k = 1; k < nh; ++k) h[k] = static_cast<Real>(k * hmax_per_cm / (nh - 1));
  return h;
}

namespace {

// Centre distance of a pair in model units, single precision as stored.
inline Real distance(const SphereView& m, int i, int j) {
  const Real dx = m.x[i] - m.x[j];
  const Real dy = m.y[i] - m.y[j];
  const Real dz = m.z[i] - m.z[j];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The step of a grid h_k = k * step, when the list is one (within the
// rounding of single-precision storage).
std::optional<double> uniform_step(std::span<const Real> h) {
  const int nh = static_cast<int>(h.size());
  if (nh == 0 || h[0] != 0.0f) return std::nullopt;
  if (nh == 1) return 0.0;
  const double step = double(h[nh - 1]) / (nh - 1);
  for (int k = 1; k < nh; ++k) {
    const double exact = k * step;
    if (std::fabs(h[k] - exact) > 2.4e-7 * std::fabs(exact)) return std::nullopt;
  }
  return step;
}

// KB steps k -> k+1 of the recurrence for every partner j of the current
// element, adding sum_j g_j(k) u_j(k) for each step to sums[0..KB-1]. With
// theta the pair's angle step,
//   u_k = sin(k theta) / theta,  v_k = cos(k theta),
//   u_{k+1} = u_k cos(theta) + v_k sin(theta)/theta,
//   v_{k+1} = v_k cos(theta) - u_k theta sin(theta),
// so no division by theta is needed and theta = 0 gives u_k = k. Several steps
// per pass keep u and v in registers; four lanes of partial sums keep the loop
// free of a serial dependence, so it vectorises.
template <bool Weighted, int KB>
void advance(int len, double* u, double* v, const double* c1, const double* s_over,
             const double* t_sin, const double* const* g, double* sums) {
  constexpr int lanes = 4;
  double part[KB][lanes] = {};
  int j = 0;
  for (; j + lanes <= len; j += lanes) {
    for (int l = 0; l < lanes; ++l) {
      const int p = j + l;
      double uu = u[p], vv = v[p];
      const double c = c1[p], s = s_over[p], t = t_sin[p];
      for (int q = 0; q < KB; ++q) {
        const double un = uu * c + vv * s;
        vv = vv * c - uu * t;
        uu = un;
        part[q][l] += Weighted ? g[q][p] * uu : uu;
      }
      u[p] = uu;
      v[p] = vv;
    }
  }
  for (; j < len; ++j) {
    double uu = u[j], vv = v[j];
    for (int q = 0; q < KB; ++q) {
      const double un = uu * c1[j] + vv * s_over[j];
      vv = vv * c1[j] - uu * t_sin[j];
      uu = un;
      part[q][0] += Weighted ? g[q][j] * uu : uu;
    }
    u[j] = uu;
    v[j] = vv;
  }
  for (int q = 0; q < KB; ++q) sums[q] = (part[q][0] + part[q][1]) + (part[q][2] + part[q][3]);
}

// The cross sums 2 sum_{i<j} g_i(k) g_j(k) sinc(k theta_ij) on a uniform grid,
// added to p. g is nh rows of n values (row k: the elements' factors at h_k);
// unweighted sums take g = 1.
template <bool Weighted>
void add_pair_sums(const SphereView& m, double theta_per_unit, int nh, const std::vector<double>& g,
                   std::vector<double>& p, int threads) {
  constexpr int block = 4;  // steps of k per pass over the partners
  const int n = m.size();
  // Row i has the n - 1 - i partners j > i: blocks of equal pair counts,
  // counted from the last row, each with its own sums, added in order.
  const int blocks = std::max(1, std::min(64, n / 32));
  const std::vector<int> from_end = triangle_blocks(n, blocks);
  std::vector<std::vector<double>> part(blocks, std::vector<double>(nh, 0.0));
  for_each_block(blocks, threads, [&](int b) {
    std::vector<double> c1(n), s_over(n), t_sin(n), u(n), v(n);
    std::vector<double>& pb = part[b];
    for (int i = n - from_end[b + 1]; i < n - from_end[b]; ++i) {
      if (i + 1 >= n) continue;
      const int first = i + 1;
      const int len = n - first;
      for (int q = 0; q < len; ++q) {
        const double theta = theta_per_unit * distance(m, i, first + q);
        const double s = std::sin(theta);
        c1[q] = std::cos(theta);
        s_over[q] = theta > 0.0 ? s / theta : 1.0;
        t_sin[q] = theta * s;
        u[q] = 0.0;
        v[q] = 1.0;
      }
      // k = 0 is h = 0, where every sinc is 1.
      if (Weighted) {
        const double* g0 = g.data() + first;
        double sum0 = 0.0;
        for (int q = 0; q < len; ++q) sum0 += g0[q];
        pb[0] += 2.0 * g[i] * sum0;
      } else {
        pb[0] += 2.0 * len;
      }
      for (int k = 1; k < nh; k += block) {
        const int steps = std::min(block, nh - k);
        const double* rows[block] = {};
        if (Weighted) {
          for (int q = 0; q < steps; ++q) rows[q] = g.data() + std::size_t(k + q) * n + first;
        }
        double sums[block] = {};
        switch (steps) {
          case 4: advance<Weighted, 4>(len, u.data(), v.data(), c1.data(), s_over.data(), t_sin.data(), rows, sums); break;
          case 3: advance<Weighted, 3>(len, u.data(), v.data(), c1.data(), s_over.data(), t_sin.data(), rows, sums); break;
          case 2: advance<Weighted, 2>(len, u.data(), v.data(), c1.data(), s_over.data(), t_sin.data(), rows, sums); break;
          default: advance<Weighted, 1>(len, u.data(), v.data(), c1.data(), s_over.data(), t_sin.data(), rows, sums); break;
        }
        for (int q = 0; q < steps; ++q) {
          const double gi = Weighted ? g[std::size_t(k + q) * n + i] : 1.0;
          pb[k + q] += 2.0 * gi * sums[q] / (k + q);
        }
      }
    }
  });
  for (const std::vector<double>& pb : part) {
    for (int k = 0; k < nh; ++k) p[k] += pb[k];
  }
}

// Per element and h: w_i |Phi(h_k a_i L)|, row by row.
std::vector<double> sphere_factors(const SphereView& m, Real unit_cm, std::span<const Real> h) {
  const int n = m.size();
  const int nh = static_cast<int>(h.size());
  std::vector<double> g(std::size_t(nh) * n);
  for (int k = 0; k < nh; ++k) {
    for (int i = 0; i < n; ++i) {
      const double a = m.r[i];
      g[std::size_t(k) * n + i] = a * a * a * std::sqrt(sphere_form_factor_squared(double(h[k]) * a * unit_cm));
    }
  }
  return g;
}

}  // namespace

std::vector<double> scattering_sums_direct(const SphereView& m, Real unit_cm,
                                           std::span<const Real> h, bool spheres) {
  const int n = m.size();
  const int nh = static_cast<int>(h.size());
  const double l = unit_cm;
  std::vector<double> p(nh, 0.0);
  std::vector<double> work(nh);
  for (int i = 0; i < n; ++i) {
    const double ai = m.r[i];
    const double wi = spheres ? ai * ai * ai : 1.0;
    for (int k = 0; k < nh; ++k) {
      work[k] = spheres ? sphere_form_factor_squared(h[k] * ai * l) : 1.0;
      p[k] += wi * wi * work[k];
    }
    for (int j = i + 1; j < n; ++j) {
      const double aj = m.r[j];
      const double wj = spheres ? aj * aj * aj : 1.0;
      const double d = distance(m, i, j);
      for (int k = 0; k < nh; ++k) {
        const double fj = spheres ? sphere_form_factor_squared(h[k] * aj * l) : 1.0;
        p[k] += 2.0 * wi * wj * std::sqrt(fj * work[k]) * sinc_of(h[k] * d * l);
      }
    }
  }
  return p;
}

std::vector<double> scattering_sums(const SphereView& m, Real unit_cm, std::span<const Real> h,
                                    bool spheres, int threads) {
  const std::optional<double> step = uniform_step(h);
  if (!step) return scattering_sums_direct(m, unit_cm, h, spheres);
  const int n = m.size();
  const int nh = static_cast<int>(h.size());
  const double theta_per_unit = *step * double(unit_cm);
  std::vector<double> p(nh, 0.0);
  if (spheres) {
    const std::vector<double> g = sphere_factors(m, unit_cm, h);
    for (int k = 0; k < nh; ++k) {
      const double* gk = g.data() + std::size_t(k) * n;
      for (int i = 0; i < n; ++i) p[k] += gk[i] * gk[i];
    }
    add_pair_sums<true>(m, theta_per_unit, nh, g, p, threads);
  } else {
    for (double& v : p) v = n;
    add_pair_sums<false>(m, theta_per_unit, nh, {}, p, threads);
  }
  return p;
}

namespace {

// The diagonal of the box enclosing the centres, which bounds every pair
// distance (NaN for a model with a non-finite coordinate).
double enclosing_diagonal(const SphereView& m) {
  const int n = m.size();
  Real lo[3] = {m.x[0], m.y[0], m.z[0]}, hi[3] = {m.x[0], m.y[0], m.z[0]};
  for (int i = 1; i < n; ++i) {
    const Real c[3] = {m.x[i], m.y[i], m.z[i]};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], c[a]);
      hi[a] = std::max(hi[a], c[a]);
    }
  }
  double diagonal = 0.0;
  for (int a = 0; a < 3; ++a) diagonal += double(hi[a] - lo[a]) * (hi[a] - lo[a]);
  return std::sqrt(diagonal);
}

// A pair's entry in the fine histogram: one 64-bit word that adds 1 to the
// count (bits 40 and up) and the pair's place within its bin, in 2^-16 of the
// bin width, truncated (the low 40 bits). One addition per pair keeps the
// loop at one memory update per pair; the words are emptied into double sums
// before either field can overflow.
constexpr int place_bits = 16;
constexpr double place_scale = double(1 << place_bits);
constexpr int count_shift = 40;
constexpr std::uint64_t one_pair = std::uint64_t(1) << count_shift;
constexpr std::uint64_t place_mask = one_pair - 1;
// Pairs between two emptyings: 2^22 pairs of at most 2^16 each stay below
// 2^38 in the place field, and below 2^24 in the count field.
constexpr long pairs_per_emptying = 1L << 22;

// The fine bins: a pair at distance d has x = d * scale (in double, from the
// single-precision distance), coarse bin k = trunc(x), at most `last_coarse`,
// and fine bin k * split + trunc((x - k) * split), so that the fine bins of
// coarse bin k are exactly those whose pairs have trunc(x) = k. The place of
// a pair within its fine bin is measured along y = d * place_scale, with
// place_scale either the scale itself or, in the single-precision pass, the
// scale rounded to single precision (see distances_and_bins).
struct FineBins {
  double scale = 1.0;
  int split = 1;
  int last_coarse = 0;
  bool single = false;  // the single-precision pass
  float edge = 0.0f;    // its margin at the edges of the coarse bins
  int count() const { return (last_coarse + 1) * split; }
  double position_scale() const { return single ? double(static_cast<float>(scale)) : scale; }
};

// Whether the single-precision pass may serve: finite centres (every x below
// last_coarse, so no conversion sees NaN or overflows), at most 128 fine bins
// per coarse bin, so that the rounding of the place (2^-24 of a coarse bin)
// stays below 2^-17 of a fine bin, the truncation the places already have,
// and few enough coarse bins for the margin below to stay small.
bool single_pass_serves(const FineBins& fine, bool is_finite) {
  return is_finite && fine.split <= 128 && fine.last_coarse < (1 << 16);
}

// Pair distances in single precision, as `distance` gives them, with each
// pair's cell in the histogram (its fine bin times 2^copy_shift) and the word
// it adds there (one_pair plus its place in the bin), for the partners
// j0 .. j0+len-1 of a point at (px, py, pz). Kept apart from the histogram
// updates so that it vectorises; every build gives the numbers of the plain
// one (no contraction of multiply and add; the one fused multiply-add is
// written out, and exact in each build).
//
// The double pass: x = double(d) * scale, the coarse bin trunc(x) and the
// place from x - k; `is_finite` false sends what fails the test below the
// last coarse bin (NaN) there.
//
// The single pass does the same 16 lanes at a time in single precision:
// y = d * s with s the scale rounded to single precision, k = trunc(y), and
// r = fma(d, s, -k), the place of the exact product d * s in coarse bin k
// rounded once (2^-24 at most). Now d * s differs from x by at most
// 2^-23 x: when r lies at least e = (last_coarse + 2) 2^-23 from 0 and 1,
// trunc(x) is k; the rare pairs nearer an edge of a coarse bin take k from x
// in double, and r is clamped into the bin. So every pair has its coarse bin
// (its p(r) interval) exactly as in double, and its place along y within
// 2^-24 of a coarse bin; the mean distance of a bin is taken along y.
__attribute__((target_clones("avx512f", "arch=x86-64-v3", "default")))
void distances_and_bins(Real px, Real py, Real pz, const Real* __restrict x,
                        const Real* __restrict y, const Real* __restrict z, int len,
                        FineBins fine, bool is_finite, int copy_shift, int* __restrict cell,
                        std::uint64_t* __restrict word) {
  Real d[512];
  for (int q = 0; q < len; ++q) {
    const Real dx = px - x[q];
    const Real dy = py - y[q];
    const Real dz = pz - z[q];
    d[q] = std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  constexpr int place_max = (1 << place_bits) - 1;
  const int split = fine.split;
  // The place in the coarse bin in 2^-16 of a fine bin: split 2^16 steps.
  const int steps_max = split * (1 << place_bits) - 1;
  if (fine.single) {
    const float s = static_cast<float>(fine.scale);
    const float steps = static_cast<float>(split) * static_cast<float>(place_scale);
    const float e = fine.edge;
    const float e_hi = 1.0f - e;
    int near_edge = 0;
    for (int q = 0; q < len; ++q) {
      const int k = static_cast<int>(d[q] * s);
      const float r = std::fma(d[q], s, -static_cast<float>(k));
      near_edge |= (r < e) | (r > e_hi);
      const int c = std::min(static_cast<int>(r * steps), steps_max);
      cell[q] = (k * split + (c >> place_bits)) << copy_shift;
      word[q] = one_pair + std::uint64_t(c & place_max);
    }
    if (near_edge == 0) return;
    for (int q = 0; q < len; ++q) {
      const float r0 = std::fma(d[q], s, -static_cast<float>(static_cast<int>(d[q] * s)));
      if (r0 >= e && r0 <= e_hi) continue;
      const int k = static_cast<int>(double(d[q]) * fine.scale);
      const float r = std::fma(d[q], s, -static_cast<float>(k));
      const int c = std::clamp(static_cast<int>(std::max(r, 0.0f) * steps), 0, steps_max);
      cell[q] = (k * split + (c >> place_bits)) << copy_shift;
      word[q] = one_pair + std::uint64_t(c & place_max);
    }
    return;
  }
  const double last = fine.last_coarse;
  const double steps = double(split) * place_scale;
  for (int q = 0; q < len; ++q) {
    double at = double(d[q]) * fine.scale;
    if (!is_finite) at = at < last ? at : last;
    const int k = static_cast<int>(at);
    // (at - k) * split * 2^16 rounds as (at - k) * split does, scaled by 2^16:
    // the fine bin and the place of the two-step form.
    const int c = std::min(static_cast<int>((at - k) * steps), steps_max);
    cell[q] = (k * split + (c >> place_bits)) << copy_shift;
    word[q] = one_pair + std::uint64_t(c & place_max);
  }
}

// The fine histogram of the pair distances of mode 2 and its p(r) counts.
struct PointPairCounts {
  std::vector<double> count;     // pairs (i > j) per fine bin
  std::vector<double> mean;      // their mean distance, model units (0 when empty)
  std::vector<double> interval;  // p(r) counts of the pairs, each pair counted twice
};

// One pass over the pairs i > j into the fine bins; with ns > 0 the coarse
// bins are the p(r) intervals (scale = ns * 0.999999 / rmax), and the counts
// of the fine bins of the first ns coarse ones give p(r) exactly. The mean
// distance of a fine bin is known to 2^-16 of its width. Rows are cut into
// blocks of equal pair counts; each block fills its own histogram and the
// blocks are added in order.
template <int Copies>
void fill_block(const SphereView& m, FineBins fine, bool is_finite, int first_row, int end_row,
                std::vector<double>& count, std::vector<double>& places) {
  static_assert(Copies == 1 || Copies == 4);
  constexpr int chunk = 512;
  constexpr int copy_shift = Copies == 4 ? 2 : 0;
  const int bins = fine.count();
  // Copies of a small histogram, so that consecutive pairs (often in the same
  // bin) do not wait on each other's update; pair q of a chunk goes to copy
  // q mod Copies.
  std::vector<std::uint64_t> cells(std::size_t(bins) * Copies, 0);
  std::uint64_t* const to = cells.data();
  int cell[chunk];
  std::uint64_t word[chunk];
  const auto empty_cells = [&] {
    for (int b = 0; b < bins; ++b) {
      for (int c = 0; c < Copies; ++c) {
        std::uint64_t& w = cells[std::size_t(b) * Copies + c];
        count[b] += double(w >> count_shift);
        places[b] += double(w & place_mask);
        w = 0;
      }
    }
  };
  long pending = 0;
  for (int i = std::max(first_row, 1); i < end_row; ++i) {
    if (pending + i > pairs_per_emptying) {
      empty_cells();
      pending = 0;
    }
    pending += i;
    for (int j0 = 0; j0 < i; j0 += chunk) {
      const int len = std::min(chunk, i - j0);
      distances_and_bins(m.x[i], m.y[i], m.z[i], m.x.data() + j0, m.y.data() + j0,
                         m.z.data() + j0, len, fine, is_finite, copy_shift, cell, word);
      // The cell index already holds the bin times Copies: one load of each
      // array and one addition to memory per pair.
      int q = 0;
      for (; q + Copies <= len; q += Copies) {
        for (int c = 0; c < Copies; ++c) to[std::size_t(cell[q + c]) + c] += word[q + c];
      }
      for (; q < len; ++q) to[std::size_t(cell[q]) + (q & (Copies - 1))] += word[q];
    }
  }
  empty_cells();
}

PointPairCounts point_pair_counts(const SphereView& m, FineBins fine, int ns, int threads) {
  const int n = m.size();
  const int bins = fine.count();
  const auto finite = [](std::span<const Real> v) {
    return std::all_of(v.begin(), v.end(), [](Real c) { return std::isfinite(c); });
  };
  // Finite centres within a box whose diagonal stays below the last coarse
  // bin, with a margin far above rounding.
  const bool is_finite = finite(m.x) && finite(m.y) && finite(m.z) &&
                         enclosing_diagonal(m) * fine.scale * (1.0 + 1e-6) + 1.0 < fine.last_coarse;
  fine.single = single_pass_serves(fine, is_finite);
  // At least (last_coarse + 2) 2^-23, and a power of two, so that 1 - edge
  // is exact too.
  fine.edge = std::ldexp(1.0f, std::bit_width(unsigned(fine.last_coarse + 1)) - 23);
  // Blocks, at most 64 and within 64 MB of block histograms; a function of
  // the model and the bins only.
  const int blocks = std::max(1, std::min({64, n / 64, static_cast<int>(64.0e6 / (16.0 * bins))}));
  const std::vector<int> rows = triangle_blocks(n, blocks);
  std::vector<std::vector<double>> count(blocks), places(blocks);
  for (int b = 0; b < blocks; ++b) {
    count[b].assign(bins, 0.0);
    places[b].assign(bins, 0.0);
  }
  for_each_block(blocks, threads, [&](int block) {
    if (bins <= 16384) {
      fill_block<4>(m, fine, is_finite, rows[block], rows[block + 1], count[block], places[block]);
    } else {
      fill_block<1>(m, fine, is_finite, rows[block], rows[block + 1], count[block], places[block]);
    }
  });

  PointPairCounts total;
  total.count.assign(bins, 0.0);
  total.mean.assign(bins, 0.0);
  total.interval.assign(std::max(ns, 0), 0.0);
  std::vector<double> place_sum(bins, 0.0);
  for (int block = 0; block < blocks; ++block) {
    for (int b = 0; b < bins; ++b) {
      total.count[b] += count[block][b];
      place_sum[b] += places[block][b];
    }
  }
  for (int b = 0; b < bins; ++b) {
    if (total.count[b] == 0.0) continue;
    // A truncated place stands for the middle of its 2^-16 step.
    const double x = b / fine.split + (b % fine.split + (place_sum[b] / total.count[b] + 0.5) / place_scale) / fine.split;
    total.mean[b] = x / fine.position_scale();
    const int k = b / fine.split;
    // Coarse bin k holds the pairs with trunc(x) = k; the last one also
    // those that failed the finiteness test, which p(r) leaves out.
    if (k < ns && k < fine.last_coarse) total.interval[k] += 2.0 * total.count[b];
  }
  return total;
}

}  // namespace

PointSums point_sums(const SphereView& m, Real unit_cm, std::span<const Real> h, int ns,
                     double rmax, double bin_step_radians, int threads) {
  const int n = m.size();
  const int nh = static_cast<int>(h.size());
  PointSums out;
  out.p_h.assign(nh, double(n));
  if (ns > 0) {
    out.interval_counts.assign(ns, 0.0);
    if (n > 0) out.interval_counts[0] = n;  // the N zero self-distances, counted once
  }
  if (n < 2 || (nh == 0 && ns <= 0)) return out;
  const double diagonal = enclosing_diagonal(m);
  const double pairs = 0.5 * double(n) * (n - 1);
  // More bins than pairs gain nothing; the cap keeps the tables within
  // 256 MB for h ranges far beyond any scattering experiment.
  constexpr double bin_cap = double(1 << 24);
  // trunc(d * ns * 0.999999 / rmax): a distance equal to rmax stays in the
  // last interval, and the p(r) intervals are the coarse bins.
  const double interval_scale = ns > 0 ? ns * 0.999999 / rmax : 0.0;
  const bool wants_intervals = ns > 0 && interval_scale > 0.0 && std::isfinite(interval_scale);

  double hmax = 0.0;
  for (Real v : h) hmax = std::max(hmax, std::fabs(double(v)));
  // The coarse bins that hold every distance, one more for rounding and one
  // for what is not finite.
  const auto coarse_bins = [&](double scale) { return diagonal * scale + 3.0; };
  FineBins fine;
  bool histogram_gives_p_h = false;
  if (nh > 0 && hmax > 0.0) {
    const double width = bin_step_radians / (hmax * double(unit_cm));  // model units, at most
    double coarse = 0.0;
    if (wants_intervals) {
      // Intervals cut into equal fine bins no wider than `width`.
      fine.scale = interval_scale;
      const double split = std::ceil(1.0 / (interval_scale * width) * (1.0 + 1e-12));
      fine.split = split <= bin_cap ? std::max(1, static_cast<int>(split)) : 0;
      coarse = std::max(coarse_bins(interval_scale), ns + 1.0);
    } else {
      fine.scale = 1.0 / width;
      coarse = coarse_bins(fine.scale);
    }
    const double bins_needed = coarse * fine.split;
    // A box without a finite diagonal has no histogram either (the test is
    // written to send NaN there too).
    histogram_gives_p_h = fine.split > 0 && bins_needed <= pairs + 3.0 * fine.split &&
                          bins_needed <= bin_cap;
    if (histogram_gives_p_h) fine.last_coarse = static_cast<int>(coarse) - 1;
  }
  if (nh > 0 && !histogram_gives_p_h) {
    if (hmax > 0.0) {
      out.p_h = scattering_sums(m, unit_cm, h, false, threads);
    } else {
      for (double& v : out.p_h) v = double(n) * n;  // every h is 0: every sinc is 1
    }
  }
  if (!histogram_gives_p_h) {
    if (!wants_intervals) return out;
    // p(r) alone: the intervals, and bins for the longer distances (or one
    // for all of them, which takes the plain loop).
    const double coarse = std::max(coarse_bins(interval_scale), ns + 1.0);
    fine = FineBins{interval_scale, 1, coarse <= bin_cap ? static_cast<int>(coarse) - 1 : ns};
  }
  const PointPairCounts c = point_pair_counts(m, fine, wants_intervals ? ns : 0, threads);
  if (wants_intervals) {
    for (int k = 0; k < ns; ++k) out.interval_counts[k] += c.interval[k];
  }
  if (histogram_gives_p_h) {
    const double l = unit_cm;
    for (int b = 0; b < fine.count(); ++b) {
      if (c.count[b] == 0.0) continue;
      for (int k = 0; k < nh; ++k) out.p_h[k] += 2.0 * c.count[b] * sinc_of(double(h[k]) * c.mean[b] * l);
    }
  }
  return out;
}

std::vector<double> point_scattering_sums(const SphereView& m, Real unit_cm, std::span<const Real> h,
                                          double bin_step_radians, int threads) {
  return point_sums(m, unit_cm, h, 0, 0.0, bin_step_radians, threads).p_h;
}

namespace {

// Contribution of one pair of uniform spheres at distance D to p(r), with
// a <= b the radii and scale = 9 / (16 (sum of a^3)^2 D), so that the factor
// C = 9 r / (16 (sum a^3)^2 D) is r * scale. All bounds are strict: r on a
// bound falls to the next case.
inline double cross_term(double r, double d, double a, double b, double scale) {
  constexpr double one_30th = 1.0 / 30.0;
  const double t = r - d;
  const double c = r * scale;
  if (d - a - b < r && r < d + a - b) {
    const double s = a + b + t;
    return s * s * s * c * (t * t - 3.0 * a * t - 3.0 * b * t + 12.0 * a * b - 4.0 * a * a - 4.0 * b * b) * one_30th;
  }
  if (d + a - b < r && r < d - a + b) {
    return a * a * a * 0.26666668 * c * (5.0 * b * b - a * a - 5.0 * t * t);
  }
  if (d - a + b < r && r < d + a + b) {
    const double s = a + b - t;
    return s * s * s * c * (t * t + 3.0 * a * t + 3.0 * b * t + 12.0 * a * b - 4.0 * a * a - 4.0 * b * b) * one_30th;
  }
  return 0.0;
}

inline double cross_scale(double d, double w_sum) { return 9.0 / (16.0 * w_sum * w_sum * d); }

inline double self_term(double r, double a, double w_sum) {
  if (r > 2.0 * a) return 0.0;
  const double e = 2.0 * a - r;
  return 3.0 / (16.0 * w_sum * w_sum) * r * r * e * e * (4.0 * a + r);
}

double weight_sum(const SphereView& m) {
  double w = 0.0;
  for (Real a : m.r) w += double(a) * a * a;
  return w;
}

inline double centre_of(int k, double delta) { return (k + 0.5) * delta; }

}  // namespace

std::vector<double> prsph_direct(const SphereView& m, double rmax, int ns) {
  const int n = m.size();
  std::vector<double> p(std::max(ns, 0), 0.0);
  const double delta = rmax / ns;
  const double w_sum = weight_sum(m);
  for (int k = 0; k < ns; ++k) {
    const double r = centre_of(k, delta);
    for (int i = 0; i < n; ++i) p[k] += self_term(r, m.r[i], w_sum);
    for (int i = 1; i < n; ++i) {
      for (int j = 0; j < i; ++j) {
        const double d = distance(m, i, j);
        // Coincident centres have no defined cross term; the pair is left out.
        if (d <= 0.0) continue;
        const double a = std::min(m.r[i], m.r[j]), b = std::max(m.r[i], m.r[j]);
        p[k] += 2.0 * cross_term(r, d, a, b, cross_scale(d, w_sum));
      }
    }
  }
  return p;
}

std::vector<double> distance_distribution(const SphereView& m, double rmax, int ns, int threads) {
  const int n = m.size();
  std::vector<double> p(std::max(ns, 0), 0.0);
  if (ns <= 0) return p;
  const double delta = rmax / ns;
  const double w_sum = weight_sum(m);
  // The intervals whose centre can lie strictly inside (lo, hi), with one more
  // on each side for safety: the terms themselves test the exact bounds.
  // Truncation of the clamped values stands in for floor and ceil.
  // Written so that a NaN bound (a model with a non-finite coordinate) gives
  // no interval rather than a conversion of NaN.
  const double inv_delta = 1.0 / delta;
  auto first_last = [&](double lo, double hi, int& first, int& last) {
    const double f = lo * inv_delta - 1.5;
    const double l = hi * inv_delta + 0.5;
    if (std::isnan(f) || std::isnan(l)) {
      first = 0;
      last = -1;
      return;
    }
    first = f <= 0.0 ? 0 : (f >= ns ? ns : static_cast<int>(f));
    last = l >= ns - 1 ? ns - 1 : (l < 0.0 ? -1 : static_cast<int>(l) + 1);
  };
  if (!(delta > 0.0)) {  // rmax 0: every centre is 0, where every term vanishes
    return p;
  }
  for (int i = 0; i < n; ++i) {
    const double a = m.r[i];
    int first = 0, last = -1;
    first_last(0.0, 2.0 * a, first, last);
    for (int k = first; k <= last; ++k) p[k] += self_term(centre_of(k, delta), a, w_sum);
  }
  // The pairs in blocks of rows, each block with its own sums, added in order.
  const int blocks = std::max(1, std::min(64, n / 32));
  const std::vector<int> rows = triangle_blocks(n, blocks);
  std::vector<std::vector<double>> part(blocks, std::vector<double>(ns, 0.0));
  for_each_block(blocks, threads, [&](int block) {
    std::vector<double>& pb = part[block];
    for (int i = std::max(rows[block], 1); i < rows[block + 1]; ++i) {
      for (int j = 0; j < i; ++j) {
        const double d = distance(m, i, j);
        if (d <= 0.0) continue;  // as in the direct version
        const double a = std::min(m.r[i], m.r[j]), b = std::max(m.r[i], m.r[j]);
        int first = 0, last = -1;
        first_last(d - a - b, d + a + b, first, last);
        const double scale = cross_scale(d, w_sum);
        for (int k = first; k <= last; ++k) pb[k] += 2.0 * cross_term(centre_of(k, delta), d, a, b, scale);
      }
    }
  });
  for (const std::vector<double>& pb : part) {
    for (int k = 0; k < ns; ++k) p[k] += pb[k];
  }
  return p;
}

namespace {

// A free-format line: a blank, then the text and each count in 12 columns.
[[noreturn]] void stop(std::string_view layout, std::initializer_list<records::Value> values) {
  throw RunStop(records::Console, layout, values);
}

}  // namespace

ScatteringTables scattering_tables(int itype, const SphereView& m, Real unit_cm, int nh,
                                   std::span<const Real> h, int ns, Real rmax) {
  if (itype != 1 && itype != 2) {
    stop("(' ***ERROR IN DISCAT: ITYPE=',I12,' NOT VALID')", {itype});
  }
  if (nh > discat_nhmax) {
    stop("(' ***ERROR NH=',I12,'  GREATER THAN NHMAX=',I12)", {nh, discat_nhmax});
  }
  if (ns > discat_nsmax) {
    stop("(' ***ERROR NS=',I12,'  GREATER THAN NSMAX=',I12)", {ns, discat_nsmax});
  }
  const int n = m.size();
  const std::span<const Real> hs = h.first(std::max(nh, 0));
  const double l = unit_cm;
  ScatteringTables t;
  t.mode = itype;
  t.h.assign(hs.begin(), hs.end());
  t.ns = ns;

  if (itype == 1) {
    if (nh > 0) {
      t.p_h = scattering_sums(m, unit_cm, hs, true);
      const double w_sum = weight_sum(m);
      for (double& v : t.p_h) v /= w_sum * w_sum;
      // With h_1 = 0 the first value is P(0): normalise to it exactly. A
      // single h value has no second one to compare with.
      if (nh >= 2 && hs[0] / hs[1] < 0.01f) {
        for (int k = 1; k < nh; ++k) t.p_h[k] /= t.p_h[0];
        t.p_h[0] = 1.0;
      }
    }
    if (ns > 0) {
      const std::vector<double> p = distance_distribution(m, rmax, ns);
      t.p_r.resize(ns);
      for (int k = 0; k < ns; ++k) t.p_r[k] = static_cast<Real>(p[k] / l);
      t.delta_cm = double(rmax) / ns * l;
    }
    return t;
  }

  // Points: the Debye sum and a histogram of centre distances, in one pass
  // over the pairs. Coincident points count as distance 0 (the limit of
  // sin x / x).
  const double n2 = double(n) * n;
  const PointSums sums = point_sums(m, unit_cm, hs, std::max(ns, 0), double(rmax));
  if (ns > 0) {
    const double delta_cm = double(rmax) / ns * l;
    t.p_r.resize(ns);
    for (int k = 0; k < ns; ++k) t.p_r[k] = static_cast<Real>(sums.interval_counts[k] / (n2 * delta_cm));
    t.delta_cm = delta_cm;
  }
  if (nh > 0) {
    t.p_h = sums.p_h;
    for (double& v : t.p_h) v /= n2;
    t.p_h[0] = 1.0;  // whatever h_1 is
  }
  return t;
}

}  // namespace mortavel
