// Extrapolation of the shell-model properties to zero minibead radius:
// least-squares polynomials in sigma, whose constant term is the result.
#pragma once

#include <array>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "model/properties.hpp"

namespace mortavel {

constexpr int max_fit_degree = 10;

constexpr int fit_matrix_order = max_fit_degree + 1;

// The normal matrix of a fit, order up to 11, element (r, c) 0-based,
// stored column by column.
struct FitMatrix {
  std::array<Real, fit_matrix_order * fit_matrix_order> v{};
  Real& operator()(int r, int c) { return v[r + fit_matrix_order * c]; }
  Real operator()(int r, int c) const { return v[r + fit_matrix_order * c]; }
};

// One least-squares polynomial y = a0 + a1 x + ... + a(m-1) x^(m-1).
// After a singular system every number stays 0 and `singular` is set.
struct PolyFit {
  int coefficient_count = 0;  // degree + 1
  std::array<Real, max_fit_degree + 1> coefficients{};  // c0 first
  std::vector<Real> fitted;   // the fitted values at the points
  Real standard_deviation = 0.0f;
  Real correlation = 0.0f;    // correlation coefficient
  bool singular = false;
};

// LINSOLVE: replaces the leading m x m block of `a` by its inverse
// (Gauss-Jordan elimination with full pivoting). Returns 0, or 1 when the
// matrix is singular.
int invert_fit_matrix(FitMatrix& a, int m);

// LSQPOLY: fit with m coefficients by the normal equations, single precision.
// A singular system writes the program's warning on the console.
PolyFit fit_polynomial(std::span<const Real> x, std::span<const Real> y, int m, records::Outputs& out);

// FITPRINT: the report of one fit.
void write_fit_report(std::ostream& report, std::string_view title, const PolyFit& fit,
              std::span<const Real> x, std::span<const Real> y);

// POLYFITS: one fit per degree in `degrees`, in that order; each one is
// reported on `report` when it is given (a singular one is not).
std::vector<PolyFit> fit_polynomials(std::ostream* report, std::span<const int> degrees,
                              std::span<const Real> x, std::span<const Real> y,
                              std::string_view title, records::Outputs& out);

// The extrapolation proper: the tables and fits on the log and on `report`
// (the .ext file, or null), and the final properties from the fits of degree
// settings.order. `sigma` is the series, `table` the shell loop's. The fits
// the final properties come from (one per table row) are kept for the
// reports that show them.
struct Extrapolation {
  FinalProperties props;
  std::vector<PropertyFit> fits;
};
Extrapolation extrapolate(const Settings& settings, std::span<const Real> sigma,
                          const PropertyTable& table, records::Outputs& out, std::ostream* report);

}  // namespace mortavel
