// Least-squares fits, the Gauss-Jordan inverse and the extrapolation step.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "report/extrapolation_report.hpp"
#include "shell/extrapolation.hpp"
#include "shell_fixtures.hpp"

namespace mortavel {
namespace {

using testing::Captured;

struct MatrixCase {
  const char* name;
  int m;
  std::vector<float> rows;  // row by row
  bool singular;
};

TEST(Linsolve, InvertsOrReportsSingular) {
  const MatrixCase cases[] = {
      {"one by one", 1, {4.0f}, false},
      {"zero diagonal needs pivoting", 3, {0, 2, 1, 1, 0, 0, 3, 0, 1}, false},
      {"normal matrix of a line", 2, {3, 6, 6, 14}, false},
      {"unsymmetric 4x4", 4, {2, -1, 0, 5, 1, 3, 2, 0, 0, 1, 4, 1, 7, 0, 1, 2}, false},
      {"dependent rows", 2, {1, 2, 2, 4}, true},
      {"zero matrix", 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    FitMatrix a;
    for (int r = 0; r < c.m; ++r)
      for (int k = 0; k < c.m; ++k) a(r, k) = c.rows[r * c.m + k];
    const FitMatrix original = a;
    const int flag = invert_fit_matrix(a, c.m);
    EXPECT_EQ(flag, c.singular ? 1 : 0);
    if (c.singular) continue;
    for (int r = 0; r < c.m; ++r)
      for (int k = 0; k < c.m; ++k) {
        double s = 0.0;
        for (int j = 0; j < c.m; ++j) s += original(r, j) * a(j, k);
        EXPECT_NEAR(s, r == k ? 1.0 : 0.0, 1e-5) << r << "," << k;
      }
  }
}

struct FitCase {
  const char* name;
  std::vector<Real> x, y;
  int m;
  std::vector<double> a;
  double sd, r;
};

TEST(Lsqpoly, FitsMatchHandCalculations) {
  const Real v = 1.234e-7f;
  const FitCase cases[] = {
      {"line through three points", {3, 2, 1}, {7, 5, 3}, 2, {1, 2}, 0.0, 1.0},
      {"constant property", {4, 3.5f, 3, 2.5f, 2}, {v, v, v, v, v}, 2, {v, 0}, 0.0, 1.0},
      {"two points", {4, 2}, {10, 6}, 2, {2, 2}, 0.0, 1.0},
      {"exact parabola", {1, 2, 3, 4}, {6, 17, 34, 57}, 3, {1, 2, 3}, 0.0, 1.0},
      // Least squares by hand: slope 5.5/5, intercept 0; SSR 2.7; SST 8.75;
      // R^2 = 1 - SSR/SST.
      {"scattered line", {1, 2, 3, 4}, {1, 3, 2, 5}, 2, {0, 1.1}, std::sqrt(0.9),
       std::sqrt(1.0 - 2.7 / 8.75)},
      // A property whose trend is small beside its scatter: SSR 0.072, SST
      // 0.09. Mixing SSR/(n-1) with SST/n made R^2 negative and R 0 here.
      {"flat scattered line", {1, 2, 3, 4}, {1.0f, 1.3f, 1.0f, 1.3f}, 2, {1.0, 0.06},
       std::sqrt(0.072 / 3.0), std::sqrt(1.0 - 0.072 / 0.09)},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PolyFit f = fit_polynomial(c.x, c.y, c.m);
    ASSERT_FALSE(f.singular);
    EXPECT_EQ(f.coefficient_count, c.m);
    double scale = 0.0;
    for (Real y : c.y) scale = std::max(scale, std::fabs(static_cast<double>(y)));
    for (int j = 0; j < c.m; ++j) EXPECT_NEAR(f.coefficients[j], c.a[j], 2e-5 * scale) << "a" << j;
    EXPECT_NEAR(f.standard_deviation, c.sd, 2e-5 * scale);
    EXPECT_NEAR(f.correlation, c.r, 2e-5);
  }
}

// The standard error of the intercept, against the same quantity computed
// independently in long double: s^2 = SSR/(n - m) times the (0,0) element
// of the inverse normal matrix, here by the adjugate of a 3 x 3 matrix.
TEST(Lsqpoly, InterceptErrorAgreesWithAFitRecomputedInLongDouble) {
  const std::vector<Real> x{3.2f, 2.9f, 2.6f, 2.3f, 2.0f, 1.7f, 1.4f};
  const std::vector<Real> y{2.41e-6f, 2.43e-6f, 2.46e-6f, 2.47e-6f, 2.51e-6f, 2.52e-6f, 2.55e-6f};
  using L = long double;
  L s[5] = {}, b[3] = {};
  for (std::size_t k = 0; k < x.size(); ++k) {
    L p = 1;
    for (int j = 0; j < 5; ++j, p *= x[k]) {
      s[j] += p;
      if (j < 3) b[j] += p * y[k];
    }
  }
  const L a[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
  const L det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  const L inv00 = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
  const L inv01 = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]) / det;
  const L inv02 = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
  const L inv11 = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
  const L inv12 = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]) / det;
  const L inv22 = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
  const L c0 = inv00 * b[0] + inv01 * b[1] + inv02 * b[2];
  const L c1 = inv01 * b[0] + inv11 * b[1] + inv12 * b[2];
  const L c2 = inv02 * b[0] + inv12 * b[1] + inv22 * b[2];
  L ssr = 0;
  for (std::size_t k = 0; k < x.size(); ++k) {
    const L r = y[k] - (c0 + c1 * x[k] + c2 * x[k] * x[k]);
    ssr += r * r;
  }
  const double expected = std::sqrt(static_cast<double>(ssr / (x.size() - 3) * inv00));

