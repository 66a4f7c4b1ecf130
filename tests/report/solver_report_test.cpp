// The solver's notes as lines: each note on its own streams, the routes that
// add the console (internal mode) and the results file (a bead file), and
// the order of the notes kept.
#include "report/solver_report.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/captured_outputs.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// Each field gets a distinct value so that a value out of place shows in the expected lines: dt
// 0.5, dr 0.25, the harmonic mean 1/1.5 written as 0.6667E+00, then relaxation times 1 to 5. The
// viscosity 7 is in neither block line.
ReducedValues sample_values() {
  ReducedValues v;
  v.dt = 0.5f;
  v.dr = 0.25f;
  v.harmonic_mean_time = 1.0f / 1.5f;
  v.relaxation_times = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  v.intrinsic_viscosity = 7.0f;
  return v;
}

// Each row pairs one note and its routes with the exact text expected on each of the three
// streams; an empty string means that stream must receive nothing.
TEST(SolverReport, EachNoteGoesToItsStreamsByRoute) {
  const std::string block_log =
      "    After   3 blocks of   4 iterations :\n"
      "    0.5000E+00 0.2500E+00 0.6667E+00 0.1000E+01 0.2000E+01 0.3000E+01 0.4000E+01 0.5000E+01 \n";
  const std::string block_console =
      "     3     4  0.5000E+00  0.2500E+00  0.6667E+00  0.1000E+01  0.2000E+01  0.3000E+01  "
      "0.4000E+01  0.5000E+01  \n";  // the 2X of a tenth value stands, as in the log line
  // The convergence line reaches console and log under every route, but the four-line results
  // block appears only when the second route flag is set.
  const std::string converged = " Convergence after   3 blocks of   4 iterations with tolerance 1.0E-04\n";
  const std::string converged_res =
      "  Succesive GS iterations before check:  4\n"
      "                             Tolerance:  1.000E-04\n"
      "  Convergence after a number of blocks:  3\n\n";
  struct Row {
    const char* name;
    SolverNote note;
    SolverNoteRoutes routes;
    std::string console, log, res;
  };
  // The two matrix rows use empty and full routes and expect the same console-only text.
  const Row rows[] = {
      {"a singular friction matrix", MatrixTrouble::FrictionSingular, {}, " ********** F66 IS SINGULAR\n", "", ""},
      {"no real roots for Drr", MatrixTrouble::RotationNotDiagonalised, {true, true},
       " ERROR IN DIAGONALIZING DIR\n", "", ""},
      {"a block, public mode", IterationBlock{3, 4, sample_values()}, {false, false}, "", block_log, ""},
      {"a block, internal mode", IterationBlock{3, 4, sample_values()}, {true, false}, block_console,
       block_log, ""},
      {"convergence of a shell", IterationsConverged{3, 4, 1e-4f}, {false, false}, converged, converged, ""},
      {"convergence of a bead file", IterationsConverged{3, 4, 1e-4f}, {false, true}, converged, converged,
       converged_res},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A fresh capture per row keeps one row's output out of the next row's checks.
    Captured cap;
    write_solver_notes({r.note}, r.routes, cap.out);
    EXPECT_EQ(cap.console.str(), r.console);
    EXPECT_EQ(cap.log.str(), r.log);
    EXPECT_EQ(cap.res.str(), r.res);
  }
}

// Notes of two kinds in one call must reach the console in list order, with a blank line between
// the second and third note.
TEST(SolverReport, NotesAreWrittenInTheirOrder) {
  Captured cap;
  write_solver_notes({IterationsExhausted{2, 4}, MatrixTrouble::CentreOfDiffusionSingular,
                      MatrixTrouble::ViscosityCentreSingular},
                     {}, cap.out);
  EXPECT_EQ(cap.console.str(),
            " *** WARNING: Maximum number:   2 of blocks of   4 iterations has been reached\n"
            " ********** QQ IS SINGULAR. 2ND CALL IN RESDIF\n"
            "\n ********** COEF IS SINGULAR. SPIN CALLED IN VISCOS\n");
}

}  // namespace
}  // namespace mortavel
