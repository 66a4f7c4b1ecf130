// Free-format (list-directed) output lines; the widths are set out in the header.
#include "records/free_output.hpp"

#include <cmath>
#include <string>

#include "records/layout.hpp"

namespace mortavel::records {
namespace {

std::string right(std::string s, std::size_t width) {
  if (s.size() < width) s.insert(0, width - s.size(), ' ');
  return s;
}

// Integers go through to_string, so a wide number widens the line instead of turning into
// asterisks. NaN and infinities are caught before format_value, which would write asterisks for
// them.
std::string free_value(const Value& v) {
  if (v.is_text()) return v.text();
  if (v.is_integer()) return right(std::to_string(v.integer()), 12);
  const double x = v.real();
  if (std::isnan(x)) return right("NaN", 15);
  if (std::isinf(x)) return right(x < 0 ? "-Infinity" : "Infinity", 15);
  return format_value("1P,G15.7", v);
}

}  // namespace

// The line opens with one blank, and the values are joined with no separator.
std::string free_line(std::span<const Value> values) {
  std::string line = " ";
  for (const auto& v : values) line += free_value(v);
  line += '\n';
  return line;
}

std::string free_line(std::initializer_list<Value> values) {
  return free_line(std::span<const Value>(values.begin(), values.size()));
}

}  // namespace mortavel::records
