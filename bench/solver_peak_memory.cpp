// One direct solution (IND 1) of a shell of N beads, for measuring the peak
// memory of each way of solving it under /usr/bin/time -v:
//
//   solver_peak_memory cholesky|packed|double N
//
// Prints DT so that the work cannot be left out.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_models.hpp"
#include "solver/direct_method.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

int main(int argc, char** argv) {
  using namespace mortavel;
  const std::string how = argc > 1 ? argv[1] : "";
  const int n = argc > 2 ? std::atoi(argv[2]) : 0;
  if ((how != "cholesky" && how != "packed" && how != "double") || n < 1) {
    std::fprintf(stderr, "usage: solver_peak_memory cholesky|packed|double N\n");
    return 2;
  }
  BeadModel beads = bench::shell(n);
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  SolverFlags flags;
  flags.interaction = Interaction::Rpy;
  if (how == "double") {
    SolverNotes notes;
    direct_method_in_double(flags, beads, result, notes);
  } else {
    flags.path = how == "packed" ? SolverPath::Packed : SolverPath::Cholesky;
    SolverNotes notes;
    solve_hydrodynamics(flags, beads, PhysicalConstants{}, a, state, result, notes);
  }
  std::printf("%s N=%d DT=%.7e\n", how.c_str(), n, static_cast<double>(result.dt));
  return 0;
}
