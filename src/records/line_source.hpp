// Text input read line by line, with the name of the source and the number of
// the last line read, so that every read error can name both. Fixed-column,
// text and free-format reads all start on the next unread line.
#pragma once

#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mortavel::records {

class LineSource {
 public:
  LineSource(std::istream& in, std::string source);

  // The next line without its terminator (a trailing CR is dropped), or
  // nothing at the end of the input.
  std::optional<std::string> next_line();
  // The next line; at the end of the input throws InputError
  // "unexpected end of file, expected <what>", numbered as the missing line.
  std::string require_line(std::string_view what);

  // Fixed-column reads: each consumes exactly one line (a blank line reads as
  // blank text or zero). A bad field reads
  //   "source:line: columns 1-8 (<what>): expected a real number, found \"abc\"".
  // Text in columns 1..width, padded with blanks.
  std::string read_text(int width, std::string_view what);
  // An integer in columns 1..width (Iw).
  long read_int(int width, std::string_view what);
  // A real in columns 1..width with d implied decimals (Fw.d, Gw.d).
  double read_real(int width, int decimals, std::string_view what);
  // The same for a value kept in single precision: one beyond its range
  // ("1E39") reads
  //   "source:line: columns 1-8 (<what>): expected a real number in
  //    single-precision range, found \"1E39\"".
  float read_real_single(int width, int decimals, std::string_view what);
  // The same, with the field's text (blanks trimmed) and whether its implied
  // decimals changed the value: a number written without a point ("293" in
  // F8.4 reads as 0.0293).
  struct RealField {
    float value = 0.0f;
    std::string text;
    bool implied_decimals_applied = false;
  };
  RealField read_real_single_field(int width, int decimals, std::string_view what);

  // Free-format reads. Each starts on the next unread line, skips blank lines,
  // takes values separated by blanks or commas from as many lines as needed and
  // ignores the rest of the last line read. A slash ends the read: the items
  // not yet read keep their values (and the function returns false). Two
  // commas in a row (or a comma first) leave that one item unchanged; "r*c"
  // stands for r copies of c and "r*" for r unchanged items. Reals take no
  // implied decimals and accept E, D or Q exponents ("1.0D-8"); an integer
  // item given "2.5" is an error. Errors read
  //   "source:line: <what>: expected a real number, found \"abc\"" and
  //   "source:line: unexpected end of file, expected <what>" (the line after the last).
  bool read_free(std::span<double> items, std::string_view what);
  bool read_free(std::span<float> items, std::string_view what);
  bool read_free_int(std::span<long> items, std::string_view what);
  // One value; returns false (value unchanged) when a slash ends the read.
  bool read_free(double& item, std::string_view what);
  bool read_free(float& item, std::string_view what);
  bool read_free(int& item, std::string_view what);

  // Back to the first line.
  void rewind();

  const std::string& source() const { return source_; }
  long line_number() const { return line_; }

 private:
  std::istream& in_;
  std::string source_;
  long line_ = 0;
};

}  // namespace mortavel::records
