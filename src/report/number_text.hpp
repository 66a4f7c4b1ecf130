#pragma once

#include <charconv>  // for to_chars
#include <string>

namespace mortavel {

// A number with a fixed count of decimals, as the table, the figures and the
// run's page print it: the same text whatever the locale.
inline std::string fixed_decimals(double v, int decimals) {
  char buf[400];  // room for the largest double written out in full
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("*");
}

}  // namespace mortavel
