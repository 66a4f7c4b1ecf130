// Free-format (list-directed) output: a blank, then the values one after
// the other, with no separator of their own:
//   integers  right-aligned in 12 columns (I12); one that needs more
//             columns takes them, rather than asterisks;
//   reals     in 15 columns, as 1P,G15.7: when the value rounded to seven
//             significant digits is 0.1 <= |x| < 1.0E7, fixed form F11.(7-i)
//             with i its integer digits, then 4 blanks ("   293.0000    ",
//             "  0.1000000    "); zero as F11.6 and 4 blanks ("   0.000000    ");
//             otherwise 1P,E15.7 ("  1.0000000E-03", " -2.5000000E+07",
//             "  1.0000000+100"); NaN and infinities as "NaN", "Infinity",
//             "-Infinity" right-aligned in 15 columns;
//   text      as it stands, with no padding.
// Example: {"Shell with N=", 12, "   sigma=", 2.5} gives
//   " Shell with N=          12   sigma=   2.500000    "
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
