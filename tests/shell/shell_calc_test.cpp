// The shell loop: time estimate, property table against direct solver calls,
// and the methods that are not available yet.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/run_stop.hpp"
#include "records/line_source.hpp"
#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "shell_fixtures.hpp"
#include "solver/supermatrix.hpp"

namespace mortavel {
namespace {

using testing::Captured;

TEST(ShellCalc, CpuTimeEstimate) {
  struct Row {
    int n, seconds;
  };
  for (const Row r : {Row{2000, 242}, Row{1000, 30}, Row{500, 3}, Row{1, 0}}) {
    SCOPED_TRACE(r.n);
    EXPECT_EQ(cpu_estimate(r.n), r.seconds);
  }
}

struct Case {
  Settings settings;
  CaseSettings c;
  ShellStore store;
  Captured o;
  Case() {
    c.t = 293.0f;
    c.eta = 0.01f;
    c.mw = 50000.0f;
    c.vbar = 0.73f;
    c.rho = 1.0f;
    c.ip = 5;
    FillingModel fill;
    BeadModel beads;
    std::istringstream text("3\n2.2\n3.0\n");
    records::LineSource data(text, "mortavel.dat");
    shellmodels(settings, c, data, testing::voxel_sphere(7.0, 1.0), store, fill, beads, o.out,
                nullptr);
  }
};

TEST(ShellCalc, TableHoldsEachShellsSolverResults) {
  Case k;
  BeadModel beads;
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  PropertyTable table;
  shellcalc(k.settings, k.c, k.store, beads, a, state, result, table, k.o.out);
  EXPECT_EQ(k.c.ip, 0);

  const char* names[] = {" TRASLATIONAL DIFFUSION COEFFI", " ROTATIONAL DIFFUSION COEFFICI",
                         " RADIUS OF GYRATION           ", " VOLUME (FILLING MODEL)       ",
                         " RELAXATION TIME (1)          ", " RELAXATION TIME (2)          ",
                         " RELAXATION TIME (3)          ", " RELAXATION TIME (4)          ",
                         " RELAXATION TIME (5)          ", " INTRINSIC VISCOSITY          ",
                         " SEDIMENTATION COEFFICIENT    "};
  ASSERT_EQ(table.names.size(), 11u);
  for (int p = 0; p < 11; ++p) {
    EXPECT_EQ(table.names[p], names[p]);
    EXPECT_EQ(table.names[p].size(), 30u);
    ASSERT_EQ(table.values[p].size(), 3u);
  }

  // Each column against an independent solver call on the same shell.
  PhysicalConstants pc;
  pc.t = 293.0f;
  pc.eta = 0.01f;
  pc.unit_cm = 1e-8f;
  pc.mw = 50000.0f;
  pc.buoyancy = 1.0f - 0.73f;
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    const Shell& shell = k.store.shells[s];
    BeadModel b;
    for (int i = 0; i < shell.size(); ++i) b.add(shell.x[i], shell.y[i], shell.z[i], shell.sigma);
    HydroResult r;
    Captured o;
    vanto(SolverFlags{0, 0, 0, 1, 0}, b, pc, a, state, r, o.out);
    const auto& p = r.phys;
    const Real want[] = {p.dt,
                         (p.eigenvalues[0] + p.eigenvalues[1] + p.eigenvalues[2]) / 3.0f,
                         shell.rg * 1e-8f,
                         shell.volume * 1e-24f,
                         p.tau[0], p.tau[1], p.tau[2], p.tau[3], p.tau[4],
                         p.intrinsic_viscosity,
                         p.s};
    for (int row = 0; row < 11; ++row) {
      EXPECT_NEAR(table.values[row][s], want[row], 1e-5f * std::fabs(want[row])) << row;
    }
  }
  // The smallest shell stays in the bead model, its results in the record.
  EXPECT_EQ(beads.x, k.store.shells.back().x);
  EXPECT_EQ(result.phys.dt, table.values[0][2]);

  const std::string log = k.o.log.str();
  EXPECT_NE(log.find(" NSIGM=           3\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" First and last beads; coord. and radius\n    1"), std::string::npos);
  EXPECT_NE(log.find(" Approximate CPU time (PC Pentium 3.0GHz):    0 seconds\n"),
            std::string::npos);
  EXPECT_NE(log.find(" NBEADS IVOLG IVOLR IVOLV   IND :\n"), std::string::npos);
  EXPECT_NE(log.find("    Results in physical units: DT,DR,TIM1,TIM2,TIM3,TIM4,TIM5 VIS SED\n"),
            std::string::npos);
  // Public mode: the VANTO block is on the log only.
  EXPECT_EQ(k.o.console.str().find("VANTO calculation"), std::string::npos);
  EXPECT_NE(k.o.console.str().find(" Shell with N="), std::string::npos);
}

TEST(ShellCalc, InternalModeShowsTheTableOnTheConsole) {
  Case k;
  k.settings.internal = true;
  BeadModel beads;
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  PropertyTable table;
  shellcalc(k.settings, k.c, k.store, beads, a, state, result, table, k.o.out);
  const std::string console = k.o.console.str();
  EXPECT_NE(console.find(" CPU SECONDS"), std::string::npos);
  EXPECT_NE(console.find(" VANTO calculation...  \n"), std::string::npos);
  EXPECT_NE(console.find("\n        3.000    2.600    2.200\n  1 "), std::string::npos) << console;
  EXPECT_NE(console.find("\n 11 "), std::string::npos);
}

TEST(ShellCalc, NmrCaseTabulatesSevenProperties) {
  Case k;
  k.settings.imode = 25;
  BeadModel beads;
  PackedSupermatrix a;
  SolverState state;
  HydroResult result;
  PropertyTable table;
  shellcalc(k.settings, k.c, k.store, beads, a, state, result, table, k.o.out);
  ASSERT_EQ(table.names.size(), 7u);
  EXPECT_EQ(table.names[2], " RELAXATION TIME (1)          ");
  EXPECT_EQ(table.values[6][2], result.phys.tau[4]);
}

TEST(ShellCalc, MethodsNotYetAvailableStopTheRun) {
  struct Row {
    const char* name;
    int inter;
    float factort, factorr;
    const char* message;
  };
  const Row rows[] = {
      {"double sums, given factors", 3, 1.0f, 1.0f,
       " *** SORRY !!! Shell calculation with INTER= 3 (double sums with given factors)"},
      {"double sums, first-shell correction", 3, -1.0f, 0.0f,
       "(double sums corrected by the first shell)"},
      {"iterative", 4, 1.0f, 1.0f, " *** SORRY !!! Shell calculation with INTER= 4"},
      // FACTORT 0 falls to the default method: one solver call with IND 3,
      // which the solver itself refuses for now.
      {"default method with INTER 3", 3, 0.0f, 0.0f, "IND= 3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Case k;
    k.settings.inter = r.inter;
    k.c.factort = r.factort;
    k.c.factorr = r.factorr;
    BeadModel beads;
    PackedSupermatrix a;
    SolverState state;
    HydroResult result;
    PropertyTable table;
    EXPECT_THROW(shellcalc(k.settings, k.c, k.store, beads, a, state, result, table, k.o.out),
                 RunStop);
    EXPECT_NE(k.o.console.str().find(r.message), std::string::npos) << k.o.console.str();
  }
}

}  // namespace
}  // namespace mortavel
