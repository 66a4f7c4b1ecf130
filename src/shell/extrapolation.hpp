// Extrapolation of the shell-model properties to zero minibead radius:
// least-squares polynomials in sigma, whose constant term is the result.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "core/settings.hpp"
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
  // The standard error of the intercept c0 (see intercept_standard_error),
  // none when the points leave no degree of freedom.
  std::optional<double> intercept_error;
};

// LINSOLVE: replaces the leading m x m block of `a` by its inverse
// (Gauss-Jordan elimination with full pivoting). Returns 0, or 1 when the
// matrix is singular.
int invert_fit_matrix(FitMatrix& a, int m);

// LSQPOLY: fit with m coefficients by the normal equations, single precision.
// A singular system leaves every number 0 and sets `singular`; the report
// warns of it.
PolyFit fit_polynomial(std::span<const Real> x, std::span<const Real> y, int m);

// The extrapolation proper: for every row of the shell loop's `table`, the
// fits of degree 1 to settings.order in sigma, and the final properties from
// those of degree settings.order (a property that the table lacks stays 0).
// The extrapolation report (write_extrapolation) writes the tables, the
// fits and the warnings. Stops the run when the degree is out of range.
struct Extrapolation {
  int order = 0;  // the degree of the final fits
  FinalProperties props;
  std::vector<PropertyFit> fits;                // of degree settings.order, one per row
  std::vector<std::vector<PolyFit>> by_degree;  // [row][degree - 1]
};
Extrapolation extrapolate(const Settings& settings, std::span<const Real> sigma,
                          const PropertyTable& table);

}  // namespace mortavel
