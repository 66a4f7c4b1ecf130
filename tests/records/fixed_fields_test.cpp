// Fixed-column field reads: implied decimals, blanks, the comma rule, and
// the messages that name the field.
#include <gtest/gtest.h>

#include <string>

#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"

namespace mortavel::records {
namespace {

// One case for read_real_field: the line, the first column counted from 1 (so first 5 over "xxxx
// 12.5yyyy" starts at the two blanks), the width in columns, the number of implied decimals, and
// the value expected.
struct RealCase {
  const char* name;
  const char* line;
  int first, width, decimals;
  double want;
};

// Implied decimals only scale a field with no point: "     293" with 4 gives 293 × 10^-4 = 0.0293,
// while "293." stays 293. In "12,3456789" the comma ends the field at "12", and 1 implied decimal
// gives 1.2. "15E2" with 1 gives 1.5 × 10^2 = 150. Blank fields and columns past the line's end
// read zero.
const RealCase real_cases[] = {
    {"implied decimals", "     293", 1, 8, 4, 0.0293},
    {"point given", "    293.", 1, 8, 4, 293.0},
    {"negative implied", "      -1", 1, 8, 4, -0.0001},
    {"short line, point given", "20.", 1, 8, 4, 20.0},
    {"blanks inside ignored", " 2 9 3. ", 1, 8, 4, 293.0},
    {"comma ends the field", "293.,comment", 1, 8, 4, 293.0},
    {"comma ends, implied decimals", "12,3456789", 1, 8, 1, 1.2},
    {"all blank reads zero", "        ", 1, 8, 4, 0.0},
    {"past the end of the line", "12", 5, 8, 4, 0.0},
    {"exponent", "1.0E-08", 1, 10, 4, 1.0e-8},
    {"D exponent", " 1.5D+03", 1, 8, 2, 1500.0},
    {"exponent without letter", "1.5-3", 1, 8, 2, 1.5e-3},
    {"implied decimals with exponent", "15E2", 1, 8, 1, 150.0},
    {"columns in the middle", "xxxx  12.5yyyy", 5, 6, 0, 12.5},
    {"leading plus", "   +2.25", 1, 8, 4, 2.25},
};

// EXPECT_DOUBLE_EQ allows a few units in the last place, since values such as 0.0293 have no exact
// binary form.
TEST(ReadRealField, ClassicRules) {
  for (const auto& c : real_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(read_real_field(c.line, c.first, c.width, c.decimals), c.want);
  }
}

// Same as RealCase without implied decimals.
struct IntCase {
  const char* name;
  const char* line;
  int first, width;
  long want;
};

// Only the field's columns are read: "   123456" over width 6 sees "   123" and gives 123. An
// empty line reads 0, and "3,4" stops at the comma.
const IntCase int_cases[] = {
    {"right aligned", "    12", 1, 6, 12},
    {"left aligned", "12    ", 1, 6, 12},
    {"only the field's columns", "   123456", 1, 6, 123},
    {"blanks inside", " 1 2  ", 1, 6, 12},
    {"blank", "", 1, 6, 0},
    {"negative", "  -40", 1, 5, -40},
    {"comma", "3,4", 1, 6, 3},
};

TEST(ReadIntField, ClassicRules) {
  for (const auto& c : int_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_int_field(c.line, c.first, c.width), c.want);
  }
}

// Unlike the number readers, a text field keeps its commas and is padded with blanks to the full
// width, even when it starts past the end of the line.
TEST(ReadTextField, PaddedAndNotCutByComma) {
  EXPECT_EQ(read_text_field("sphere, small", 1, 20), "sphere, small       ");
  EXPECT_EQ(read_text_field("abcdefgh", 3, 4), "cdef");
  EXPECT_EQ(read_text_field("ab", 5, 3), "   ");
}

// Here the value is read with no implied decimals, so "    12  " gives 12 and not 0.0012. A field
// past the end of the line throws FieldError instead of reading zero.
TEST(ReadFreeRealInField, FirstValueInTheColumns) {
  // cols 31-38 x | 39-46 y | 47-54 z: the values touch, only the columns part them
  const char* atom = "ATOM      1  N   MET A   1      -8.901-112.500 100.250";
  EXPECT_DOUBLE_EQ(read_free_real_in_field(atom, 31, 8), -8.901);
  EXPECT_DOUBLE_EQ(read_free_real_in_field(atom, 39, 8), -112.5);
  EXPECT_DOUBLE_EQ(read_free_real_in_field(atom, 47, 8), 100.25);
  EXPECT_DOUBLE_EQ(read_free_real_in_field("    12  ", 1, 8), 12.0);  // no implied decimals
  EXPECT_THROW(read_free_real_in_field(atom, 60, 8), FieldError);
}

// want is only a part of the message that must appear in it.
struct BadCase {
  const char* name;
  const char* line;
  char kind;  // 'I' integer, 'F' real, 'L' free real
  const char* want;
};

// Each case is read over columns 1-20. The quoted text has its blanks trimmed, so "  -" is
// reported as "-".
const BadCase bad_cases[] = {
    {"letters in a real", "abc", 'F', "expected a real number, found \"abc\""},
    {"letter inside a real", "12.3x5", 'F', "found \"12.3x5\""},
    {"two points", "1.2.3", 'F', "found \"1.2.3\""},
    {"sign alone", "  -", 'F', "found \"-\""},
    {"exponent without digits", "1.0E", 'F', "found \"1.0E\""},
    {"real in an integer field", "2.5", 'I', "expected an integer, found \"2.5\""},
    {"integer out of range", "99999999999999999999", 'I', "found \"99999999999999999999\""},
    {"real overflows", "1.0E999", 'F', "found \"1.0E999\""},
    {"free real with junk", "12.3x5", 'L', "found \"12.3x5\""},
};

// The field writers build records that column readers take apart (the PDB
// line of an mmCIF atom row); each field must be what the layout writes.
TEST(FieldWriters, WriteWhatTheLayoutWrites) {
  // One value per field, written once field by field and once through a layout.
  struct Row { const char* name; long long serial; std::string atom; std::string residue; long seq; double x; };
  const Row rows[] = {
      {"ordinary", 12, "CA", "GLY", 7, 1.2345},
      {"tie to even on the binary value", 1, "N", "ALA", 1, 0.0625},
      {"negative zero keeps its sign", 1, "N", "ALA", 1, -0.0001},
      {"serial too wide for I5", 123456, "O", "HOH", 1, 0.0},
      {"residue number too wide for I4", 1, "C", "LYS", 10000, 0.0},
      {"coordinate too wide for F8.3", 1, "C", "LYS", -1000, 12345.6},
      {"long residue name is cut", 1, "C1'", "NAGAB", 1, -3.2},
      {"empty chain is a blank", 1, "P", "", 1, 9.9995},
  };
  // The rows cover rounding, signs, values too wide for their fields and names too long for
  // theirs. The test only requires the two paths to agree, not any particular text.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string fields = int_field(r.serial, 5) + text_field(r.atom, 4) +
                               text_field(r.residue, 3) + int_field(r.seq, 4) + real_field(r.x, 8, 3);
    std::string layout = format("(I5,A4,A3,I4,F8.3)", {r.serial, r.atom, r.residue, r.seq, r.x});
    layout.pop_back();  // the record's newline
    EXPECT_EQ(fields, layout);
  }
}

