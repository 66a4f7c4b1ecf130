// The numbers a paper quotes, from the final properties of a case: each
// with its uncertainty where the extrapolation to zero sigma gives one, in
// the units the field uses, and the standard-state values D20,w and s20,w.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/case_input.hpp"
#include "model/properties.hpp"

namespace mortavel {

struct QuotedValue {
  std::string_view label;       // as the table prints it: "Dt", "D20,w", "f/f0"
  std::string_view table_unit;  // "1e-7 cm2/s", "A", "ns"; empty for a ratio
  double table_scale = 1.0;     // table value = value * table_scale
  std::string_view json_field;  // with its unit: "d20w_cm2_s"; empty for a final property
  double value = 0.0;           // in the unit of json_field (cgs, angstrom, svedberg)
  // One standard error of the extrapolated intercept, carried through the
  // formula of the value; none for a single bead model, a fit without a
  // degree of freedom, or a value that no fit gives (M, vbar).
  std::optional<double> uncertainty;
  bool is_derived = false;      // not a final property of the case
};

// The solvent that D20,w and s20,w refer to: water at 20 C, as the
// command line's defaults compute it (1.0016 cP, 0.99820 g/cm3).
double standard_water_viscosity_poise();
double standard_water_density_g_cm3();

// Dt, D20,w, Rh, s, s20,w, f/f0, Dr, tau_c = 1/(6 Dr), tau1..tau5, [eta],
// Rg, V: those the case defines (no rotation when it is undefined, no [eta]
// when it was not computed, no s, s20,w or f/f0 without M and vbar). `fits`
// are those of the extrapolation, empty for a single bead model.
std::vector<QuotedValue> quoted_values(const SolutionConditions& conditions,
                                       const FinalProperties& props,
                                       std::span<const PropertyFit> fits,
                                       std::span<const Property> defined);

}  // namespace mortavel
