// Final properties that are legal results but not physical ones: a value
// that is not positive, infinite or not a number is kept as computed, and the
// console, the log and the results file carry a warning that names the
// property and its likely cause.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/properties.hpp"
#include "records/outputs.hpp"

namespace mortavel {

// What the causes depend on beside the settings and the solution.
struct ModelFacts {
  bool is_extrapolated = false;  // a shell series; otherwise one bead model
  int beads = 0;                 // the beads of the one bead model
  int fewest_minibeads = 0;      // shell series: the smallest shell,
  Real fewest_sigma = 0.0f;      //   and its minibead radius, angstrom
  // The properties the case reports: NMR cases have no Rg, volume, [eta] or s.
  std::span<const Property> properties = table_rows(false);
};

// One line per property (the five relaxation times share one), each
// beginning " *** Warning:". Properties that the case did not compute are
// not checked.
std::vector<std::string> property_warnings(const Settings& settings, const SolutionConditions& c,
                                           const FinalProperties& props, const ModelFacts& model);

// The same lines on the console, the log and the results file.
void write_property_warnings(const Settings& settings, const SolutionConditions& c,
                             const FinalProperties& props, const ModelFacts& model,
                             records::Outputs& out);

}  // namespace mortavel
