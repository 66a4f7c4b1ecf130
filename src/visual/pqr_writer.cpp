// The PQR writer.
#include "visual/pqr_writer.hpp"

#include <cmath>
#include <cstdio>
#include <string>

namespace mortavel::visual {

namespace {

// `value` right-aligned in `width` columns with a blank before it: three
// decimals when they fit, fewer when they do not.
std::string number_field(double value, int width) {
  char text[64];
  for (int decimals = 3; decimals >= 0; --decimals) {
    const int n = std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
    if (n <= width && text[0] == ' ') return text;
  }
  // Too large for the field even without decimals: the number as it is.
  std::snprintf(text, sizeof text, " %.0f", value);
  return text;
}

// A serial (5 columns) or residue number (4 columns) in hybrid-36: decimal
// up to 99999 (9999), then upper-case base 36 starting at A0000 (A000).
std::string hybrid36(long n, int width) {
  long decimal_limit = 1;
  for (int i = 0; i < width; ++i) decimal_limit *= 10;
  std::string text(static_cast<std::size_t>(width), ' ');
  if (n < decimal_limit) {
    const std::string digits = std::to_string(n);
    text.replace(text.size() - digits.size(), digits.size(), digits);
    return text;
  }
  long first_letter = 10;  // "A" followed by width-1 zeros
  for (int i = 1; i < width; ++i) first_letter *= 36;
  long v = n - decimal_limit + first_letter;
  constexpr char base36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int i = width - 1; i >= 0; --i, v /= 36) text[static_cast<std::size_t>(i)] = base36[v % 36];
  return text;
}

}  // namespace

void write_pqr(const PqrModel& m, std::ostream& os) {
  os << "REMARK   1 " << m.remark << '\n';
  os << "REMARK   1 PQR: charge in columns 55-60 (0), radius in columns 61-66, angstrom\n";
  const long n = static_cast<long>(m.r.size());
  const long first_extra = n - m.nextra;
  std::string line;
  for (long i = 0; i < n; ++i) {
    const bool is_extra = i >= first_extra;
    line = is_extra ? "HETATM" : "ATOM  ";
    line += hybrid36(i + 1, 5);
    line += "  X   ";  // columns 12-17: the atom name in 13-16
    line += is_extra ? std::string_view("EXB") : m.residue.substr(0, 3);
    line += " A";
    line += hybrid36(i + 1, 4);
    line += "    ";
    const std::size_t k = static_cast<std::size_t>(i);
    line += number_field(double(m.x[k]) + m.origin[0], 8);
    line += number_field(double(m.y[k]) + m.origin[1], 8);
    line += number_field(double(m.z[k]) + m.origin[2], 8);
    line += number_field(0.0, 6);
    line += number_field(m.r[k], 6);
    os << line << '\n';
  }
  os << "END\n";
}

}  // namespace mortavel::visual
