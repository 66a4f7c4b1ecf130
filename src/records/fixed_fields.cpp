// Fixed-column fields read the classic way: blanks ignored, a comma ends the
// field, an all-blank field is zero, and implied decimals on reals.
#include "records/fixed_fields.hpp"

#include <charconv>  // for from_chars: locale-independent
#include <cmath>
#include <system_error>

#include "records/layout.hpp"

namespace mortavel::records {
namespace {

// Only space and tab count as blanks, so any other control character stays in the field and makes
// a number fail.
bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Every blank is dropped, not only those at the ends, so "1 234" reads as 1234, following the
// classic rule for blanks inside a numeric field.
std::string without_blanks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (!is_blank(c)) out += c;
  }
  return out;
}

std::string trimmed(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

// The message quotes the field with its outer blanks trimmed, so a field "  1x  " gives: expected
// an integer, found "1x".
[[noreturn]] void expected(const char* what, std::string_view found) {
  throw FieldError(std::string("expected ") + what + ", found \"" + trimmed(found) + "\"");
}

// Columns first..first+width-1 of the line, clipped to the line's length.
std::string_view columns(std::string_view line, int first, int width) {
  // A first column or width below 1 gives an empty view, which the readers treat as a blank field.
  // Example: line "12345" with first 4 and width 5 gives b = 3 and substr(3, min(5, 2)) = "45".
  if (first < 1 || width < 1) return {};
  const auto b = std::size_t(first - 1);
  if (b >= line.size()) return {};
  return line.substr(b, std::min(std::size_t(width), line.size() - b));
}

// `shown` is the text quoted in an error: the field as written, blanks and all.
long integer_of(std::string_view text, std::string_view shown) {
  std::size_t i = 0;
  bool negative = false;
  // A lone sign or an empty text fails at once. The sign is stripped here and only '-' is put
  // back, because from_chars does not accept a leading '+'.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) expected("an integer", shown);
  for (std::size_t j = i; j < text.size(); ++j) {
    if (!is_digit(text[j])) expected("an integer", shown);
  }
  long value = 0;
  // Appended to the sign: GCC 12 misreports an overlap (-Wrestrict) when the
  // sign is put in front of a temporary string.
  std::string digits = negative ? "-" : "";
  digits += text.substr(i);
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars reports a value beyond the range of long, such as twenty digits, as an error, which
  // becomes "an integer in range".
  if (r.ec != std::errc()) expected("an integer in range", shown);
  return value;
}

// The digits and a power-of-ten shift are gathered separately, and from_chars does one correctly
// rounded conversion of "digits e shift". Example: "12345" with 2 implied decimals gives
// "12345e-2" = 123.45, and "1.5-3" gives digits "15" with shift -1 - 3 = -4, so 0.0015.
double real_of(std::string_view text, int implied_decimals, std::string_view shown) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  long shift = 0;  // the value is digits * 10^shift
  bool has_point = false;
  while (i < n && is_digit(text[i])) digits += text[i++];
  if (i < n && text[i] == '.') {
    has_point = true;
    ++i;
    while (i < n && is_digit(text[i])) {
      digits += text[i++];
      --shift;
    }
  }
  if (digits.empty()) expected("a real number", shown);
  // Implied decimals apply only when no point is written: "123.4" read with 2 implied decimals
  // stays 123.4.
  if (!has_point) shift -= implied_decimals;
  if (i < n) {
    // Exponent: a letter E, D or Q and an optional sign, or a sign alone.
    const char c = text[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++i;
    } else if (c != '+' && c != '-') {
      expected("a real number", shown);
    }
    bool exp_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) exp_negative = text[i++] == '-';
    if (i == n) expected("a real number", shown);
    long exp = 0;
    for (; i < n; ++i) {
      if (!is_digit(text[i])) expected("a real number", shown);
      // Once the exponent reaches 100000 it stops growing, so long cannot overflow on a long run
      // of digits.
      if (exp < 100000) exp = exp * 10 + (text[i] - '0');
    }
    shift += exp_negative ? -exp : exp;
  }
  const std::string canonical = (negative ? "-" : "") + digits + "e" + std::to_string(shift);
  double value = 0;
  auto r = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  // All-zero digits return a signed zero whatever the exponent. This has to come before the check
  // below, which treats any other result of 0.0 as underflow and rejects it along with overflow.
  const bool all_zero = digits.find_first_not_of('0') == std::string::npos;
  if (all_zero) return negative ? -0.0 : 0.0;
  if (r.ec != std::errc() || !std::isfinite(value) || value == 0.0) {
    expected("a real number in range", shown);
  }
  return value;
}

}  // namespace

