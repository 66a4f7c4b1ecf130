// Least-squares extrapolation of the shell-model properties to zero sigma.
#include "shell/extrapolation.hpp"

#include <cmath>
#include <fstream>
#include <string>

#include "core/gauss_jordan.hpp"
#include "records/layout.hpp"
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

void put(std::ostream* os, std::string_view layout, std::span<const records::Value> values) {
  if (os != nullptr) *os << records::format(layout, values);
}
void put(std::ostream* os, std::string_view layout,
         std::initializer_list<records::Value> values = {}) {
  if (os != nullptr) *os << records::format(layout, values);
}

}  // namespace

int invert_fit_matrix(FitMatrix& a, int m) {
  // The fits have always scaled the pivot row by the reciprocal of the pivot;
  // the extrapolated values keep that rounding.
  return gauss_jordan(a.v.data(), fit_matrix_order, m, PivotScaling::TimesReciprocal);
}

PolyFit fit_polynomial(std::span<const Real> x, std::span<const Real> y, int m, records::Outputs& out) {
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
    records::emit(out, records::Console,
                  "(' AVISO',10('*'),'EL SISTEMA DE AJUSTE ES INDETERMINADO')");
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

  // Equal values make SST zero; the test on the values themselves keeps a
  // rounded mean from turning a constant property into a spurious R.
  bool all_equal = true;
  for (Real v : y) all_equal = all_equal && v == y[0];
  const Real mean = b[0] / static_cast<Real>(n);
  Real sst = 0.0f;
  for (Real v : y) sst += (v - mean) * (v - mean);
  if (!all_equal && sst > 0.0f) {
    const Real r2 = 1.0f - fit.standard_deviation * fit.standard_deviation / (sst / static_cast<Real>(n));
    fit.correlation = r2 > 0.0f ? std::sqrt(r2) : 0.0f;
  } else {
    fit.correlation = 1.0f;
  }
  return fit;
}

void write_fit_report(std::ostream& report, std::string_view title, const PolyFit& fit,
              std::span<const Real> x, std::span<const Real> y) {
  std::ostream* os = &report;
  put(os, "(10X,60('-'),/,10X,A30,/)", {std::string(title)});
  put(os, "(10X,'FITTING DATA TO POLYNOMIAL OF DEGREE',I2,/,30X,'COEFFICIENTS')", {fit.coefficient_count - 1});
  for (int i = 0; i < fit.coefficient_count; ++i) put(os, "(10X,'A',I2,' =',1P,E11.4)", {i, fit.coefficients[i]});
  put(os, "(/,10X,10X,'X',14X,'Y',11X,'YCAL',9X,'YCAL-Y')");
  for (std::size_t k = 0; k < x.size(); ++k) {
    put(os, "(10X,4(1P,E11.4,4X))", {x[k], y[k], fit.fitted[k], fit.fitted[k] - y[k]});
  }
  put(os, "(/,10X,'CORRELATION COEFFICIENT=',F8.5)", {fit.correlation});
  put(os, "(10X,'STANDARD DEVIATION=',1P,E11.4,/,10X,60('-'),/)", {fit.standard_deviation});
}

std::vector<PolyFit> fit_polynomials(std::ostream* report, std::span<const int> degrees,
                              std::span<const Real> x, std::span<const Real> y,
                              std::string_view title, records::Outputs& out) {
  std::vector<PolyFit> fits;
  for (int d : degrees) {
    fits.push_back(fit_polynomial(x, y, d + 1, out));
    // A singular fit has nothing to show beyond the console warning.
    if (report != nullptr && !fits.back().singular) write_fit_report(*report, title, fits.back(), x, y);
  }
  return fits;
}

