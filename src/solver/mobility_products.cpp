// The matrix-free products of the mobility supermatrix: rows split between
// threads, sixteen pairs at a time in single precision, with one kernel
// compiled for each vector instruction set and the best the processor has
// chosen at run time.
#include "solver/mobility_products.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>  // for memcpy
#include <thread>

#include "solver/pair_tensor.hpp"

namespace mortavel {

namespace {

constexpr int lanes = 16;
// Pairs summed in single precision before their sum joins the double one.
constexpr int block = 512;
// Columns taken together through one block of pair tensors.
constexpr int group = 4;

typedef float Lanes __attribute__((vector_size(lanes * sizeof(float))));

[[gnu::always_inline]] inline Lanes load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

struct BeadPair {
  int i = -1, j = -1;
};

// What one thread needs to form rows [begin, end) of the product.
struct RowWork {
  const float* x;
  const float* y;
  const float* z;
  const float* r;
  int n;
  int padded;
  int ind;
  const float* f;  // column c: x components at f + 3c * padded, then y, then z
  int groups;      // column groups of `group`
  const Accum* in;  // the columns in double, for the self terms
  Accum* out;
  int cols;
};

// Rows [begin, end) of the product; returns the first coincident pair met,
// or {-1, -1}.
[[gnu::always_inline]] inline BeadPair product_rows(const RowWork& w, int begin, int end) {
  alignas(64) float dx[block], dy[block], dz[block], c_iso[block], c_dd[block];
  const std::size_t order = 3 * static_cast<std::size_t>(w.n);
  const std::size_t stride = static_cast<std::size_t>(w.padded);
  const float ind = static_cast<float>(w.ind);
  for (int i = begin; i < end; ++i) {
    const float xi = w.x[i], yi = w.y[i], zi = w.z[i], ai = w.r[i];
    Accum sum[3 * MobilityProducts::max_columns] = {};
    for (int jb = 0; jb < w.padded; jb += block) {
      const int len = std::min(block, w.padded - jb);
      // Pairs at zero distance (the bead itself, or coincident beads), and
      // (RPY) pairs that may overlap: a margin below the 1.01 of the overlap
      // test leaves the decision to the double-precision formula.
      int zeros = 0, overlaps = 0;
      for (int j = 0; j < len; ++j) {
        const float ex = w.x[jb + j] - xi, ey = w.y[jb + j] - yi, ez = w.z[jb + j] - zi;
        const float r2 = ex * ex + ey * ey + ez * ez;
        const float dist = std::sqrt(r2);
        const float inv = 1.0f / dist;  // the one division of the pair
        const float inv2 = inv * inv;
        const float aj = w.r[jb + j];
        const float sigma = ind * (ai * ai + aj * aj) * inv2;
        dx[j] = ex;
        dy[j] = ey;
        dz[j] = ez;
        c_iso[j] = 0.75f * (1.0f + sigma * (1.0f / 3.0f)) * inv;
        c_dd[j] = 0.75f * (1.0f - sigma) * (inv * inv2);
        // Without branches, so that the loop stays vectorised.
        zeros += static_cast<int>(r2 == 0.0f);
        overlaps |= static_cast<int>(r2 > 0.0f) & static_cast<int>(ai + aj > 1.0099f * dist);
      }
      if (w.ind != 1) overlaps = 0;  // the overlap formula is RPY's alone
      const bool has_self = i >= jb && i < jb + len;
      if (has_self) c_iso[i - jb] = c_dd[i - jb] = 0.0f;  // the self term is added below
      if (zeros > static_cast<int>(has_self) || overlaps != 0) {
        for (int j = 0; j < len; ++j) {
          const int bead = jb + j;
          if (bead >= w.n) break;
          if (bead == i) continue;
          const float r2 = dx[j] * dx[j] + dy[j] * dy[j] + dz[j] * dz[j];
          const float aj = w.r[bead];
          if (r2 == 0.0f) {
            return {std::min(i, bead), std::max(i, bead)};
          } else if (w.ind == 1 && ai + aj > 1.0099f * std::sqrt(r2)) {
            const Accum ex = Accum{w.x[bead]} - xi, ey = Accum{w.y[bead]} - yi,
                        ez = Accum{w.z[bead]} - zi;
            const PairCoefficients c = pair_coefficients(1, ex * ex + ey * ey + ez * ez, ai, aj);
            c_iso[j] = static_cast<float>(c.iso);
            c_dd[j] = static_cast<float>(c.dd);
          }
        }
      }
      for (int g = 0; g < w.groups; ++g) {
        Lanes ax[group] = {}, ay[group] = {}, az[group] = {};
        for (int j = 0; j < len; j += lanes) {
          const Lanes vx = load(dx + j), vy = load(dy + j), vz = load(dz + j);
          const Lanes iso = load(c_iso + j), dd = load(c_dd + j);
          for (int c = 0; c < group; ++c) {
            const float* fc = w.f + 3 * static_cast<std::size_t>(g * group + c) * stride + jb + j;
            const Lanes fx = load(fc), fy = load(fc + stride), fz = load(fc + 2 * stride);
            const Lanes s = dd * (vx * fx + vy * fy + vz * fz);
            ax[c] += iso * fx + s * vx;
            ay[c] += iso * fy + s * vy;
            az[c] += iso * fz + s * vz;
          }
        }
        for (int c = 0; c < group && g * group + c < w.cols; ++c) {
          Accum* s = sum + 3 * (g * group + c);
          for (int l = 0; l < lanes; ++l) {
            s[0] += ax[c][l];
            s[1] += ay[c][l];
            s[2] += az[c][l];
          }
        }
      }
    }
    // The self term, with the single-precision 1/a of the stored supermatrix.
    const Accum self = static_cast<float>(1.0 / Accum{ai});
    for (int c = 0; c < w.cols; ++c)
      for (int k = 0; k < 3; ++k) {
        const std::size_t row = c * order + 3 * static_cast<std::size_t>(i) + k;
        w.out[row] = sum[3 * c + k] + self * w.in[row];
      }
  }
  return {};
}

BeadPair rows_generic(const RowWork& w, int begin, int end) {
  return product_rows(w, begin, end);
}

#if defined(__x86_64__)
[[gnu::target("avx2,fma")]] BeadPair rows_avx2(const RowWork& w, int begin, int end) {
  return product_rows(w, begin, end);
}
[[gnu::target("avx512f,avx512dq,avx512vl,avx2,fma")]] BeadPair rows_avx512(
    const RowWork& w, int begin, int end) {
  return product_rows(w, begin, end);
}
#endif

using RowKernel = BeadPair (*)(const RowWork&, int, int);

RowKernel best_kernel() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
      __builtin_cpu_supports("avx512vl"))
    return rows_avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return rows_avx2;
#endif
  return rows_generic;
}

}  // namespace

