// The bead-model driver: physical constants from the case, the VANTO block and
// the solver's notes on the log, the final property vector.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "solver/beadhyd.hpp"
#include "solver_fixtures.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

TEST(Beadhyd, FillsTheFinalPropertiesFromOneCall) {
  // One bead of 15 angstrom with the volume corrections: a solid sphere.
  BeadModel beads;
  beads.add(0, 0, 0, 15.0f);
  // With this unit, a radius of 15 means 15e-8 cm, the r used in the expected values below.
  beads.unit_cm = 1.0e-8f;
  Settings s;
  s.kind = InputKind::Beads;
  s.ivolg = 1;
  s.ivolr = 1;
  SolutionConditions c;
  c.t = 293.0f;
  c.eta = 0.01f;
  c.mw = 12000.0f;
  c.vbar = 0.73f;
  c.rho = 1.0f;
  testing::Captured cap;
  PackedSupermatrix a;
  SolverState state;
  // The opening block is the report's, the rest the solver call's notes.
  write_bead_solution_opening(s, beads.size(), cap.out);
  const BeadSolution solution = solve_bead_model(s, c, beads, a, state, testing::NotesInto{cap});
  const HydroResult& res = solution.result;
  const FinalProperties& fp = solution.props;

  // kT comes from the Boltzmann constant in erg at 293 K. The Stokes–Einstein expressions use eta
  // = 0.01 from c.eta.
  const double pi = std::numbers::pi, kt = 1.380066e-16 * 293.0, r = 15.0e-8;
  const double dt = kt / (6 * pi * 0.01 * r);
  const double dr = kt / (8 * pi * 0.01 * r * r * r);
  EXPECT_LT(testing::rel_diff(fp.dt, dt), 1e-5);
  EXPECT_LT(testing::rel_diff(fp.dr, dr), 1e-5);
  // For a sphere, all five relaxation times equal 1/(6 Dr).
  for (Real tau : fp.tau) EXPECT_LT(testing::rel_diff(tau, 1 / (6 * dr)), 1e-5);
  // The radius of gyration of a solid sphere is sqrt(3/5) r.
  EXPECT_LT(testing::rel_diff(fp.rg, std::sqrt(0.6) * r), 1e-6);
  EXPECT_LT(testing::rel_diff(fp.volume, 4.0 / 3.0 * 3.14159 * r * r * r), 1e-6);
  // 0.27 is 1 − vbar·rho = 1 − 0.73·1.0. The factor 1e13 expresses s in svedbergs.
  EXPECT_LT(testing::rel_diff(fp.s, 12000.0 * 0.27 * dt / (83121376.0 * 293.0) * 1e13), 1e-5);
  // These are exact equalities: the final properties must be copied straight from the solver's
  // result, not recomputed.
  EXPECT_EQ(fp.intrinsic_viscosity, res.phys.intrinsic_viscosity);
  EXPECT_EQ(fp.dr, res.mean_rotational());
  EXPECT_EQ(fp.dt, res.phys.dt);
  // Comparing with rfind at position 0 requires the log to start with the VANTO block and its row
  // of flag values.
  EXPECT_EQ(cap.log.str().rfind("\n VANTO calculation...  \n NBEADS IVOLG IVOLR IVOLV   IND    IP:\n"
                                "     1     1     1     0     1     0\n  FUERA DE  trv_d\n",
                                0),
            0u)
      << cap.log.str();
  // In default mode, neither the console nor the results stream receives anything.
  EXPECT_EQ(cap.console.str(), "");
  EXPECT_EQ(cap.res.str(), "");
}

// In advanced mode, a free-draining calculation is named as type 9 on the results stream, and the
// same line opens both the console and the log.
TEST(Beadhyd, AdvancedModeNamesTheCalculationType) {
  BeadModel beads = testing::dumbbell(1.0, 3.0);
  Settings s;
  s.kind = InputKind::Beads;
  s.advanced = true;
  s.inter = Interaction::FreeDraining;
  SolutionConditions c;
  c.t = 293.0f;
  c.eta = 0.01f;
  testing::Captured cap;
  PackedSupermatrix a;
  SolverState state;
  write_bead_solution_opening(s, beads.size(), cap.out);
  solve_bead_model(s, c, beads, a, state, testing::NotesInto{cap});
  EXPECT_EQ(cap.res.str(), "      Type of hydrodynamic calculation:  9\n");
  const std::string type_line = " Type of hydrodynamic calculation: IND=  9\n\n";
  EXPECT_EQ(cap.console.str().rfind(type_line, 0), 0u) << cap.console.str();
  EXPECT_EQ(cap.log.str().rfind(type_line, 0), 0u) << cap.log.str();
}

}  // namespace
}  // namespace mortavel
