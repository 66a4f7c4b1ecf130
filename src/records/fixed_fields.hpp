// Fixed-column field readers on one line of text. Blanks inside the field are
// ignored, a comma ends the field early, an all-blank field reads as zero, and
// a real without a decimal point takes its last d digits as decimals.
// They throw FieldError on a bad field; the caller adds the file and line.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "records/input_error.hpp"

namespace mortavel::records {

// Accepted numbers: an optional sign, digits with an optional point, and an
// optional exponent (E, D or Q, or just a sign: "1.0E-08", "1.0D-8", "1.0-8").

// A whole number or real given as text without blanks; FieldError unless the
// whole text is one number (an empty text is an error here too). A real
// without a point takes its last `implied_decimals` digits as decimals.
long parse_integer(std::string_view text);
double parse_real(std::string_view text, int implied_decimals = 0);

// The field of `width` columns starting at column `first` (1-based); columns
// beyond the end of the line are blank; a comma cuts the field.
std::string_view field_text(std::string_view line, int first, int width);

long read_int_field(std::string_view line, int first, int width);
double read_real_field(std::string_view line, int first, int width, int decimals);
// Text in the field, padded with blanks to `width`. A comma does not cut text.
std::string read_text_field(std::string_view line, int first, int width);

// A free-format real taken from a fixed column range (the PDB coordinates):
// the first value in the field; blanks around it are ignored.
// A blank field is an error here.
double read_free_real_in_field(std::string_view line, int first, int width);

// Fields written for the readers above, by the layout formatter's rules
// (numbers right-justified and rounded to nearest, asterisks when a value
// does not fit): the columns of a record that a column reader takes apart,
// such as the PDB atom line that an mmCIF atom row stands for.
std::string int_field(long long value, int width);              // Iw
std::string real_field(double value, int width, int decimals);  // Fw.d
std::string text_field(std::string_view text, int width);       // Aw: cut, or padded on the right

// The InputError for a field that failed: "source:line: columns 1-8 (name): <reason>".
InputError field_input_error(const std::string& source, long line, int first, int width,
                             std::string_view name, const FieldError& error);

// One line of a fixed-column record, with its source and line number, so that
// each read names the field on error:
//   // cols 1-8 temperature (F8.4)
//   FixedRecord rec(line, "mortavel.dat", 8);
//   double t = rec.real("temperature", 1, 8, 4);
class FixedRecord {
 public:
  FixedRecord(std::string_view line, std::string source, long line_number)
      : line_(line), source_(std::move(source)), line_number_(line_number) {}

  long integer(std::string_view name, int first, int width) const;
  double real(std::string_view name, int first, int width, int decimals) const;
  double free_real(std::string_view name, int first, int width) const;
  std::string text(int first, int width) const { return read_text_field(line_, first, width); }

 private:
  std::string_view line_;
  std::string source_;
  long line_number_;
};

}  // namespace mortavel::records
