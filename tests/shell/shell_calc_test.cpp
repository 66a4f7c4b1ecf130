// The shell loop: time estimate, property table against direct solver calls.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "shell_fixtures.hpp"
#include "records/run_stop.hpp"
#include "solver/supermatrix.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// The estimate is a whole number of seconds and grows much faster than the bead count: doubling
// 1000 beads to 2000 multiplies it by about eight, and a single bead gives 0.
TEST(ShellCalc, CpuTimeEstimate) {
  struct Row {
    int n, seconds;
  };
  // SCOPED_TRACE tags any failure with the bead count of its row, because the loop runs all four
  // checks in one test.
  for (const Row r : {Row{2000, 242}, Row{1000, 30}, Row{500, 3}, Row{1, 0}}) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(cpu_estimate(r.n), r.seconds);
  }
}

// Three shells of a voxel sphere; the case's conditions are T 293 K,
// ETA 0.01 P, M 50000, v-bar 0.73 and density 1.
struct Case {
  // Members are initialised in declaration order, so settings and o must stay above lines, whose
  // initialiser is built from them.
  Settings settings;
  SolutionConditions cond;
  ShellSeries series;
  Captured o;
  // The null third argument is the shell-coordinates stream, so no coordinates are written.
  ShellReport lines{settings, o.out, nullptr};
  PackedSupermatrix a;
  SolverState state;
  // The shell-size lines give NSIGMA 3, SIGMAMIN 2.2 and SIGMAMAX 3.0, so the series is 3.0, 2.6
  // and 2.2 on a voxel sphere of radius 7 with voxel edge 1.
  Case() {
    const CaseInput input = testing::voxel_case("3\n2.2\n3.0\n");
    cond = solution_conditions(input);
    series = build_shells(settings, input, testing::voxel_sphere(7.0, 1.0), lines);
  }
  // The workspace a and the state are kept as members so the test can reuse them for its
  // independent solver calls.
  ShellSolution solve() {
    return solve_shells(settings, cond, series, table_rows(false), a, state, lines);
  }
};

