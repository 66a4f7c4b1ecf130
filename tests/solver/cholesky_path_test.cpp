// The default direct path (blocked Cholesky factorisation of the mobility
// supermatrix, friction sums from solves) against the packed inversion, which
// is accurate on models of a few hundred beads, and its storage and solves
// against dense arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/run_stop.hpp"
#include "solver/cholesky_supermatrix.hpp"
#include "solver/direct_method.hpp"
#include "solver/friction_sums.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "solver_fixtures.hpp"
#include "support/solver_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;
using testing::ModelRow;
using testing::overlapping_chain;
using testing::small_models;

// A symmetric, diagonally dominant matrix of order 3*nbeads, element (p, q)
// a fixed function of p and q, in dense double storage (column-major).
std::vector<double> spd_matrix(int nbeads) {
  const int n = 3 * nbeads;
  std::vector<double> m(static_cast<std::size_t>(n) * n);
  for (int q = 0; q < n; ++q)
    for (int p = 0; p < n; ++p)
      m[p + static_cast<std::size_t>(n) * q] =
          p == q ? n + 1.0 + 0.1 * p : 0.9 * std::cos(0.37 * (p + 1) * (q + 1)) / (1 + std::abs(p - q));
  return m;
}

void fill_from_dense(CholeskySupermatrix& b, const std::vector<double>& m, int nbeads) {
  const std::size_t n = 3 * static_cast<std::size_t>(nbeads);
  b.shape(nbeads);
  b.fill_upper_blocks([&](int i, int j, Mat3& t) {
    for (int l = 0; l < 3; ++l)
      for (int k = 0; k < 3; ++k)
        t[idx3(k, l)] = static_cast<Real>(m[3 * i + k + n * (3 * j + l)]);
  });
}

// Odd and even orders take the two shapes of the rectangular full packed
// storage; a wrongly placed element would make the factor solve another matrix.
TEST(CholeskySupermatrix, FactorSolvesTheMatrixThatWasFilled) {
  for (int nbeads : {1, 2, 3, 5, 16}) {
    SCOPED_TRACE("beads " + std::to_string(nbeads));
    const int n = 3 * nbeads;
    const std::vector<double> m = spd_matrix(nbeads);
    CholeskySupermatrix b;
    fill_from_dense(b, m, nbeads);
    ASSERT_EQ(b.factor(), 0);
    // Two right-hand sides; x = B^-1 rhs, and the half solves give rhs^T B^-1 rhs.
    std::vector<Real> rhs(2 * static_cast<std::size_t>(n));
    for (int p = 0; p < n; ++p) {
      rhs[p] = static_cast<Real>(1 + p % 4);
      rhs[p + n] = static_cast<Real>(std::sin(p + 1.0));
    }
    std::vector<Real> x = rhs, w = rhs;
    b.solve(x.data(), 2);
    b.solve_half(w.data(), 2);
    for (int c = 0; c < 2; ++c) {
      double residual = 0, norm = 0;
      for (int p = 0; p < n; ++p) {
        double bx = 0;
        for (int q = 0; q < n; ++q) bx += m[p + static_cast<std::size_t>(n) * q] * x[q + c * n];
        residual = std::max(residual, std::abs(bx - rhs[p + c * n]));
        norm = std::max(norm, std::abs(double{rhs[p + c * n]}));
      }
      EXPECT_LT(residual, 1e-5 * norm) << "column " << c;
    }
    double via_solve = 0, via_half = 0;  // rhs_0^T B^-1 rhs_1 both ways
    for (int p = 0; p < n; ++p) {
      via_solve += double{rhs[p]} * x[p + n];
      via_half += double{w[p]} * w[p + n];
    }
    EXPECT_NEAR(via_half, via_solve, 1e-5 * std::abs(via_solve) + 1e-7);
  }
}

// Large models are filled by blocks of columns on every core: every element
// must still land in its place (both shapes of the storage), and of two
// failing pairs the one a column-by-column fill meets first is reported.
TEST(CholeskySupermatrix, FillOnManyCoresPlacesEveryElementAndStopsAtTheFirstFailure) {
  const auto tag = [](int p, int q) { return static_cast<Real>((p + 3 * q) % 4093); };
  for (int nbeads : {401, 402}) {
    SCOPED_TRACE("beads " + std::to_string(nbeads));
    CholeskySupermatrix b;
    b.shape(nbeads);
    b.fill_upper_blocks([&](int i, int j, Mat3& t) {
      for (int l = 0; l < 3; ++l)
        for (int k = 0; k < 3; ++k) t[idx3(k, l)] = tag(3 * i + k, 3 * j + l);
    });
    for (int q = 0; q < 3 * nbeads; ++q)
      for (int p = 0; p <= q; ++p) ASSERT_EQ(b.element(p, q), tag(p, q)) << p << " " << q;
  }
  CholeskySupermatrix b;
  b.shape(420);
  try {
    b.fill_upper_blocks([](int i, int j, Mat3& t) {
      if ((i == 5 && j == 410) || (i == 3 && j == 20) || (i == 7 && j == 20)) {
        throw std::runtime_error(std::to_string(i) + " " + std::to_string(j));
      }
      t = {};
    });
    ADD_FAILURE() << "no failure thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "3 20");
  }
}

