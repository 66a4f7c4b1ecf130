// Cost of one direct solution (VANTO, IND 1) of bead models on a spherical
// shell on each path (blocked Cholesky with solves, the default; the packed
// inversion) and of the double-precision evaluation that is the accuracy
// reference, with each path's relative error against it; and of the O(N^2)
// parts alone. Results in RESULTS.md beside this file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "bench_models.hpp"
#include "solver/cholesky_supermatrix.hpp"
#include "solver/direct_method.hpp"
#include "solver/friction_sums.hpp"
#include "solver/lapack.hpp"
#include "solver/mobility_products.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "solver/viscosity.hpp"

namespace {

using namespace mortavel;
using bench::shell;

// Water at 20 C and a particle of 100 kDa, so that every physical field is defined.
PhysicalConstants water() {
  PhysicalConstants pc;
  pc.mw = 100000.0f;
  pc.buoyancy = 0.27f;
  return pc;
}

// The double-precision results of the shell of n beads, computed once.
const HydroResult& reference(int n) {
  static std::map<int, HydroResult> done;  // a cache of the benchmark program, not of the solver
  auto it = done.find(n);
  if (it != done.end()) return it->second;
  BeadModel beads = shell(n);
  SolverFlags flags;
  flags.interaction = Interaction::Rpy;
  HydroResult r;
  SolverNotes notes;
  direct_method_in_double(flags, beads, r, notes);
  to_physical(water(), r);
  return done.emplace(n, r).first->second;
}

double rel_err(double got, double want) { return std::abs(got - want) / std::abs(want); }

// Relative errors of Dt, Dr, the largest of the five relaxation times and
// [eta] against the double-precision evaluation, as counters.
void accuracy_counters(benchmark::State& state, const HydroResult& got, int n) {
  const HydroResult& want = reference(n);
  auto mean3 = [](const std::array<Real, 3>& e) { return (double{e[0]} + e[1] + e[2]) / 3; };
  double tau = 0;
  for (int k = 0; k < 5; ++k) tau = std::max(tau, rel_err(got.phys.tau[k], want.phys.tau[k]));
  state.counters["err_Dt"] = rel_err(got.phys.dt, want.phys.dt);
  state.counters["err_Dr"] = rel_err(mean3(got.phys.eigenvalues), mean3(want.phys.eigenvalues));
  state.counters["err_tau"] = tau;
  state.counters["err_eta"] = rel_err(got.phys.intrinsic_viscosity, want.phys.intrinsic_viscosity);
}

// range(0): beads; range(1): 0 the default Cholesky path, 1 the packed path.
void BM_VantoDirect(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BeadModel beads = shell(n);
  PackedSupermatrix a;
  SolverState solver_state;
  HydroResult result;
  SolverFlags flags;
  flags.interaction = Interaction::Rpy;
  flags.path = state.range(1) == 1 ? SolverPath::Packed : SolverPath::Cholesky;
  // The shell loop keeps the storage from shell to shell: take and touch it
  // before timing, so that page faults of a first allocation are not counted.
  if (flags.path == SolverPath::Packed) {
    a.shape(n);
    a.set_zero();
  } else {
    solver_state.mobility.shape(n);
  }
  for (auto _ : state) {
    SolverNotes notes;
    solve_hydrodynamics(flags, beads, water(), a, solver_state, result, notes);
    benchmark::DoNotOptimize(result.dt);
  }
  state.counters["info"] = solver_state.info1 + solver_state.info2;
  accuracy_counters(state, result, n);
}
BENCHMARK(BM_VantoDirect)
    ->ArgNames({"beads", "packed"})
    ->ArgsProduct({{500, 1000, 2000}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The double-precision evaluation: DPOTRF in full storage and double solves.
void BM_VantoInDouble(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BeadModel beads = shell(n);
  HydroResult result;
  SolverFlags flags;
  flags.interaction = Interaction::Rpy;
  for (auto _ : state) {
    SolverNotes notes;
    direct_method_in_double(flags, beads, result, notes);
    to_physical(water(), result);
    benchmark::DoNotOptimize(result.dt);
  }
}
BENCHMARK(BM_VantoInDouble)
    ->ArgName("beads")
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The Cholesky factorisation of the mobility supermatrix alone, in the two
// storages that the default path could use: range(1) 0 rectangular full
// packed (SPFTRF, n(n+1)/2 reals), 1 full (SPOTRF, n^2 reals).
void BM_FactorMobility(benchmark::State& state) {
  BeadModel beads = shell(static_cast<int>(state.range(0)));
  CholeskySupermatrix b;
  assemble_mobility(b, 1, beads);
  const int n = b.order();
  const bool full = state.range(1) == 1;
  std::vector<Real> dense;
  if (full) {
    dense.assign(static_cast<std::size_t>(n) * n, 0.0f);
    for (int q = 0; q < n; ++q)
      for (int p = 0; p <= q; ++p) dense[p + static_cast<std::size_t>(n) * q] = b.element(p, q);
  }
  const CholeskySupermatrix kept = b;
  const std::vector<Real> kept_dense = dense;
  int info = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b = kept;
    dense = kept_dense;
    state.ResumeTiming();
    info = full ? lapack::spotrf_upper(n, dense.data(), n) : b.factor();
  }
  state.counters["info"] = info;
  state.counters["MB"] = (full ? 4.0 * n * n : 2.0 * n * (n + 1.0)) / 1e6;
}
BENCHMARK(BM_FactorMobility)
    ->ArgNames({"beads", "full"})
    ->ArgsProduct({{2000}, {0, 1}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Assembly of the mobility supermatrix alone.
void BM_Supmat(benchmark::State& state) {
  BeadModel beads = shell(static_cast<int>(state.range(0)));
  PackedSupermatrix a;
  for (auto _ : state) {
    assemble_mobility(a, 1, beads);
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
  centre_volume_rg(0, beads, result);
  for (auto _ : state) {
    SolverNotes notes;
    friction_6x6(0, a, beads, result, notes);
    intrinsic_viscosity_of(0, a, beads, result, notes);
    benchmark::DoNotOptimize(result.intrinsic_viscosity);
  }
}
BENCHMARK(BM_Fric66AndViscos)->Arg(2000)->Unit(benchmark::kMillisecond);

// One matrix-free product of the mobility supermatrix with the twelve
// columns of the friction sums, on one thread (range(1) 1) or on every core
// (0); counter pairs_per_s counts ordered bead pairs.
void BM_MobilityProducts(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BeadModel beads = shell(n);
  const MobilityProducts products(beads, 1, state.range(1) == 1 ? 1 : 0);
  const std::vector<Accum> x = probe_vectors<Accum>(beads, {50.0, 50.0, 50.0});
  std::vector<Accum> y(x.size());
  for (auto _ : state) {
    products.apply(x.data(), y.data(), probe_count);
    benchmark::DoNotOptimize(y.data());
  }
  state.counters["pairs_per_s"] = benchmark::Counter(
      static_cast<double>(n) * n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MobilityProducts)
    ->ArgNames({"beads", "one_thread"})
    ->ArgsProduct({{2000, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
