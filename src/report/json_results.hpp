// The results of one case as a JSON document, for scripts and for people who
// run many structures: every value carries its unit in its field name and, where
// it matters, where it came from. Numbers keep every digit of the single-precision
// values the program computes, unlike the 4 digits of the fixed-layout reports.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "core/numeric.hpp"
#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "model/properties.hpp"
#include "report/json_document.hpp"
#include "report/kind_report.hpp"

namespace mortavel {

namespace nmr {
struct NmrResults;
}

// What the JSON file of a case is written from. `sigma` and `table` are empty
// for the kinds without shell models.
struct JsonCase {
  const Settings& settings;
  const CaseInput& input;
  const CaseResults& results;
  std::span<const Real> sigma;  // angstrom, largest first
  const PropertyTable& table;   // one column per sigma
  std::span<const PropertyFit> fits;  // one per table row
  std::span<const std::string> warnings;  // what the case warned of, in order
  const nmr::NmrResults* nmr = nullptr;   // NMR cases
  const KindReport& kind;
  std::span<const Property> properties;  // those the case reports, in table order
};

// The document; docs/json.md describes its fields.
void write_json_results(const JsonCase& c, std::ostream& out);

// The parts of that document that hold the case's values: "settings",
// "properties", "derived", "diffusion_matrix" (when computed) and
// "warnings", made as for the document.
JsonDocument json_values(const JsonCase& c);

}  // namespace mortavel
