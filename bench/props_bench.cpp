// Non-hydrodynamic properties at the sizes of real cases: the covolume
// simulation, P(h) of a sphere model (mode 1), p(r) and the longest distance.
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <vector>

#include "props/covolume.hpp"
#include "props/scattering.hpp"
#include "props/geometry.hpp"

namespace {

using mortavel::Real;

// n minibeads of radius 1 on a close-packed-like cubic lattice inside a
// ball, the kind of filling model these properties see.
struct Model {
  std::vector<Real> x, y, z, r;
  mortavel::SphereView view() const { return {x, y, z, r}; }
};

Model ball(int n) {
  Model m;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> jitter(-0.05, 0.05);
  double rb = 1.0;
  for (;; rb *= 1.02) {
    m = Model{};
    const int k = int(rb / 2.0) + 1;
    for (int i = -k; i <= k; ++i)
      for (int j = -k; j <= k; ++j)
        for (int l = -k; l <= k; ++l) {
          const double px = 2.0 * i, py = 2.0 * j, pz = 2.0 * l;
          if (px * px + py * py + pz * pz > rb * rb || int(m.r.size()) == n) continue;
          m.x.push_back(Real(px + jitter(gen)));
          m.y.push_back(Real(py + jitter(gen)));
          m.z.push_back(Real(pz + jitter(gen)));
          m.r.push_back(1.0f);
        }
    if (int(m.r.size()) == n) return m;
  }
}

void BM_Covol(benchmark::State& state) {
  const Model m = ball(int(state.range(0)));
  const long trials = state.range(1);
  for (auto _ : state) {
    mortavel::RandomState rng;
    benchmark::DoNotOptimize(mortavel::covolume(m.view(), trials, mortavel::covol_seed, rng));
  }
}
BENCHMARK(BM_Covol)->Args({2000, 100000})->Unit(benchmark::kMillisecond);

void BM_CovolFullScan(benchmark::State& state) {
  const Model m = ball(int(state.range(0)));
  for (auto _ : state) {
    mortavel::RandomState rng;
    benchmark::DoNotOptimize(mortavel::covolume_direct(m.view(), state.range(1), mortavel::covol_seed, rng));
  }
}
BENCHMARK(BM_CovolFullScan)->Args({2000, 1000})->Unit(benchmark::kMillisecond);

// Mode 1 of DISCAT without the printing: P(h) on 101 h values and p(r) on 100
// intervals.
void BM_ScatteringSpheres(benchmark::State& state) {
  const Model m = ball(int(state.range(0)));
  const std::vector<Real> h = mortavel::h_grid(101, 2.0e8);
  const double rmax = mortavel::longest_distance(m.view());
  for (auto _ : state) {
    benchmark::DoNotOptimize(mortavel::scattering_sums(m.view(), 1e-8f, h, true));
    benchmark::DoNotOptimize(mortavel::distance_distribution(m.view(), rmax, 100));
  }
}
BENCHMARK(BM_ScatteringSpheres)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ScatteringSumsOnly(benchmark::State& state) {
  const Model m = ball(int(state.range(0)));
  const std::vector<Real> h = mortavel::h_grid(101, 2.0e8);
  for (auto _ : state) benchmark::DoNotOptimize(mortavel::scattering_sums(m.view(), 1e-8f, h, true));
}
BENCHMARK(BM_ScatteringSumsOnly)->Arg(5000)->Unit(benchmark::kMillisecond);

// DISCAT mode 2 on an atomic model: n atoms about 1.4 A apart in a ball
// (a 10,000-atom protein is about 60 A across), P(h) on 101 h up to 0.5 A^-1
// and p(r) on 100 intervals up to the longest distance, with the tables
// written, as a case of --imode 21 does it.
void BM_DiscatPoints(benchmark::State& state) {
  Model m = ball(int(state.range(0)));
  for (auto* c : {&m.x, &m.y, &m.z})
    for (Real& v : *c) v *= 0.7f;
  const std::vector<Real> h = mortavel::h_grid(101, 0.5e8);
  const Real rmax = static_cast<Real>(mortavel::longest_distance(m.view()));
  for (auto _ : state) {
    benchmark::DoNotOptimize(mortavel::scattering_tables(2, m.view(), 1e-8f, 101, h, 100, rmax));
  }
}
BENCHMARK(BM_DiscatPoints)->Arg(10000)->Unit(benchmark::kMillisecond);

// The exact point sums (angle-addition recurrence over every pair and h),
// which mode 2 used before the histogram, for comparison.
void BM_PointSumsExact(benchmark::State& state) {
  Model m = ball(int(state.range(0)));
  for (auto* c : {&m.x, &m.y, &m.z})
    for (Real& v : *c) v *= 0.7f;
  const std::vector<Real> h = mortavel::h_grid(101, 0.5e8);
  for (auto _ : state) benchmark::DoNotOptimize(mortavel::scattering_sums(m.view(), 1e-8f, h, false));
}
BENCHMARK(BM_PointSumsExact)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Prsph(benchmark::State& state) {
  const Model m = ball(int(state.range(0)));
  const double rmax = mortavel::longest_distance(m.view());
  for (auto _ : state) benchmark::DoNotOptimize(mortavel::distance_distribution(m.view(), rmax, 100));
}
BENCHMARK(BM_Prsph)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_LongestDistance(benchmark::State& state) {
  const Model m = ball(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(mortavel::longest_distance(m.view()));
}
BENCHMARK(BM_LongestDistance)->Arg(5000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LongestDistanceFullLoop(benchmark::State& state) {
  const Model m = ball(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(mortavel::longest_pair_extent_direct(m.view()));
}
BENCHMARK(BM_LongestDistanceFullLoop)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

// Results, 2026-12-13, 2 vCPU AMD EPYC 2.1 GHz, g++ 12 -O3, shared with other
// builds (load average about 7; CPU time):
//   BM_Covol/2000/100000               1.34 s  (full scan: 2.4 s per 1000 trials)
//   BM_ScatteringSpheres/5000          2.18 s  (P(h) on 101 h: 1.51 s, p(r) on 100 r: 0.70 s)
//   BM_LongestDistance/5000            0.28 ms (full double loop: 19 ms)
//   BM_LongestDistance/100000          44 ms
// DISCAT mode 2, 10,000 atoms, NH 101, NS 100 (load of another build):
//   BM_DiscatPoints/10000             216 ms  (histogram of pair distances)
//   BM_PointSumsExact/10000           4.93 s  (every pair at every h)
