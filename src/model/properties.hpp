// The reported properties of a case: their names, the per-sigma table that
// the shell loop fills and the extrapolation reads, and the final values.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

enum class Property {
  Dt,                  // translational diffusion coefficient, cm2/s
  Dr,                  // rotational diffusion coefficient (mean eigenvalue), s-1
  Rg,                  // radius of gyration, cm
  Volume,              // volume, cm3
  Tau1, Tau2, Tau3, Tau4, Tau5,  // rotational relaxation times, s
  IntrinsicViscosity,  // cm3/g
  Sedimentation,       // svedberg
};

// The rows of the shell-property table, in the order the reports number
// them: eleven properties, or seven for NMR cases (no Rg, volume, [eta], s).
std::span<const Property> table_rows(bool nmr);

// The names of a property, one per place that shows it.
struct PropertyNames {
  // 30 characters, as the extrapolation report prints the table row.
  std::string_view table;
  // In a sentence: "translational diffusion coefficient", "relaxation time (2)".
  std::string_view description;
  std::string_view unit;        // "cm2/s", as the warnings print it
  std::string_view json_field;  // the JSON results file's key, with its unit
  std::string_view plot_label;  // the extrapolation plot's axis
};
const PropertyNames& names_of(Property p);

std::string_view table_name(Property p);
std::string_view property_description(Property p);

// Relaxation time i (0-based) as a property.
constexpr Property tau_property(int i) { return static_cast<Property>(static_cast<int>(Property::Tau1) + i); }

// The final values of a case (extrapolated, or of the one bead model).
// The value that the export file and the summary line carry for a property
// the method of the case did not compute (the intrinsic viscosity of the
// iterative method), as they carry -1 for an undefined sedimentation
// coefficient.
constexpr Real not_computed = -1.0f;

struct FinalProperties {
  Real dt = 0.0f;        // cm2/s
  Real dr = 0.0f;        // s-1, mean of the three eigenvalues
  Real rg = 0.0f;        // cm
  Real volume = 0.0f;    // cm3
  std::array<Real, 5> tau{};  // s
  Real s = 0.0f;         // svedberg
  Real intrinsic_viscosity = 0.0f;  // cm3/g; not_computed with the iterative method
  bool rotation_defined = true;     // false: Dr and the relaxation times are not defined

  Real& operator[](Property p);
  Real operator[](Property p) const { return const_cast<FinalProperties&>(*this)[p]; }
};

// The least-squares polynomial in sigma (angstrom) of one property, whose
// constant term is its extrapolated value: y = c0 + c1 sigma + ...
struct PropertyFit {
  Property property = Property::Dt;
  std::vector<Real> coefficients;  // degree + 1 values, c0 first
  Real standard_deviation = 0.0f;  // of the fit
  Real correlation = 0.0f;         // correlation coefficient
  bool singular = false;           // the normal equations were singular: all 0
  // The standard error of c0, the extrapolated value, from the scatter of
  // the points about the fit with n - (degree + 1) degrees of freedom; none
  // when there are no more points than coefficients.
  std::optional<double> intercept_error;

  Real at(Real sigma) const {
    Real y = 0.0f;
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) y = y * sigma + *c;
    return y;
  }
};

// One row per property, one column per sigma (largest sigma first).
struct PropertyTable {
  std::vector<Property> rows;
  std::vector<std::vector<Real>> values;  // values[row][k]

  int size() const { return static_cast<int>(rows.size()); }
};

}  // namespace mortavel