Extrapolation extrapolate(const Settings& settings, std::span<const Real> sigma,
                          const PropertyTable& table, records::Outputs& out, std::ostream* report) {
  using records::Value;
  const int order = settings.order;
  if (order < 1 || order > max_fit_degree) {
    throw RunStop(records::Console | records::Log,
                  "(' *** ERROR: ORDER=',I3,' : the degree of the shell extrapolation must be',"
                  "' between 1 and',I3)",
                  {order, max_fit_degree});
  }
  const int nsigma = static_cast<int>(sigma.size());
  const int nprop = table.size();
  std::vector<std::string> names;
  for (Property p : table.rows) names.emplace_back(table_name(p));

  records::emit(out, records::Log, "(' Values of the properties as a function of sigma')");
  {
    std::vector<Value> v(sigma.begin(), sigma.end());
    records::emit(out, records::Log, "(5X,7F10.2)", v);
  }
  for (int p = 0; p < nprop; ++p) {
    std::vector<Value> v;
    v.emplace_back(p + 1);
    v.insert(v.end(), table.values[p].begin(), table.values[p].end());
    records::emit(out, records::Log, "(1X,I2,2X,7(1P,E10.2))", v);
  }

  std::vector<int> degrees;
  for (int d = 1; d <= order; ++d) degrees.push_back(d);
  // fits[p][d - 1]: the coefficient store.
  std::vector<std::vector<PolyFit>> fits(nprop);
  for (int p = 0; p < nprop; ++p) {
    const std::string& title = names[p];
    fits[p] = fit_polynomials(report, degrees, sigma, table.values[p], title, out);
    for (int d = 1; d <= order; ++d) {
      const PolyFit& f = fits[p][d - 1];
      put(report,
          "(1X,77('*'),/,' FITTING PROPERTY #',I2,A30,/,' DEGREE',I2,' EXTRAPOLATED VALUE=',1P,"
          "E11.4)",
          {p + 1, title, d, f.coefficients[0]});
      std::vector<Value> higher(f.coefficients.begin() + 1, f.coefficients.begin() + d + 1);
      put(report, "(' THE NEXT POLYNOMIAL COEFFICIENTS ARE: ',6(1P,E11.4,2X))", higher);
      put(report, "(1X,77('*'),/)");
    }
  }

  records::emit(out, records::Log, "(' Extrapolated values of the properties')");
  {
    std::vector<Value> v;
    v.emplace_back(nprop + 1);
    for (int p = 0; p < nprop; ++p) v.emplace_back(fits[p][0].coefficients[0]);
    records::emit(out, records::Log, "(1X,I2,2X,7(1P,E10.2))", v);
  }

  put(report,
      "(/,' Tables with sigma and sigma-dependent values, and',/,' coefficients, ready be "
      "exported for graphics or manipulation',/,' One table for each degree')");
  for (int d = 1; d <= order; ++d) {
    put(report, "(/,'Degree I=',I2)", {d});
    for (int k = 0; k < nsigma; ++k) {
      std::vector<Value> v;
      v.emplace_back(sigma[k]);
      for (int p = 0; p < nprop; ++p) v.emplace_back(table.values[p][k]);
      put(report, "(1X,F5.2,2X,10(1P,E11.3))", v);
    }
    for (int j = 1; j <= d + 1; ++j) {
      std::vector<Value> v;
      v.emplace_back(j);
      for (int p = 0; p < nprop; ++p) v.emplace_back(fits[p][d - 1].coefficients[j - 1]);
      put(report, "(' Coef ',I1,1X,10(1P,E11.3))", v);
    }
  }

  // The final properties are the intercepts of the degree-ORDER fits. A
  // property that the table lacks (the NMR table has no Rg, volume, [eta]
  // or s) stays 0.
  Extrapolation result;
  for (int p = 0; p < nprop; ++p) {
    const PolyFit& f = fits[p][order - 1];
    // The case loop refuses the series that make every fit singular; one
    // that rounding makes singular still leaves a 0 that must not pass
    // for a result.
    if (f.singular) {
      records::emit_text(out, records::Console | records::Log | records::Res,
                         " *** Warning: the least-squares fit of the " +
                             std::string(property_description(table.rows[p])) +
                             " is singular: its extrapolated value is written as 0\n");
    }
    result.props[table.rows[p]] = f.coefficients[0];
    result.fits.push_back(PropertyFit{table.rows[p], std::vector<Real>(f.coefficients.begin(), f.coefficients.begin() + order + 1),
                                      f.standard_deviation, f.correlation, f.singular});
  }
  return result;
}

}  // namespace mortavel
