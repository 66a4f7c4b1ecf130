// The double-sum approximation and the iterative method: one solver call.
#include <benchmark/benchmark.h>

#include <variant>

#include "bench_models.hpp"
#include "core/constants.hpp"
#include "core/settings.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

namespace mortavel {
namespace {

// IND 3 on a shell of n beads: the pair sums on every core.
void BM_DoubleSum(benchmark::State& state) {
  const BeadModel model = bench::shell(static_cast<int>(state.range(0)));
  PackedSupermatrix a;
  SolverState solver;
  SolverFlags flags;
  flags.interaction = Interaction::DoubleSumLarge;
  for (auto _ : state) {
    BeadModel beads = model;
    HydroResult result;
    SolverNotes notes;
    solve_hydrodynamics(flags, beads, {}, a, solver, result, notes);
    benchmark::DoNotOptimize(result.dt);
  }
}
BENCHMARK(BM_DoubleSum)->Arg(5000)->Arg(20000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

SolverFlags iterative_flags() {
  const Settings s;
  SolverFlags f;
  f.interaction = Interaction::Iterative;
  f.iter_tolerance = s.iter_tolerance;
  f.iter_per_block = s.iter_per_block;
  f.iter_max_blocks = s.iter_max_blocks;
  return f;
}

// IND 4 on a shell of 2000 beads with the default settings: from free-bead
// forces (estimates:0), or (estimates:1) from the forces of a shell of 1800
// beads of the same sphere carried over by nearest neighbours and scaled by
// the ratio of radii, as the shell loop does. Counter blocks: blocks run.
void BM_Iterative(benchmark::State& state) {
  const int n = 2000;
  const BeadModel model = bench::shell(n);
  PackedSupermatrix a;
  SolverState solver;
  const SolverFlags flags = iterative_flags();
  std::vector<Real> carried;
  if (state.range(0) == 1) {
    const BeadModel before = bench::shell(1800);
    BeadModel b = before;
    HydroResult r;
    SolverNotes notes;
    solve_hydrodynamics(flags, b, {}, a, solver, r, notes);
    const std::size_t column = 3 * static_cast<std::size_t>(constants::ndim);
    carried.assign(6 * column, 0.0f);
    for (int i = 0; i < n; ++i) {
      int near = 0;
      Real best = 1e30f;
      for (int j = 0; j < before.size(); ++j) {
        const Real dx = model.x[i] - before.x[j], dy = model.y[i] - before.y[j],
                   dz = model.z[i] - before.z[j];
        const Real d2 = dx * dx + dy * dy + dz * dz;
        if (d2 < best) { best = d2; near = j; }
      }
      for (std::size_t m = 0; m < 6; ++m)
        for (int c = 0; c < 3; ++c)
          carried[m * column + 3 * i + c] = model.r[0] / before.r[0] *
                                            solver.estimates[m * column + 3 * near + c];
    }
  }
  int blocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    solver.has_estimates = !carried.empty();
    if (!carried.empty()) solver.estimates = carried;
    BeadModel beads = model;
    HydroResult result;
    state.ResumeTiming();
    SolverNotes notes;
    solve_hydrodynamics(flags, beads, {}, a, solver, result, notes);
    blocks = 0;
    for (const SolverNote& note : notes)
      if (const auto* b = std::get_if<IterationBlock>(&note)) blocks = b->block;
    benchmark::DoNotOptimize(result.dt);
  }
  state.counters["blocks"] = blocks;
}
BENCHMARK(BM_Iterative)->ArgName("estimates")->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace mortavel
