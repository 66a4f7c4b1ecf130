// Free-format (list-directed) output: a blank, then the values in fixed
// default widths:
//   integers  right-aligned in 12 columns;
//   reals     in 15 columns, as G15.7: fixed form when the magnitude suits
//             seven significant digits (0.1 <= |x| < 1.0E7), else 1P,E15.7;
//   text      as it stands, with no padding.
#pragma once

#include <initializer_list>
#include <span>
#include <string>

#include "records/value.hpp"

namespace mortavel::records {

// One line, followed by '\n'.
std::string free_line(std::span<const Value> values);
std::string free_line(std::initializer_list<Value> values);

}  // namespace mortavel::records