TEST(ShellCalc, TableHoldsEachShellsSolverResults) {
  Case k;
  const ShellSolution solution = k.solve();
  const PropertyTable& table = solution.table;
  const HydroResult& result = solution.last;
  PackedSupermatrix& a = k.a;
  SolverState& state = k.state;

  const char* names[] = {" TRASLATIONAL DIFFUSION COEFFI", " ROTATIONAL DIFFUSION COEFFICI",
                         " RADIUS OF GYRATION           ", " VOLUME (FILLING MODEL)       ",
                         " RELAXATION TIME (1)          ", " RELAXATION TIME (2)          ",
                         " RELAXATION TIME (3)          ", " RELAXATION TIME (4)          ",
                         " RELAXATION TIME (5)          ", " INTRINSIC VISCOSITY          ",
                         " SEDIMENTATION COEFFICIENT    "};
  ASSERT_EQ(table.rows.size(), 11u);
  ASSERT_EQ(table.values.size(), 11u);
  // Each row name is padded to exactly 30 characters, and each row has one value per shell.
  for (int p = 0; p < 11; ++p) {
    EXPECT_EQ(table_name(table.rows[p]), names[p]);
    EXPECT_EQ(table_name(table.rows[p]).size(), 30u);
    ASSERT_EQ(table.values[p].size(), 3u);
  }

  // Each column against an independent solver call on the same shell.
  PhysicalConstants pc;
  // These mirror the case's conditions: unit_cm 1e-8 takes angstrom to cm, and buoyancy is 1 -
  // v-bar × density = 1 - 0.73 × 1.
  pc.t = 293.0f;
  pc.eta = 0.01f;
  pc.unit_cm = 1e-8f;
  pc.mw = 50000.0f;
  pc.buoyancy = 1.0f - 0.73f;
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    const Shell& shell = k.series.shells[s];
    BeadModel b;
    for (int i = 0; i < shell.size(); ++i) b.add(shell.x[i], shell.y[i], shell.z[i], shell.sigma);
    HydroResult r;
    Captured o;
    solve_hydrodynamics(SolverFlags{}, b, pc, a, state, r, testing::NotesInto{o});
    const auto& p = r.phys;
    // Dr is the mean of the three rotational eigenvalues, Rg goes from angstrom to cm (×1e-8) and
    // the volume from A^3 to cm^3 (×1e-24).
    const Real want[] = {p.dt,
                         (p.eigenvalues[0] + p.eigenvalues[1] + p.eigenvalues[2]) / 3.0f,
                         shell.rg * 1e-8f,
                         shell.volume * 1e-24f,
                         p.tau[0], p.tau[1], p.tau[2], p.tau[3], p.tau[4],
                         p.intrinsic_viscosity,
                         p.s};
    for (int row = 0; row < 11; ++row) {
      // The tolerance is relative: 1e-5 of each expected value.
      EXPECT_NEAR(table.values[row][s], want[row], 1e-5f * std::fabs(want[row])) << row;
    }
  }
  // The results of the smallest shell's call stay in the record.
  EXPECT_EQ(result.phys.dt, table.values[0][2]);
  EXPECT_EQ(result.phys.tau[4], table.values[8][2]);

  const std::string log = k.o.log.str();
  EXPECT_NE(log.find(" NSIGM=           3\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" First and last beads; coord. and radius\n    1"), std::string::npos);
  // These shells are small enough that the printed estimate is 0 seconds.
  EXPECT_NE(log.find(" Approximate CPU time (PC Pentium 3.0GHz):    0 seconds\n"),
            std::string::npos);
  EXPECT_NE(log.find(" NBEADS IVOLG IVOLR IVOLV   IND :\n"), std::string::npos);
  EXPECT_NE(log.find("    Results in physical units: DT,DR,TIM1,TIM2,TIM3,TIM4,TIM5 VIS SED\n"),
            std::string::npos);
  // Print flag 0 whatever the settings say: the solver prints nothing of its own.
  EXPECT_EQ(k.o.console.str().find("SUBROUTINE TRV HAS ENTERED"), std::string::npos);
  // Public mode: the VANTO block is on the log only.
  EXPECT_EQ(k.o.console.str().find("VANTO calculation"), std::string::npos);
  EXPECT_NE(k.o.console.str().find(" Shell with N="), std::string::npos);
}

TEST(ShellCalc, InternalModeShowsTheTableOnTheConsole) {
  Case k;
  k.settings.internal = true;
  k.solve();
  const std::string console = k.o.console.str();
  EXPECT_NE(console.find(" CPU SECONDS"), std::string::npos);
  EXPECT_NE(console.find(" VANTO calculation...  \n"), std::string::npos);
  // The table header lists the sigma values in series order, 3.000, 2.600 and 2.200, before row 1.
  EXPECT_NE(console.find("\n        3.000    2.600    2.200\n  1 "), std::string::npos) << console;
  EXPECT_NE(console.find("\n 11 "), std::string::npos);
}

// A shell past the usual 2000 beads: refused as ever without --max-beads;
// with it, solved by block conjugate gradients (the automatic path) to the
// numbers of the factorisation that --solver cholesky still makes.
TEST(ShellCalc, MaxBeadsLetsAShellPastTheUsualLimitThrough) {
  // Two shells of sigma 1.5 and 0.85 on a sphere of radius 20. The finer shell has more than 2000
  // beads.
  const CaseInput input = testing::voxel_case("2\n0.85\n1.5\n");
  const PrimaryModel sphere = testing::voxel_sphere(20.0, 1.0);
  Settings settings;
  Captured refused;
  ShellReport refused_lines{settings, refused.out, nullptr};
  // With default settings, the finer shell is over the limit and the run stops while the shells
  // are built.
  EXPECT_THROW(build_shells(settings, input, sphere, refused_lines), RunStop);

  settings.max_beads = 4000;
  Captured o;
  ShellReport lines{settings, o.out, nullptr};
  const ShellSeries series = build_shells(settings, input, sphere, lines);
  ASSERT_EQ(series.shells.size(), 2u);
  // The last shell has the smallest sigma and so the most beads.
  const int big = series.shells.back().size();
  ASSERT_GT(big, 2000);
  ASSERT_LE(big, 4000);
  PackedSupermatrix a;
  SolverState state;
  const SolutionConditions cond = solution_conditions(input);
  const ShellSolution by_cg = solve_shells(settings, cond, series, table_rows(false), a, state, lines);
  // The same workspace and state are reused, so the factorisation run starts from what the first
  // run left behind.
  settings.solver = SolverPath::Cholesky;
  const ShellSolution by_factor =
      solve_shells(settings, cond, series, table_rows(false), a, state, lines);
  // Every row of both shells must agree to 1e-5 relative. The bead count in the message shows
  // which shell failed.
  for (std::size_t row = 0; row < by_cg.table.values.size(); ++row)
    for (int k = 0; k < 2; ++k)
      EXPECT_NEAR(by_cg.table.values[row][k], by_factor.table.values[row][k],
                  1e-5f * std::fabs(by_factor.table.values[row][k]))
          << "row " << row << ", shell " << k + 1 << " (" << series.shells[k].size() << " beads)";
}

}  // namespace
}  // namespace mortavel
