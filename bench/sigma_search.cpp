// The automatic sigma search on real structures, against the shell series
// that follows it:
//
//   sigma_search FILE.pdb...
//
// Each file is read as atoms of radius 2.9 A; a file of several models
// (MODEL ... ENDMDL) is split into one particle per model. For each particle
// it prints the trials of the two range searches, the counts found (a '*'
// marks a nearest count taken over a jumped range), the wall time of the
// search, and that of the seven shells built between the bounds and solved
// by the direct method (IND 1), as a case with NSIGMA -1 would.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/filling_model.hpp"
#include "shell/shell_models.hpp"
#include "shell/sigma_bounds.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "structure/pdb_reader.hpp"

namespace {

using namespace mortavel;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// The trials of each range, and the ranges missed.
struct Trials final : ShellSink {
  int ranges = 0;
  int trials[2] = {0, 0};
  bool missed[2] = {false, false};
  void on_event(const ShellEvent& e) override {
    if (std::holds_alternative<RangeSought>(e)) ++ranges;
    if (std::holds_alternative<TrialShell>(e) && ranges > 0) ++trials[ranges - 1];
    if (std::holds_alternative<RangeMissed>(e) && ranges > 0) missed[ranges - 1] = true;
  }
};

// The models of a PDB text: each MODEL block, or the whole text.
std::vector<std::string> models_of(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t at = 0; (at = text.find("MODEL ", at)) != std::string::npos;) {
    const std::size_t end = text.find("ENDMDL", at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end;
  }
  if (out.empty()) out.push_back(text);
  return out;
}

void run(const std::string& name, const std::string& text) {
  std::istringstream pdb(text);
  StructureNotes notes;
  const PrimaryModel m = read_pdb_spheres(pdb, name, 2.9f, notes);
  const PrimaryIndex index(m);

  Trials sink;
  auto t0 = Clock::now();
  const SigmaBounds f = search_shell_counts({400, 500}, {1800, 2000}, 2000, index, sink);
  const double search = seconds_since(t0);
  if (f.sigmamax_minibeads == -1) {
    std::printf("%-26s %6d %3d %3d   failed %9.3f\n", name.c_str(), m.size(), sink.trials[0],
                sink.trials[1], search);
    return;
  }

  t0 = Clock::now();
  FillingModel fill;
  BeadModel beads;
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  SolverFlags flags;
  flags.interaction = Interaction::Rpy;
  double build = 0.0;
  for (Real sigma : sigma_series(automatic_nsigma, f.sigmamin, f.sigmamax)) {
    const auto tb = Clock::now();
    cut_rough_shell(sigma, 2000, index, fill, beads);
    build += seconds_since(tb);
    SolverNotes solver_notes;
    solve_hydrodynamics(flags, beads, PhysicalConstants{}, a, state, result, solver_notes);
  }
  const double series = seconds_since(t0);
  std::printf("%-26s %6d %3d %3d %5d%s %5d%s %9.3f %9.3f %9.3f\n", name.c_str(), m.size(),
              sink.trials[0], sink.trials[1], f.sigmamax_minibeads, sink.missed[0] ? "*" : " ",
              f.sigmamin_minibeads, sink.missed[1] ? "*" : " ", search, build, series);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sigma_search FILE.pdb...\n");
    return 2;
  }
  std::printf("%-26s %6s %3s %3s %6s %6s %9s %9s %9s\n", "particle", "atoms", "tA", "tB", "N1",
              "N2", "search s", "build s", "series s");
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i]);
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<std::string> models = models_of(text.str());
    std::string base = argv[i];
    base = base.substr(base.find_last_of('/') + 1);
    for (std::size_t k = 0; k < models.size(); ++k) {
      run(models.size() > 1 ? base + " model " + std::to_string(k + 1) : base, models[k]);
    }
  }
  return 0;
}