  const PolyFit f = fit_polynomial(x, y, 3);
  ASSERT_TRUE(f.intercept_error);
  // The fit's coefficients are single precision: its residuals, and so the
  // error, agree to about 1e-3 of the error.
  EXPECT_NEAR(*f.intercept_error / expected, 1.0, 2e-3);
  EXPECT_NEAR(f.coefficients[0], static_cast<double>(c0), 1e-3 * 2.5e-6);

  // By hand for a line: s^2 = 2.7/2, (X'X)^-1[0][0] = 30/20.
  const std::vector<Real> xl{1, 2, 3, 4}, yl{1, 3, 2, 5};
  EXPECT_NEAR(*fit_polynomial(xl, yl, 2).intercept_error, std::sqrt(1.35 * 1.5), 1e-5);
  // No degree of freedom left: no error to give.
  EXPECT_FALSE(fit_polynomial(std::vector<Real>{4, 2}, std::vector<Real>{10, 6}, 2).intercept_error);
}

TEST(Lsqpoly, FewerDistinctSigmasThanCoefficientsIsSingular) {
  struct Row {
    const char* name;
    std::vector<Real> x, y;
    int m;
  };
  const Row rows[] = {
      {"line through one abscissa", {2.5f, 2.5f, 2.5f}, {1, 2, 3}, 2},
      {"parabola through two points", {3.0f, 1.3f}, {1, 2}, 3},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const PolyFit f = fit_polynomial(r.x, r.y, r.m);
    EXPECT_TRUE(f.singular);
    for (Real a : f.coefficients) EXPECT_EQ(a, 0.0f);
  }
}

TEST(Fitprint, ReportsCoefficientsPointsAndQuality) {
  const std::vector<Real> x{3, 2, 1}, y{7, 5, 3};
  std::ostringstream report;
  write_fit_report(report, " TRASLATIONAL DIFFUSION COEFFI", fit_polynomial(x, y, 2), x, y);
  const std::string r = report.str();
  const char* want[] = {
      // One element of two lines (parentheses: joined on purpose).
      ("          ------------------------------------------------------------\n"
       "           TRASLATIONAL DIFFUSION COEFFI\n\n"),
      "          FITTING DATA TO POLYNOMIAL OF DEGREE 1\n                              COEFFICIENTS\n",
      "          A 0 = 1.0000E+00\n          A 1 = 2.0000E+00\n",
      "                    X              Y           YCAL         YCAL-Y\n",
      "           3.0000E+00     7.0000E+00     7.0000E+00",
      "          CORRELATION COEFFICIENT= 1.00000\n",
      "          STANDARD DEVIATION=",
  };
  for (const char* w : want) EXPECT_NE(r.find(w), std::string::npos) << w << "\nin:\n" << r;
}

// The 11-row table of a case whose row p (from 1) follows p + p*x/10 + x^2/20
// exactly, so the degree-2 intercept of row p is p.
PropertyTable quadratic_table(const std::vector<Real>& sigma) {
  PropertyTable t;
  const auto rows = table_rows(false);
  t.rows.assign(rows.begin(), rows.end());
  for (int p = 1; p <= t.size(); ++p) {
    std::vector<Real> row;
    for (Real s : sigma) row.push_back(p + p * s / 10.0f + s * s / 20.0f);
    t.values.push_back(row);
  }
  return t;
}

