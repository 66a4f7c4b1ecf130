// Least-squares extrapolation of the shell-model properties to zero sigma.
#include "shell/extrapolation.hpp"

#include <cmath>
#include <optional>

#include "core/gauss_jordan.hpp"
#include "records/run_stop.hpp"

namespace mortavel {

namespace {

// x^n by repeated multiplication in single precision, x^0 = 1.
Real power(Real x, int n) {
  Real p = 1.0f;
  for (int i = 0; i < n; ++i) p *= x;
  return p;
}

int distinct_values(std::span<const Real> x) {
  std::vector<Real> seen;
  for (Real v : x) {
    bool is_new = true;
    for (Real s : seen) is_new = is_new && s != v;
    if (is_new) seen.push_back(v);
  }
  return static_cast<int>(seen.size());
}

// The standard error of the intercept of a least-squares polynomial with m
// coefficients through the points x, whose residuals sum to `ssr` in
// square: sqrt(s^2 (X'X)^-1 [0][0]) with s^2 = SSR / (n - m), in double. It
// measures how well the points fix the intercept, nothing else. None when
// the fit has no degree of freedom left (n <= m) or X'X is singular.
std::optional<double> intercept_standard_error(std::span<const Real> x, double ssr, int m) {
  const int n = static_cast<int>(x.size());
  if (n <= m) return std::nullopt;
  std::array<double, fit_matrix_order * fit_matrix_order> a{};
  for (int r = 0; r < m; ++r) {
    for (int c = 0; c < m; ++c) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += std::pow(static_cast<double>(x[k]), r + c);
      a[r + fit_matrix_order * c] = s;
    }
  }
  if (gauss_jordan(a.data(), fit_matrix_order, m, PivotScaling::Divide) != 0) return std::nullopt;
  const double variance = ssr / (n - m) * a[0];
  if (!(variance >= 0.0) || !std::isfinite(variance)) return std::nullopt;
  return std::sqrt(variance);
}

}  // namespace

int invert_fit_matrix(FitMatrix& a, int m) {
  // The fits have always scaled the pivot row by the reciprocal of the pivot;
  // the extrapolated values keep that rounding.
  return gauss_jordan(a.v.data(), fit_matrix_order, m, PivotScaling::TimesReciprocal);
}

PolyFit fit_polynomial(std::span<const Real> x, std::span<const Real> y, int m) {
  const int n = static_cast<int>(x.size());
  PolyFit fit;
  fit.coefficient_count = m;
  fit.fitted.assign(n, 0.0f);

  FitMatrix a;
  std::array<Real, 11> b{};
  for (int r = 0; r < m; ++r) {
    for (int k = 0; k < n; ++k) b[r] += power(x[k], r) * y[k];
    for (int c = 0; c < m; ++c) {
      Real s = 0.0f;
      for (int k = 0; k < n; ++k) s += power(x[k], r + c);
      a(r, c) = s;
    }
  }
  // The normal matrix is singular exactly when there are fewer distinct
  // abscissae than coefficients; rounding can hide that from the pivot test
  // alone, so it is checked directly too.
  if (distinct_values(x) < m || invert_fit_matrix(a, m) != 0) {
    fit.singular = true;
    return fit;
  }
  for (int r = 0; r < m; ++r) {
    Real s = 0.0f;
    for (int c = 0; c < m; ++c) s += a(r, c) * b[c];
    fit.coefficients[r] = s;
  }
  Real ssr = 0.0f;
  for (int k = 0; k < n; ++k) {
    Real yc = fit.coefficients[0];
    for (int j = 1; j < m; ++j) yc += fit.coefficients[j] * power(x[k], j);
    fit.fitted[k] = yc;
    ssr += (y[k] - yc) * (y[k] - yc);
  }
  fit.standard_deviation = n > 1 ? std::sqrt(ssr / static_cast<Real>(n - 1)) : 0.0f;

  // R^2 = 1 - SSR/SST, the share of the values' spread that the fit
  // explains, in double. Mixing SSR/(n-1) with SST/n instead, as the
  // program once did, made R^2 negative (and R 0) for any property that
  // varies little with sigma, however well the line fits it.
  // Equal values make SST zero; the test on the values themselves keeps a
  // rounded mean from turning a constant property into a spurious R.
  bool all_equal = true;
  for (Real v : y) all_equal = all_equal && v == y[0];
  double mean = 0.0;
  for (Real v : y) mean += v;
  mean /= n;
  double sst = 0.0, ssr_exact = 0.0;
  for (int k = 0; k < n; ++k) {
    sst += (y[k] - mean) * (y[k] - mean);
    ssr_exact += (static_cast<double>(y[k]) - fit.fitted[k]) * (static_cast<double>(y[k]) - fit.fitted[k]);
  }
  if (!all_equal && sst > 0.0) {
    const double r2 = 1.0 - ssr_exact / sst;
    fit.correlation = static_cast<Real>(r2 > 0.0 ? std::sqrt(r2) : 0.0);
  } else {
    fit.correlation = 1.0f;
  }
  fit.intercept_error = intercept_standard_error(x, ssr_exact, m);
  return fit;
}

Extrapolation extrapolate(const Settings& settings, std::span<const Real> sigma,
                          const PropertyTable& table) {
  const int order = settings.order;
  if (order < 1 || order > max_fit_degree) {
    throw RunStop(records::Console | records::Log,
                  "(' *** ERROR: ORDER=',I3,' : the degree of the shell extrapolation must be',"
                  "' between 1 and',I3)",
                  {order, max_fit_degree});
  }
  Extrapolation result;
  result.order = order;
  const int nprop = table.size();
  result.by_degree.resize(nprop);
  for (int p = 0; p < nprop; ++p) {
    for (int d = 1; d <= order; ++d)
      result.by_degree[p].push_back(fit_polynomial(sigma, table.values[p], d + 1));
  }
  // The final properties are the intercepts of the degree-ORDER fits. A
  // property that the table lacks (the NMR table has no Rg, volume, [eta]
  // or s) stays 0; so does one whose fit is singular, which the report warns of.
  for (int p = 0; p < nprop; ++p) {
    const PolyFit& f = result.by_degree[p][order - 1];
    result.props[table.rows[p]] = f.coefficients[0];
    result.fits.push_back(PropertyFit{
        table.rows[p],
        std::vector<Real>(f.coefficients.begin(), f.coefficients.begin() + order + 1),
        f.standard_deviation, f.correlation, f.singular, f.intercept_error});
  }
  return result;
}

}  // namespace mortavel
