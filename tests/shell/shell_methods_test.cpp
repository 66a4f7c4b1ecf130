// The double-sum and iterative shell methods on a voxel sphere, against the
// direct method on the same shell series.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "shell/extrapolation.hpp"
#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "shell_fixtures.hpp"
#include "solver/supermatrix.hpp"
#include "support/sanitized_build.hpp"

namespace mortavel {
namespace {

using testing::Captured;

struct Series {
  explicit Series(double radius = 20.0) : sphere(testing::voxel_sphere(radius, 1.0)) {}

  CaseInput input = testing::voxel_case("6\n1.2\n2.4\n");
  SolutionConditions cond = solution_conditions(input);
  PrimaryModel sphere;

  struct Run {
    ShellSolution solution;
    FinalProperties props;
    std::string log, res;
  };

  Run solve(Settings s) {
    sphere.aer = 1.0f;
    Captured o;
    ShellReport lines(s, o.out, nullptr);
    const ShellSeries series = build_shells(s, input, sphere, lines);
    PackedSupermatrix a;
    SolverState state;
    Run r;
    r.solution = solve_shells(s, cond, series, table_rows(false), a, state, lines);
    r.props = testing::extrapolated(s, series.sigma, r.solution.table, o.out);
    r.log = o.log.str();
    r.res = o.res.str();
    return r;
  }
};

double rel(double a, double b) { return std::abs(a - b) / std::abs(b); }

// INTER 3 corrected by the first shell: shell 1 keeps its exact values and
// every later shell stays within 3 % (Dt) and 6 % (Dr) of the direct method. The first-order
// sums drift from the direct values as the shells get finer (their limit is
// close to the direct one: uncorrected, the extrapolated Dt is within 1 %),
// so a constant correction taken from the first shell carries the drift
// into the extrapolation: about 4.5 % on Dt and 10 % on Dr on this sphere.
TEST(ShellMethods, DoubleSumsCorrectedByTheFirstShell) {
  Series series;
  const Series::Run direct = series.solve(Settings{});
  Settings s;
  s.inter = Interaction::DoubleSumLarge;
  s.factort = -1.0f;
  s.factorr = 1.0f;
  const Series::Run ds = series.solve(s);
  const PropertyTable& t = ds.solution.table;
  const PropertyTable& d = direct.solution.table;
  for (int row = 0; row < t.size(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(t.values[row][0], d.values[row][0]);
  }
  for (const auto& [row, tolerance] : {std::pair{0, 0.03}, std::pair{1, 0.06}}) {
    for (std::size_t k = 1; k < t.values[row].size(); ++k) {
      SCOPED_TRACE(std::to_string(row) + " shell " + std::to_string(k));
      EXPECT_LT(rel(t.values[row][k], d.values[row][k]), tolerance);
      EXPECT_NE(t.values[row][k], d.values[row][k]);
    }
  }
  EXPECT_LT(rel(ds.props.dt, direct.props.dt), 0.06);
  EXPECT_NE(ds.log.find("CORRECTION FACTORS: CORRDT,CORRDR,CORRVI: "), std::string::npos);

  Settings plain;
  plain.inter = Interaction::DoubleSumLarge;
  const Series::Run uncorrected = series.solve(plain);
  EXPECT_LT(rel(uncorrected.props.dt, direct.props.dt), 0.01);
}

// INTER 3 with a negative FACTORR: Factor Q from the surface of the smallest
// shell scales the rotational results of every shell.
TEST(ShellMethods, FactorQScalesTheRotation) {
  Series series;
  Settings s;
  s.inter = Interaction::DoubleSumLarge;
  s.factorr = -1.0f;
  series.sphere.aer = 1.0f;
  Captured o;
  ShellReport lines(s, o.out, nullptr);
  const ShellSeries built = build_shells(s, series.input, series.sphere, lines);
  ASSERT_TRUE(built.surface && built.surface->factor_q);
  const float q = *built.surface->factor_q;
  EXPECT_FLOAT_EQ(q, 0.782f + 0.06363f * built.surface->ratio_nf);
  const Series::Run with_q = series.solve(s);
  Settings plain = s;
  plain.factorr = 1.0f;
  const Series::Run without = series.solve(plain);
  char line[64];
  std::snprintf(line, sizeof line, "     FACTORT,FACTORR,FACTORV:    1.000%8.3f   1.000", q);
  EXPECT_NE(with_q.log.find(line), std::string::npos) << line;
  const PropertyTable& a = with_q.solution.table;
  const PropertyTable& b = without.solution.table;
  for (std::size_t k = 0; k < a.values[1].size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(a.values[1][k] * q, b.values[1][k], 1e-5 * b.values[1][k]);  // Dr / Q
    EXPECT_EQ(a.values[0][k], b.values[0][k]);                                // Dt unchanged
  }
}

// INTER 4: shell 1 direct, the others iterative from the carried-over
// forces; each converges and the series follows the direct one closely.
TEST(ShellMethods, IterativeFromEstimates) {
  // Under the sanitizer a sphere of radius 12 (shells of a few hundred beads,
  // every Gauss-Seidel block and the carried-over forces still used) instead
  // of 20, whose sweeps there take minutes.
  Series series(testing::sanitized_build ? 12.0 : 20.0);
  const Series::Run direct = series.solve(Settings{});
  // The first shell's forces come from solves with the factor (default) or
  // from the friction supermatrix of the packed inversion.
  for (SolverPath path : {SolverPath::Cholesky, SolverPath::Packed}) {
    SCOPED_TRACE(path == SolverPath::Cholesky ? "cholesky" : "packed");
    Settings s;
    s.inter = Interaction::Iterative;
    s.solver = path;
    const Series::Run it = series.solve(s);
    const PropertyTable& t = it.solution.table;
    for (int row = 0; row < t.size(); ++row) {
      if (t.rows[row] == Property::IntrinsicViscosity) continue;
      for (std::size_t k = 0; k < t.values[row].size(); ++k) {
        SCOPED_TRACE(std::to_string(row) + " shell " + std::to_string(k));
        EXPECT_LT(rel(t.values[row][k], direct.solution.table.values[row][k]), 2e-3);
      }
    }
    EXPECT_NE(it.log.find("Previous estimates of forces/torques 0-No 1-Yes? :   1"),
              std::string::npos);
    EXPECT_EQ(it.log.find("Previous estimates of forces/torques 0-No 1-Yes? :   0"),
              std::string::npos);
    EXPECT_EQ(it.res.find("did not converge"), std::string::npos);
  }
}

}  // namespace
}  // namespace mortavel
