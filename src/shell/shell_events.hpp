// What the shell step does besides its results: the series it chose, each
// trial shell of the automatic search, each shell built and measured, each
// shell solved. The step tells a ShellSink of each event as it happens, so
// that the console shows a shell as soon as it is done, and the lines come
// before the message of a stop that follows them. The shell report
// (ShellReport) turns the events into the program's lines.
#pragma once

#include <string_view>
#include <variant>

#include "core/numeric.hpp"
#include "model/hydro_result.hpp"
#include "model/properties.hpp"
#include "model/shell_series.hpp"
#include "solver/solver_notes.hpp"

namespace mortavel {

// Outcome of an automatic search of the sigma bounds; all four are -1 after
// a failed one.
struct SigmaBounds {
  Real sigmamax = -1.0f;        // angstrom
  int sigmamax_minibeads = -1;  // minibeads of its shell
  Real sigmamin = -1.0f;        // angstrom
  int sigmamin_minibeads = -1;
};

// A shell count n lies in the range (lo, hi] when lo < n <= hi.
struct CountRange {
  int lo = 0;
  int hi = 0;
};

// --- The sigma series ---

// NSIGMA > 1 radii were read.
struct SeriesRead {
  int nsigma = 0;
};
// NSIGMA -1: the bounds are searched for shells of these counts.
struct AutomaticSearchAsked {
  int inter_number = 0;
  CountRange first, last;
};
// A search of trial shells begins.
struct SearchStarted {};
// The search looks for a shell whose count lies in `range`.
struct RangeSought {
  CountRange range;
};
// A trial shell of radius `sigma` has `minibeads`, or -1 when it would
// exceed the largest shell.
struct TrialShell {
  Real sigma = 0.0f;
  int minibeads = 0;
};
// The search found no radius: after `trials` trial shells, either because
// the trials ran out before the counts lay on both sides of the range, or
// because no radius gives a shell that is neither empty nor too large.
struct SearchFailed {
  int trials = 0;
  bool is_out_of_trials = false;
};
// No radius gives a count inside `range`: the count jumps over it, or the
// largest radius allowed still has too many. The search takes `sigma`,
// whose `minibeads` are the nearest count reached.
struct RangeMissed {
  CountRange range;
  Real sigma = 0.0f;
  int minibeads = 0;
};
// Both radii were found.
struct SearchSucceeded {
  SigmaBounds found;
};
// The automatic bounds, and the length of the series built between them.
struct BoundsFound {
  SigmaBounds found;
  int nsigma = 0;
};
// The series lies between these radii.
struct SigmaRangeChosen {
  Real sigmamin = 0.0f;
  Real sigmamax = 0.0f;
};

// --- The shells ---

// The series of `nsigma` shells is about to be built.
struct SeriesStarted {
  int nsigma = 0;
};
// Shell `number` (from 1) of radius `sigma` is about to be built.
struct ShellBuildStarted {
  int number = 0;
  Real sigma = 0.0f;
};
// The rough shell of `sigma` would have more than `limit` minibeads.
struct RoughShellOverflow {
  Real sigma = 0.0f;
  int limit = 0;
};
// A filling model and the rough shell cut from it (-1: over the limit).
struct FillingAndShellCut {
  int filling = 0;
  int shell = 0;
};
// The extra beads of a subunit structure joined the surface minibeads.
struct ExtraBeadsAdded {
  int extra = 0;
  int surface = 0;
  int total = 0;
};
// A shell of the series is complete.
struct ShellBuilt {
  const Shell* shell = nullptr;
};
// The surface of the smallest shell was measured. Without a filling model
// (subunit structures) only Neff is: the filling fields, S and the ratios
// stand as they are.
struct SurfaceMeasured {
  std::string_view title;  // of the case
  Real aer = 0.0f;         // radius of the primary spheres, 0 without them
  const Shell* shell = nullptr;
  const FillingModel* filling = nullptr;
  bool has_filling = false;
  SurfaceAnalysis analysis;
};

// --- The shell loop ---

// The loop over `nsigma` shells begins.
struct ShellLoopStarted {
  int nsigma = 0;
};
// Shell `number` of `count` is about to be solved.
struct ShellSolveStarted {
  int number = 0;
  int count = 0;
  const Shell* shell = nullptr;
};
// The solver is called for a model of `nbeads` with these flags.
struct SolverCallStarted {
  int nbeads = 0;
  int ivolg = 0, ivolr = 0, ivolv = 0;
  int ind = 0;
};
// What the solver call did, also when it stopped.
struct SolverCallNotes {
  const SolverNotes* notes = nullptr;
};
// The lines that announce a step of a shell's method and carry no value.
enum class ShellStep {
  ApproximateCall,        // the double sums
  CorrectionFollows,      // a double-sum result corrected
  ExactCall,              // the direct method, for the first shell
  EstimatesCarried,       // the forces of the previous shell carried over
  IterativeCall,          // the iterative method from the estimates
  EstimatesKept,          // the forces kept for the next shell
};
// The direct method solves a shell of `minibeads`, in about `cpu_seconds`.
struct DirectSolveAnnounced {
  Real sigma = 0.0f;
  int minibeads = 0;
  int cpu_seconds = 0;
};
// The iterative method solves a shell of `minibeads`.
struct IterativeSolveAnnounced {
  Real sigma = 0.0f;
  int minibeads = 0;
};
// The results of a solver call in physical units; those of the direct
// method go to the log only.
struct CallResults {
  const HydroResult* result = nullptr;
  bool is_direct = false;
};
// The first shell's corrections of the double sums against the direct method.
struct CorrectionFactors {
  Real dt = 1.0f, dr = 1.0f, vi = 1.0f;
};
// The iterative method did not converge for a shell.
struct ShellNotConverged {
  Real sigma = 0.0f;
  int minibeads = 0;
};
// A shell is solved; `result` holds its values.
struct ShellSolved {
  const HydroResult* result = nullptr;
};
// Every shell is solved: the time of the last one, and the table.
struct ShellLoopFinished {
  double last_shell_seconds = 0.0;
  const ShellSeries* series = nullptr;
  const PropertyTable* table = nullptr;
};

using ShellEvent =
    std::variant<SeriesRead, AutomaticSearchAsked, SearchStarted, RangeSought, TrialShell,
                 SearchFailed, RangeMissed, SearchSucceeded, BoundsFound, SigmaRangeChosen,
                 SeriesStarted, ShellBuildStarted, RoughShellOverflow, FillingAndShellCut,
                 ExtraBeadsAdded, ShellBuilt, SurfaceMeasured, ShellLoopStarted, ShellSolveStarted,
                 SolverCallStarted, SolverCallNotes, ShellStep, DirectSolveAnnounced,
                 IterativeSolveAnnounced, CallResults, CorrectionFactors, ShellNotConverged,
                 ShellSolved, ShellLoopFinished>;

// Told of every event of the shell step, in order, as it happens. The
// pointers of an event live only for the call.
class ShellSink {
 public:
  virtual void on_event(const ShellEvent& event) = 0;

 protected:
  ~ShellSink() = default;
};

// A sink that keeps nothing: for callers that want the results only.
class QuietShellSink final : public ShellSink {
 public:
  void on_event(const ShellEvent&) override {}
};

}  // namespace mortavel
