// One solution (IND 1) of the Fibonacci shell of N beads (bench_models.hpp)
// by one path, in its own process, so that the peak memory is the path's:
//
//   solver_paths cholesky|packed|cg|double N [CLUSTER TOLERANCE [THREADS]]
//
// (the last three set the preconditioner blocks, the tolerance and the
// threads of cg; OPENBLAS_NUM_THREADS sets those of the factorisations).
// Prints one line: the path, N, the wall time of the solver call, the peak
// resident memory of the process, the block CG iterations (0 for the other
// paths) and Dt, Dr, tau1..tau5 and [eta] in physical units, which
// bench/solver_crossover.sh compares with the double-precision line.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_models.hpp"
#include "solver/block_cg.hpp"
#include "solver/direct_method.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

int main(int argc, char** argv) {
  using namespace mortavel;
  const std::string how = argc > 1 ? argv[1] : "";
  const int n = argc > 2 ? std::atoi(argv[2]) : 0;
  if ((how != "cholesky" && how != "packed" && how != "double" && how != "cg") || n < 1) {
    std::fprintf(stderr, "usage: solver_paths cholesky|packed|cg|double N\n");
    return 2;
  }
  BeadModel beads = bench::shell(n);
  PackedSupermatrix a(PackedSupermatrix::packed_size(3LL * n));
  SolverState state;
  state.mobility.raise_capacity(PackedSupermatrix::packed_size(3LL * n));
  HydroResult result;
  SolverFlags flags;
  flags.interaction = Interaction::Rpy;
  PhysicalConstants pc;  // water at 20 C, a particle of 100 kDa
  pc.mw = 100000.0f;
  pc.buoyancy = 0.27f;
  int iterations = 0;
  const auto start = std::chrono::steady_clock::now();
  SolverNotes notes;
  if (how == "double") {
    direct_method_in_double(flags, beads, result, notes);
    to_physical(pc, result);
  } else {
    flags.path = how == "packed" ? SolverPath::Packed
               : how == "cg"     ? SolverPath::BlockCg
                                 : SolverPath::Cholesky;
    flags.max_beads = n;
    if (argc > 4) {
      flags.cg.cluster = std::atoi(argv[3]);
      flags.cg.tolerance = std::atof(argv[4]);
    }
    if (argc > 5) flags.cg.threads = std::atoi(argv[5]);
    solve_hydrodynamics(flags, beads, pc, a, state, result, notes);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (how == "cg") iterations = state.cg_iterations;
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  const auto& p = result.phys;
  const double dr = (double{p.eigenvalues[0]} + p.eigenvalues[1] + p.eigenvalues[2]) / 3;
  std::printf("%s %d %.3f %.1f %d %.7e %.7e %.7e %.7e %.7e %.7e %.7e %.7e\n", how.c_str(), n,
              seconds, static_cast<double>(use.ru_maxrss) / 1024.0, iterations,
              static_cast<double>(p.dt), dr, static_cast<double>(p.tau[0]),
              static_cast<double>(p.tau[1]), static_cast<double>(p.tau[2]),
              static_cast<double>(p.tau[3]), static_cast<double>(p.tau[4]),
              static_cast<double>(p.intrinsic_viscosity));
  return 0;
}
