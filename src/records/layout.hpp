// The field-notation formatter: a layout such as
//   (/,' Case: ',A20)   or   ('   Translational diffusion coefficient:',1P,E11.3,' cm2/s')
// together with its values gives the output lines.
//
// Supported items: quoted text ('' inside quotes is one quote), nX, /, kP,
// A and Aw, Iw, Fw.d, Ew.d, Gw.d, repeat counts on fields and on
// parenthesised groups. A layout starts a new line and its end ends the line.
// When more values are given than the layout has fields, the layout is used
// again from its last top-level parenthesised group (or from its start) on a
// new line. Output stops at the first data field for which no value is left.
// A value that does not fit its field fills the field with asterisks.
//
// Layouts are parsed once and kept in a cache, so that code can carry each
// layout verbatim where it is used.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/value.hpp"

namespace mortavel::records {

// A layout string that does not parse, or a value of the wrong kind for its
// field: a fault of the program, not of the user's input.
class LayoutError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Checks a layout; throws LayoutError naming the layout and the position.
void check_layout(std::string_view layout);

// The lines that the layout writes, without line terminators.
std::vector<std::string> format_lines(std::string_view layout, std::span<const Value> values);

// The same lines, each followed by '\n'.
std::string format(std::string_view layout, std::span<const Value> values);
std::string format(std::string_view layout, std::initializer_list<Value> values = {});

// Formats one value with one edit descriptor such as "F8.3" or "1P,E11.3".
std::string format_value(std::string_view edit, const Value& value);

}  // namespace mortavel::records
