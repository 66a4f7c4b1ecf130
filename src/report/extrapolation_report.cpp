// The extrapolation's lines, from its fits.
#include "report/extrapolation_report.hpp"

#include <string>
#include <vector>

#include "records/layout.hpp"

namespace mortavel {

namespace {

using records::Value;

// Both overloads write nothing to a null stream. This lets every line meant for the .ext file be
// skipped when `report` is null.
void put(std::ostream* os, std::string_view layout, std::span<const Value> values) {
  if (os != nullptr) *os << records::format(layout, values);
}
void put(std::ostream* os, std::string_view layout, std::initializer_list<Value> values = {}) {
  if (os != nullptr) *os << records::format(layout, values);
}

}  // namespace

// The degree is coefficient_count - 1: 3 coefficients print as degree 2, A 0 to A 2. x, y and
// fit.fitted are read at the same index k for each k in x.
void write_fit_report(std::ostream& report, std::string_view title, const PolyFit& fit,
                      std::span<const Real> x, std::span<const Real> y) {
  std::ostream* os = &report;
  put(os, "(10X,60('-'),/,10X,A30,/)", {std::string(title)});
  put(os, "(10X,'FITTING DATA TO POLYNOMIAL OF DEGREE',I2,/,30X,'COEFFICIENTS')",
      {fit.coefficient_count - 1});
  for (int i = 0; i < fit.coefficient_count; ++i)
    put(os, "(10X,'A',I2,' =',1P,E11.4)", {i, fit.coefficients[i]});
  put(os, "(/,10X,10X,'X',14X,'Y',11X,'YCAL',9X,'YCAL-Y')");
  for (std::size_t k = 0; k < x.size(); ++k) {
    put(os, "(10X,4(1P,E11.4,4X))", {x[k], y[k], fit.fitted[k], fit.fitted[k] - y[k]});
  }
  put(os, "(/,10X,'CORRELATION COEFFICIENT=',F8.5)", {fit.correlation});
  put(os, "(10X,'STANDARD DEVIATION=',1P,E11.4,/,10X,60('-'),/)", {fit.standard_deviation});
}

void write_extrapolation(std::span<const Real> sigma, const PropertyTable& table,
                         const Extrapolation& e, records::Outputs& out, std::ostream* report) {
  const int nsigma = static_cast<int>(sigma.size());
  const int nprop = table.size();
  std::vector<std::string> names;
  for (Property p : table.rows) names.emplace_back(table_name(p));

  // The log table has a heading row of the sigmas, then one row per property, numbered from 1.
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

  for (int p = 0; p < nprop; ++p) {
    const std::string& title = names[p];
    const std::vector<PolyFit>& fits = e.by_degree[p];
    // Each fit of a property comes first: a singular one gives a console warning only, and any
    // other goes to the report when there is one.
    for (const PolyFit& f : fits) {
      // A singular fit has nothing to show beyond the console warning.
      if (f.singular) {
        records::emit(out, records::Console,
                      "(' AVISO',10('*'),'EL SISTEMA DE AJUSTE ES INDETERMINADO')");
      } else if (report != nullptr) {
        write_fit_report(*report, title, f, sigma, table.values[p]);
      }
    }
    // fits[d - 1] is taken as the fit of degree d, and its coefficients[0] is the intercept, which
    // is the extrapolated value. `higher` holds coefficients 1 to d: for d = 2, coefficients[1]
    // and [2]. So the fit of degree d must hold at least d + 1 coefficients.
    for (int d = 1; d <= static_cast<int>(fits.size()); ++d) {
      const PolyFit& f = fits[d - 1];
      put(report,
          "(1X,77('*'),/,' FITTING PROPERTY #',I2,A30,/,' DEGREE',I2,' EXTRAPOLATED VALUE=',1P,"
          "E11.4)",
          {p + 1, title, d, f.coefficients[0]});
      std::vector<Value> higher(f.coefficients.begin() + 1, f.coefficients.begin() + d + 1);
      put(report, "(' THE NEXT POLYNOMIAL COEFFICIENTS ARE: ',6(1P,E11.4,2X))", higher);
      put(report, "(1X,77('*'),/)");
    }
  }

  // This summary row is numbered nprop + 1, after the property rows. It holds each property's
  // degree-1 intercept, so by_degree[p] must not be empty.
  records::emit(out, records::Log, "(' Extrapolated values of the properties')");
  {
    std::vector<Value> v;
    v.emplace_back(nprop + 1);
    for (int p = 0; p < nprop; ++p) v.emplace_back(e.by_degree[p][0].coefficients[0]);
    records::emit(out, records::Log, "(1X,I2,2X,7(1P,E10.2))", v);
  }

  put(report,
      "(/,' Tables with sigma and sigma-dependent values, and',/,' coefficients, ready be "
      "exported for graphics or manipulation',/,' One table for each degree')");
  // For each degree up to e.order: one row per sigma with every property's value, then d + 1
  // coefficient rows. For e.order = 2, degree 1 has Coef 1 and 2, and degree 2 has Coef 1 to 3.
  for (int d = 1; d <= e.order; ++d) {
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
      for (int p = 0; p < nprop; ++p) v.emplace_back(e.by_degree[p][d - 1].coefficients[j - 1]);
      put(report, "(' Coef ',I1,1X,10(1P,E11.3))", v);
    }
  }

  // The case loop refuses the series that make every fit singular; one that
  // rounding makes singular still leaves a 0 that must not pass for a result.
  for (const PropertyFit& f : e.fits) {
    // Written to all three streams: because it reaches the console and the results file, Outputs
    // also keeps it among the case's warnings when that list is set.
    if (f.singular) {
      records::emit_text(out, records::Console | records::Log | records::Res,
                         " *** Warning: the least-squares fit of the " +
                             std::string(property_description(f.property)) +
                             " is singular: its extrapolated value is written as 0\n");
    }
  }
}

}  // namespace mortavel
