// Cost of one direct solution (VANTO, IND 1) of bead models on a spherical
// shell, and of its O(N^2) parts alone. Results at the bottom of this file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "solver/direct_method.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "solver/viscosity.hpp"

namespace {

using namespace mortavel;

// n touching beads evenly spread on a sphere of radius 50 (Fibonacci lattice).
BeadModel shell(int n) {
  BeadModel b;
  const double big_r = 50.0, golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
  const double sigma = big_r * std::sqrt(4.0 * std::numbers::pi / n) / 2.2;
  for (int i = 0; i < n; ++i) {
    const double y = 1.0 - 2.0 * (i + 0.5) / n;
    const double ring = std::sqrt(1.0 - y * y);
    b.add(static_cast<Real>(big_r * ring * std::cos(golden * i)), static_cast<Real>(big_r * y),
          static_cast<Real>(big_r * ring * std::sin(golden * i)), static_cast<Real>(sigma));
  }
  return b;
}

void BM_VantoDirect(benchmark::State& state) {
  BeadModel beads = shell(static_cast<int>(state.range(0)));
  PackedSupermatrix a;  // reused from call to call, as the shell loop does
  SolverState solver_state;
  HydroResult result;
  std::ostringstream console, log;
  records::Outputs out{&console, &log, nullptr};
  SolverFlags flags;
  flags.ind = 1;
  for (auto _ : state) {
    vanto(flags, beads, PhysicalConstants{}, a, solver_state, result, out);
    benchmark::DoNotOptimize(result.dt);
  }
  state.counters["info"] = solver_state.info1 + solver_state.info2;
}
BENCHMARK(BM_VantoDirect)->Arg(500)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_VantoDirect)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1);

// Assembly of the mobility supermatrix alone.
void BM_Supmat(benchmark::State& state) {
  BeadModel beads = shell(static_cast<int>(state.range(0)));
  PackedSupermatrix a;
  std::ostringstream sink;
  records::Outputs out{&sink, &sink, nullptr};
  for (auto _ : state) {
    supmat(a, 1, beads, out);
    benchmark::DoNotOptimize(a.packed());
  }
}
BENCHMARK(BM_Supmat)->Arg(2000)->Unit(benchmark::kMillisecond);

// The two passes over the friction supermatrix: FRIC66 and VISCOS.
void BM_Fric66AndViscos(benchmark::State& state) {
  BeadModel beads = shell(static_cast<int>(state.range(0)));
  PackedSupermatrix a;
  free_bead_friction(a, beads);
  // Any symmetric content will do for the timing; fill every block.
  a.fill_upper_blocks([](int i, int j, Mat3& t) {
    const Real v = 1.0f / static_cast<Real>(1 + i + j);
    t = {v, 0.1f * v, 0, 0.1f * v, v, 0, 0, 0, v};
  });
  HydroResult result;
  std::ostringstream sink;
  records::Outputs out{&sink, &sink, nullptr};
  cmvrg(0, 0, beads, result, out);
  for (auto _ : state) {
    fric66(0, a, beads, result, out);
    viscos(0, 0, a, beads, result, out);
    benchmark::DoNotOptimize(result.vis);
  }
}
BENCHMARK(BM_Fric66AndViscos)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

// Results, 2026-12-13, 2 x AMD EPYC 2.1 GHz (shared, load average 5-8),
// g++ 12.2 Release, OpenBLAS (Debian) with OPENBLAS_NUM_THREADS=1:
//   BM_VantoDirect/500       0.144 s per call
//   BM_VantoDirect/1000      1.25 s
//   BM_VantoDirect/2000     13.5 s   (packed Cholesky factorisation + inversion dominate)
//   BM_Supmat/2000          39 ms    (assembly of the 6000 x 6000 packed matrix)
//   BM_Fric66AndViscos/2000 98 ms    (the three O(N^2) passes over the friction matrix)