long parse_integer(std::string_view text) { return integer_of(text, text); }

double parse_real(std::string_view text, int implied_decimals) {
  return real_of(text, implied_decimals, text);
}

std::string_view field_text(std::string_view line, int first, int width) {
  std::string_view f = columns(line, first, width);
  // A comma ends the field early: columns holding "12,34" give "12". A field holding only a comma
  // then reads as blank, which is zero.
  if (auto comma = f.find(','); comma != std::string_view::npos) f = f.substr(0, comma);
  return f;
}

long read_int_field(std::string_view line, int first, int width) {
  const std::string_view f = field_text(line, first, width);
  const std::string text = without_blanks(f);
  if (text.empty()) return 0;  // an all-blank field reads as zero
  return integer_of(text, f);
}

double read_real_field(std::string_view line, int first, int width, int decimals) {
  const std::string_view f = field_text(line, first, width);
  const std::string text = without_blanks(f);
  if (text.empty()) return 0.0;  // an all-blank field reads as zero
  return real_of(text, decimals, f);
}

// Unlike the numeric readers, a comma stays in the text. A width below 1 gives an empty string.
std::string read_text_field(std::string_view line, int first, int width) {
  std::string text(columns(line, first, width));
  text.resize(std::size_t(std::max(width, 0)), ' ');
  return text;
}

// The value ends at the first blank, comma or slash, so "  1.5 2.0" reads as 1.5 and the rest of
// the field is not checked. No implied decimals apply.
double read_free_real_in_field(std::string_view line, int first, int width) {
  const std::string_view f = columns(line, first, width);
  std::size_t b = 0;
  while (b < f.size() && is_blank(f[b])) ++b;
  std::size_t e = b;
  while (e < f.size() && !is_blank(f[e]) && f[e] != ',' && f[e] != '/') ++e;
  if (e == b) throw FieldError("expected a real number, found a blank field");
  return real_of(f.substr(b, e - b), 0, f);
}

InputError field_input_error(const std::string& source, long line, int first, int width,
                             std::string_view name, const FieldError& error) {
  // The place reads "columns 3-10", or "column 3" when the width is 1, followed by the field's
  // name in parentheses when one is given.
  std::string place = "columns " + std::to_string(first) + "-" + std::to_string(first + width - 1);
  if (width == 1) place = "column " + std::to_string(first);
  if (!name.empty()) place += " (" + std::string(name) + ")";
  return InputError(source, line, place + ": " + error.what());
}

// Each reader turns a FieldError into an InputError that carries the source and line number. line_
// is only a view, so the line's text must outlive the record.
long FixedRecord::integer(std::string_view name, int first, int width) const {
  try {
    return read_int_field(line_, first, width);
  } catch (const FieldError& e) {
    throw field_input_error(source_, line_number_, first, width, name, e);
  }
}

double FixedRecord::real(std::string_view name, int first, int width, int decimals) const {
  try {
    return read_real_field(line_, first, width, decimals);
  } catch (const FieldError& e) {
    throw field_input_error(source_, line_number_, first, width, name, e);
  }
}

double FixedRecord::free_real(std::string_view name, int first, int width) const {
  try {
    return read_free_real_in_field(line_, first, width);
  } catch (const FieldError& e) {
    throw field_input_error(source_, line_number_, first, width, name, e);
  }
}

// One formatter for every field the program writes: these go through it.
std::string int_field(long long value, int width) {
  std::string edit(1, 'I');
  edit += std::to_string(width);
  return format_value(edit, value);
}

// For width 8 and 4 decimals the edit descriptor is "F8.4".
std::string real_field(double value, int width, int decimals) {
  std::string edit(1, 'F');
  edit += std::to_string(width);
  edit += '.';
  edit += std::to_string(decimals);
  return format_value(edit, value);
}

// The text is cut to the width, then padded on the right with blanks.
std::string text_field(std::string_view text, int width) {
  std::string field(text.substr(0, std::size_t(width)));
  field.resize(std::size_t(width), ' ');
  return field;
}

}  // namespace mortavel::records
