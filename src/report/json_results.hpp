// The results of one case as a JSON document, for scripts and for people who
// run many structures: every value carries its unit in its field name and, where
// it matters, where it came from. Numbers keep every digit of the single-precision
// values the program computes, unlike the 4 digits of the fixed-layout reports.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

// One field of the parts of the document that hold a case's values,
// named once here: the document is written from these, and the Python
// module hands them over without making the document.
struct ValueField {
  enum class Kind : unsigned char { Number, Integer, Flag, Text, Numbers };
  std::string_view name;  // the document's field name, with its unit as the ending
  Kind kind = Kind::Number;
  // A number that is not finite is written as null. With a provenance or
  // an uncertainty the field is an object of "value" and those.
  Real number = 0.0f;
  const char* provenance = nullptr;
  bool has_uncertainty = false;
  Real uncertainty = 0.0f;  // null when not finite
  std::int64_t integer = 0;
  bool flag = false;
  std::string_view text;
  std::vector<Real> numbers;

  bool is_object() const { return provenance != nullptr || has_uncertainty; }
};

// The values of a case: the document's "settings", "properties" (in the
// order of the table), "derived" and, when computed, "diffusion_matrix".
struct CaseValues {
  std::vector<ValueField> settings;
  std::vector<ValueField> properties;
  std::vector<ValueField> derived;
  std::optional<DiffusionMatrix> diffusion;
};
CaseValues case_values(const JsonCase& c);

}  // namespace mortavel
