// The default direct path against the double-precision evaluation of the same
// sums on a shell of 1500 beads, the size at which the single-precision
// packed inversion loses three significant digits of the friction sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "solver/direct_method.hpp"
#include "solver/vanto.hpp"
#include "solver_fixtures.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::corner_shell;
using testing::rel_diff;

// The Cholesky path's results must agree with the double-precision reference to one part in ten
// thousand, both without volume corrections and with them.
TEST(Accuracy, CholeskyPathMatchesTheDoubleEvaluationOnA1500BeadShell) {
  BeadModel beads = corner_shell(1500, 22.0);
  PhysicalConstants pc;
  pc.mw = 40000.0f;
  pc.buoyancy = 0.27f;
  // The same value goes into both ivolr and ivolv, so the two rounds compare having no volume
  // corrections against having both.
  for (int ivol : {0, 1}) {
    SCOPED_TRACE("volume corrections " + std::to_string(ivol));
    const HydroResult got = testing::solve(beads, 1, ivol, ivol, pc, SolverPath::Cholesky);
    testing::Captured cap;
    SolverFlags flags;
    flags.interaction = Interaction::Rpy;
    flags.ivolr = ivol;
    flags.ivolv = ivol;
    HydroResult want;
    direct_method_in_double(flags, beads, want, testing::NotesInto{cap});
    // The reference comes back in reduced form and is converted with the same constants pc, so
    // both sides are compared in the same units.
    to_physical(pc, want);
    const double tol = 1e-4;
    EXPECT_LT(rel_diff(got.phys.dt, want.phys.dt), tol) << got.phys.dt << " vs " << want.phys.dt;
    EXPECT_LT(rel_diff(got.phys.s, want.phys.s), tol);
    // The three eigenvalues are averaged, so the check does not depend on how near-equal
    // eigenvalues are ordered.
    const double dr_got =
        (got.phys.eigenvalues[0] + got.phys.eigenvalues[1] + got.phys.eigenvalues[2]) / 3;
    const double dr_want =
        (want.phys.eigenvalues[0] + want.phys.eigenvalues[1] + want.phys.eigenvalues[2]) / 3;
    EXPECT_LT(rel_diff(dr_got, dr_want), tol) << dr_got << " vs " << dr_want;
    for (int k = 0; k < 5; ++k)
      EXPECT_LT(rel_diff(got.phys.tau[k], want.phys.tau[k]), tol) << "tau " << k + 1;
    EXPECT_LT(rel_diff(got.phys.intrinsic_viscosity, want.phys.intrinsic_viscosity), tol)
        << got.phys.intrinsic_viscosity << " vs " << want.phys.intrinsic_viscosity;
    // Centre coordinates can lie near zero, so the allowed error is scaled by the reference's
    // radius of gyration rather than by the coordinate itself.
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got.viscosity_centre[k], want.viscosity_centre[k], tol * want.rg);
  }
}

}  // namespace
}  // namespace mortavel
