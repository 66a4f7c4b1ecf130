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
// The classic details, kept on purpose:
//   - numbers are rounded to nearest on their exact binary value, ties to
//     even ("0.125" in F5.2 is " 0.12", -9.005 in F10.2 is "     -9.01" since
//     the stored 9.005 lies just above the tie); NaN and infinities are asterisks;
//   - a negative value that rounds to zero keeps its sign, and so does a
//     negative zero: -0.001 in F6.2 is " -0.00";
//   - the leading "0" before the point is dropped only when the width needs it
//     (-0.5 in E10.4 is "-.5000E+00");
//   - Ew.d: 0.ddddE+xx under 0P; under kP (0 < k < d+2) k digits before the
//     point and d-k+1 after; an exponent of three digits drops the E
//     ("0.150+121"); an F field under kP shows the value times 10^k;
//   - Gw.d: when the value rounded to d significant digits has i = 0..d
//     integer digits, F(w-4).(d-i) and 4 blanks (scale factor ignored); zero
//     as F(w-4).(d-1) and 4 blanks; otherwise Ew.d under the scale factor;
//   - Aw cuts the text to w characters or pads it with blanks on the right;
//   - nX writes n blanks, also at the very end of a line;
//   - reversion starts a new line, goes back to the last top-level group with
//     its repeat count, and keeps the scale factor in force.
// Also accepted: Iw.m, Ew.dEe and Gw.dEe, TRn, ':' (stop here when no value
// is left), kP written straight before a field (1PE11.3), and / or : without
// commas around them.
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
// An integer may go to an F, E or G field; a real in an I field, a number in
// an A field or text in a numeric field is a LayoutError.
std::string format_value(std::string_view edit, const Value& value);

}  // namespace mortavel::records