MobilityProducts::MobilityProducts(const BeadModel& beads, int ind, int threads)
    : n_(beads.size()), padded_((beads.size() + lanes - 1) / lanes * lanes), ind_(ind) {
  threads_ = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::size_t p = static_cast<std::size_t>(padded_);
  x_.assign(p, 0.0f);
  y_.assign(p, 0.0f);
  z_.assign(p, 0.0f);
  r_.assign(p, 0.0f);
  std::copy(beads.x.begin(), beads.x.end(), x_.begin());
  std::copy(beads.y.begin(), beads.y.end(), y_.begin());
  std::copy(beads.z.begin(), beads.z.end(), z_.begin());
  std::copy(beads.r.begin(), beads.r.end(), r_.begin());
  // Padding beads far away, each at its own place: their columns are zero,
  // and their tensors stay finite and far from the overlap test.
  for (int j = n_; j < padded_; ++j) x_[static_cast<std::size_t>(j)] = 1.0e6f * static_cast<float>(1 + j - n_);
}

void MobilityProducts::apply(const Accum* x, Accum* y, int cols) const {
  if (cols > max_columns) throw std::invalid_argument("MobilityProducts: more than 12 columns");
  if (n_ == 0 || cols <= 0) return;
  const int groups = (cols + group - 1) / group;
  const std::size_t stride = static_cast<std::size_t>(padded_);
  const std::size_t order = 3 * static_cast<std::size_t>(n_);
  std::vector<float> f(3 * stride * static_cast<std::size_t>(groups * group), 0.0f);
  for (int c = 0; c < cols; ++c)
    for (int i = 0; i < n_; ++i)
      for (int k = 0; k < 3; ++k)
        f[(3 * static_cast<std::size_t>(c) + k) * stride + i] =
            static_cast<float>(x[c * order + 3 * static_cast<std::size_t>(i) + k]);
  const RowWork work{x_.data(), y_.data(), z_.data(), r_.data(), n_,     padded_,
                     ind_,      f.data(),  groups,    x,          y,     cols};
  const RowKernel kernel = best_kernel();
  // Rows in equal slices: every row costs the same.
  const int parts = std::clamp(n_ / 64, 1, threads_);
  std::vector<BeadPair> found(static_cast<std::size_t>(parts));
  {
    std::vector<std::jthread> pool;
    for (int t = 1; t < parts; ++t) {
      pool.emplace_back([&, t] {
        found[static_cast<std::size_t>(t)] =
            kernel(work, static_cast<int>(static_cast<long long>(n_) * t / parts),
                   static_cast<int>(static_cast<long long>(n_) * (t + 1) / parts));
      });
    }
    found[0] = kernel(work, 0, n_ / parts);
  }
  for (const BeadPair& c : found)
    if (c.i >= 0) throw CoincidentBeads(c.i, c.j);
}

}  // namespace mortavel