TEST(CholeskySupermatrix, RefusesAModelBeyondItsCapacity) {
  CholeskySupermatrix b(PackedSupermatrix::packed_size(3 * 10));
  EXPECT_NO_THROW(b.shape(10));
  EXPECT_THROW(b.shape(11), std::length_error);
}

// |got - want| within tol of the larger of |want| and the scale of the quantity.
void expect_close(const std::string& what, double got, double want, double scale,
                  double tol = 2e-4) {
  EXPECT_LE(std::abs(got - want), tol * std::max(std::abs(want), scale))
      << what << ": " << got << " vs " << want;
}

double largest(const Mat3& m) {
  double s = 0;
  for (Real e : m) s = std::max(s, double{std::abs(e)});
  return s;
}

// Every reported property and tensor, reduced and physical, of the two paths.
TEST(CholeskyPath, AgreesWithThePackedInversionOnSmallModels) {
  PhysicalConstants pc;
  pc.t = 293.0f;
  pc.eta = 0.01f;
  pc.mw = 30000.0f;
  pc.buoyancy = 0.27f;
  for (auto& row : small_models()) {
    SCOPED_TRACE(row.name);
    const HydroResult want =
        testing::solve(row.beads, row.ind, row.ivolr, row.ivolv, pc, SolverPath::Packed);
    const HydroResult got =
        testing::solve(row.beads, row.ind, row.ivolr, row.ivolv, pc, SolverPath::Cholesky);
    const double rg = want.rg;
    expect_close("DT", got.dt, want.dt, 0);
    expect_close("translational friction", got.translational_friction,
                 want.translational_friction, 0);
    expect_close("DR", got.dr, want.dr, 0);
    expect_close("DEL", got.anisotropy, want.anisotropy, want.dr);
    expect_close("VIS", got.intrinsic_viscosity, want.intrinsic_viscosity, 0);
    expect_close("Scheraga-Mandelkern", got.scheraga_mandelkern, want.scheraga_mandelkern, 0);
    for (int k = 0; k < 3; ++k) {
      const std::string axis = " " + std::to_string(k);
      expect_close("eigenvalue" + axis, got.eigenvalues[k], want.eigenvalues[k], 0);
      expect_close("centre of diffusion" + axis, got.centre_of_diffusion[k],
                   want.centre_of_diffusion[k], rg);
      expect_close("viscosity centre" + axis, got.viscosity_centre[k], want.viscosity_centre[k],
                   rg);
      expect_close("centre of mass" + axis, got.centre_of_mass[k], want.centre_of_mass[k], rg,
                   1e-6);
    }
    for (int k = 0; k < 5; ++k) {
      expect_close("TIM" + std::to_string(k + 1), got.relaxation_times[k], want.relaxation_times[k], 0);
      expect_close("relaxation constant " + std::to_string(k + 1), got.relaxation_constants[k],
                   want.relaxation_constants[k], 0);
      expect_close("tau " + std::to_string(k + 1), got.phys.tau[k], want.phys.tau[k], 0);
    }
    // Tensor elements against the size of their tensor; Drt is a rotational
    // diffusion times a length.
    const double drt_scale = std::max(largest(want.drt), rg * largest(want.drr));
    for (int e = 0; e < 9; ++e) {
      const std::string at = "(" + std::to_string(e % 3) + ", " + std::to_string(e / 3) + ")";
      expect_close("Dtt" + at, got.dtt[e], want.dtt[e], largest(want.dtt));
      expect_close("Drr" + at, got.drr[e], want.drr[e], largest(want.drr));
      expect_close("Drt" + at, got.drt[e], want.drt[e], drt_scale);
    }
    expect_close("Dt", got.phys.dt, want.phys.dt, 0);
    expect_close("s", got.phys.s, want.phys.s, 0);
    expect_close("[eta]", got.phys.intrinsic_viscosity, want.phys.intrinsic_viscosity, 0);
    for (int k = 0; k < 3; ++k)
      expect_close("physical eigenvalue " + std::to_string(k), got.phys.eigenvalues[k],
                   want.phys.eigenvalues[k], 0);
    EXPECT_EQ(got.rg, want.rg);
    EXPECT_EQ(got.volume, want.volume);
  }
}

