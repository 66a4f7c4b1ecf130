// Fixed-column field readers on one line of text. Blanks inside the field are
// ignored, a comma ends the field early, an all-blank field reads as zero, and
// a real without a decimal point takes its last d digits as decimals.
// They throw FieldError on a bad field; the caller adds the file and line.
#pragma once

#include <string>
#include <string_view>

namespace mortavel::records {

// The field of `width` columns starting at column `first` (1-based); columns
// beyond the end of the line are blank; a comma cuts the field.
std::string_view field_text(std::string_view line, int first, int width);

long read_int_field(std::string_view line, int first, int width);
double read_real_field(std::string_view line, int first, int width, int decimals);
// Text in the field, padded with blanks to `width`.
std::string read_text_field(std::string_view line, int first, int width);

// A free-format real taken from a fixed column range (the PDB coordinates):
// the first value in the field; blanks around it are ignored.
double read_free_real_in_field(std::string_view line, int first, int width);

}  // namespace mortavel::records
