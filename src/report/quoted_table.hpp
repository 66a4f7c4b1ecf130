// The table a person reads after each case of a command-line run: the
// numbers papers quote, in their units, each with its uncertainty, then the
// conditions the case used and where each came from, then its warnings.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "model/case_results.hpp"

namespace mortavel {

// `file` is the structure file as typed, `name` the base name of the
// case's files.
void write_quoted_table(std::ostream& out, const std::string& file, const std::string& name,
                        const CaseOutcome& outcome, std::span<const std::string> warnings);

// A value and its uncertainty as a table shows them: the uncertainty to two
// significant digits and the value to the same decimal place ("14.93",
// "0.12"); without an uncertainty, the value to four significant digits and
// an empty uncertainty.
struct ValueText {
  std::string value;
  std::string uncertainty;
};
ValueText value_with_uncertainty(double value, std::optional<double> uncertainty);

}  // namespace mortavel