TEST(Extrapolate, FinalPropertiesComeFromTheDegreeOrderFits) {
  const std::vector<Real> sigma{4.0f, 3.5f, 3.0f, 2.5f, 2.0f};
  const PropertyTable t = quadratic_table(sigma);
  Settings settings;
  settings.order = 2;
  Captured o;
  std::ostringstream report;
  const Extrapolation e = extrapolate(settings, sigma, t);
  write_extrapolation(sigma, t, e, o.out, &report);
  const FinalProperties& f = e.props;
  EXPECT_NEAR(f.dt, 1.0f, 1e-3f);
  EXPECT_NEAR(f.dr, 2.0f, 1e-3f);
  EXPECT_NEAR(f.rg, 3.0f, 1e-3f);
  EXPECT_NEAR(f.volume, 4.0f, 1e-3f);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(f.tau[i], 5.0f + i, 1e-3f);
  EXPECT_NEAR(f.intrinsic_viscosity, 10.0f, 1e-3f);  // row 10
  EXPECT_NEAR(f.s, 11.0f, 1e-3f);                    // row 11

  // The log shows the degree-1 intercepts: for row 1 the line through
  // 1 + x/10 + x^2/20 at these sigmas crosses 0 at 1 - 0.05*(x1*x2 terms).
  std::vector<double> xs(sigma.begin(), sigma.end());
  const std::vector<Real> row1 = t.values[0];
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t k = 0; k < xs.size(); ++k) {
    sx += xs[k];
    sy += row1[k];
    sxx += xs[k] * xs[k];
    sxy += xs[k] * row1[k];
  }
  const double n = xs.size();
  const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
  const double a0_line = (sy - slope * sx) / n;
  const std::string log = o.log.str();
  const auto at = log.find(" Extrapolated values of the properties\n");
  ASSERT_NE(at, std::string::npos) << log;
  std::istringstream line(log.substr(at + 39));
  int count = 0;
  double first = 0.0;
  line >> count >> first;
  EXPECT_EQ(count, 12);
  EXPECT_NEAR(first, a0_line, 0.01 * std::fabs(a0_line));
  EXPECT_GT(std::fabs(a0_line - 1.0), 0.1);  // the two degrees really differ here

  const std::string r = report.str();
  EXPECT_NE(r.find(" FITTING PROPERTY # 1 TRASLATIONAL DIFFUSION COEFFI\n DEGREE 1"),
            std::string::npos)
      << r;
  const auto block = r.find(" FITTING PROPERTY #11 SEDIMENTATION COEFFICIENT    \n DEGREE 2");
  ASSERT_NE(block, std::string::npos) << r;
  const std::string value_tag = " EXTRAPOLATED VALUE=";
  const double reported = std::stod(r.substr(r.find(value_tag, block) + value_tag.size(), 11));
  EXPECT_NEAR(reported, 11.0, 2e-4 * 11.0);
  EXPECT_NE(r.find("Degree I= 2"), std::string::npos);
  EXPECT_NE(r.find(" Coef 3 "), std::string::npos);
}

TEST(Extrapolate, SingularFitLeavesZeroAndTheRunGoesOn) {
  // Two sigmas cannot carry a parabola.
  const std::vector<Real> sigma{3.0f, 1.5f};
  const PropertyTable t = quadratic_table(sigma);
  Settings settings;
  settings.order = 2;
  Captured o;
  const Extrapolation e = extrapolate(settings, sigma, t);
  write_extrapolation(sigma, t, e, o.out, nullptr);
  const FinalProperties& f = e.props;
  EXPECT_EQ(f.dt, 0.0f);
  EXPECT_EQ(f.s, 0.0f);
  EXPECT_NE(o.console.str().find("EL SISTEMA DE AJUSTE ES INDETERMINADO"), std::string::npos);
  // A zero that is no result says so where the results are read.
  const std::string warning =
      " *** Warning: the least-squares fit of the translational diffusion coefficient is "
      "singular: its extrapolated value is written as 0\n";
  EXPECT_NE(o.res.str().find(warning), std::string::npos) << o.res.str();
  EXPECT_NE(o.console.str().find(warning), std::string::npos);
}

}  // namespace
}  // namespace mortavel