// Exactly one reader runs for each kind. Reaching ADD_FAILURE means it returned instead of
// throwing.
TEST(FixedFields, BadFieldsSayWhatWasFound) {
  for (const auto& c : bad_cases) {
    SCOPED_TRACE(c.name);
    try {
      if (c.kind == 'I') read_int_field(c.line, 1, 20);
      if (c.kind == 'F') read_real_field(c.line, 1, 20, 2);
      if (c.kind == 'L') read_free_real_in_field(c.line, 1, 20);
      ADD_FAILURE() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.want), std::string::npos) << e.what();
    }
  }
}

// The record keeps its source name and line number. Its reader turns a field error into an
// InputError that puts "source:line: columns a-b (field):" before the field's own message.
TEST(FixedRecord, MessageNamesSourceLineColumnsAndField) {
  const FixedRecord rec("abc     ", "mortavel.dat", 8);
  try {
    rec.real("temperature", 1, 8, 4);
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "mortavel.dat:8: columns 1-8 (temperature): expected a real number, found \"abc\"");
    EXPECT_EQ(e.source(), "mortavel.dat");
    EXPECT_EQ(e.line(), 8);
  }
}

TEST(InputErrorText, WithAndWithoutLine) {
  EXPECT_STREQ(InputError("a.dat", 3, "bad").what(), "a.dat:3: bad");
  EXPECT_STREQ(InputError("map.pix", 0, "record 2 at byte 8: bad").what(),
               "map.pix: record 2 at byte 8: bad");
}

}  // namespace
}  // namespace mortavel::records