// The sign and index algebra of the friction matrix about the origin: F66
// from the sums against the contraction of the inverted supermatrix, for a
// model far from the origin, where Frt and Frr are dominated by the shift.
TEST(CholeskyPath, FrictionMatrixFromSumsMatchesTheContraction) {
  BeadModel beads = overlapping_chain(30);
  for (auto& x : beads.x) x += 25.0f;
  for (auto& z : beads.z) z -= 14.0f;
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  assemble_mobility(a, 1, beads);
  ASSERT_TRUE(invert_packed(a, state));
  const std::array<Accum, 36> want = assemble_friction_6x6(a, beads);
  ASSERT_TRUE(factor_mobility(state.mobility, 1, beads, state));
  const std::array<Accum, 36> got = f66_from_sums(friction_sums(state.mobility, beads));
  double scale = 0;
  for (double v : want) scale = std::max(scale, std::abs(v));
  for (int e = 0; e < 36; ++e)
    EXPECT_NEAR(got[e], want[e], 2e-5 * scale) << "F66(" << e % 6 << ", " << e / 6 << ")";
  // Frt is not symmetric for this chiral model; a transposed Frt would show.
  EXPECT_GT(std::abs(want[3 + 6 * 1] - want[4 + 6 * 0]), 1e-2 * scale);
}

// The bead forces of the six rigid motions, from solves, against the
// friction supermatrix times the motion.
TEST(CholeskyPath, RigidMotionForcesMatchTheFrictionSupermatrix) {
  BeadModel beads = testing::irregular_model();
  Captured cap;
  PackedSupermatrix a;
  SolverState state;
  assemble_mobility(a, 1, beads);
  ASSERT_TRUE(invert_packed(a, state));
  ASSERT_TRUE(factor_mobility(state.mobility, 1, beads, state));
  const std::vector<Real> forces = rigid_motion_forces(state.mobility, beads);
  const std::vector<Real> motions = rigid_motions(beads);
  const int n = a.order();
  ASSERT_EQ(forces.size(), 6u * n);
  for (int m = 0; m < 6; ++m) {
    SCOPED_TRACE("motion " + std::to_string(m));
    double scale = 0;
    std::vector<double> want(n, 0.0);
    for (int p = 0; p < n; ++p) {
      for (int q = 0; q < n; ++q) want[p] += double{a.element(p, q)} * motions[q + m * n];
      scale = std::max(scale, std::abs(want[p]));
    }
    for (int p = 0; p < n; ++p) EXPECT_NEAR(forces[p + m * n], want[p], 2e-5 * scale) << p;
  }
}

// Oseen tensors of two deeply overlapping beads make the mobility matrix
// indefinite at its fourth leading minor: both paths stop the case with the
// same message on the console, the log and the results file, the program's
// factorisation line last on the console.
TEST(CholeskyPath, MatrixNotPositiveDefiniteStopsTheCaseOnBothPaths) {
  std::string console[2];
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(testing::both_paths[k].name);
    BeadModel beads = testing::dumbbell(1.0, 0.5);
    Captured cap;
    PackedSupermatrix a;
    SolverState state;
    HydroResult result;
    SolverFlags flags;
    flags.interaction = Interaction::Oseen;
    flags.path = testing::both_paths[k].path;
    try {
      solve_hydrodynamics(flags, beads, PhysicalConstants{}, a, state, result, testing::NotesInto{cap});
      ADD_FAILURE() << "the case went on";
    } catch (const CaseStop& stop) {
      stop.write(cap.out);
    }
    console[k] = cap.console.str();
    EXPECT_EQ(state.info1, 4);
    const std::string first =
        " *** ERROR: the hydrodynamic interaction matrix of the model (2 beads) is not positive "
        "definite:\n     its Cholesky factorisation fails at row 4, bead 2.\n"
        "     The Oseen tensor (--inter 0)";
    EXPECT_EQ(console[k].rfind(first, 0), 0u) << console[k];
    EXPECT_EQ(cap.res.str().rfind(first, 0), 0u) << cap.res.str();
    EXPECT_EQ(cap.log.str(), cap.res.str());
    const std::string info = " ERROR: INFO1=4 INFO2=0 . SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE\n";
    ASSERT_GE(console[k].size(), info.size());
    EXPECT_EQ(console[k].substr(console[k].size() - info.size()), info);
  }
  EXPECT_EQ(console[0], console[1]);
}

// Rotne-Prager-Yamakawa on two beads of radius 5 whose centres are 1e-7 apart: the
// message speaks of coincident beads, not of the tensor.
TEST(CholeskyPath, NearlyCoincidentBeadsStopTheCase) {
  BeadModel beads = testing::dumbbell(5.0, 1e-7);
  for (const auto& path : testing::both_paths) {
    SCOPED_TRACE(path.name);
    Captured cap;
    PackedSupermatrix a;
    SolverState state;
    HydroResult result;
    SolverFlags flags;
    flags.interaction = Interaction::Rpy;
    flags.path = path.path;
    try {
      solve_hydrodynamics(flags, beads, PhysicalConstants{}, a, state, result, testing::NotesInto{cap});
      ADD_FAILURE() << "the case went on";
    } catch (const CaseStop& stop) {
      stop.write(cap.out);
    }
    EXPECT_NE(cap.console.str().find("     Beads nearly coincide"), std::string::npos) << cap.console.str();
  }
}

}  // namespace
}  // namespace mortavel
