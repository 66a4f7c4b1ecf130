// The layout formatter against lines written by a classic compiler for the
// same layouts and values (checked by hand where the two may differ: A fields
// are padded on the right here, by this program's rule).
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "records/layout.hpp"

namespace mortavel::records {
namespace {

// One row of the value table: an edit descriptor, the double to write and the exact text expected,
// blanks included; `name` only labels the row in a failure trace.
struct ValueCase {
  const char* name;
  const char* edit;
  double value;
  const char* want;
};

const ValueCase value_cases[] = {
    {"F rounds", "F8.3", 3.14159, "   3.142"},
    {"F overflow", "F5.2", 1234.5, "*****"},
    {"F huge", "F8.3", 1e300, "********"},
    {"F ties on the binary value", "F5.2", 0.125, " 0.12"},
    {"F 0.375 up", "F5.2", 0.375, " 0.38"},
    {"F binary just above tie", "F10.2", -9.005, "     -9.01"},
    {"F binary just below tie", "F5.2", 0.995, " 0.99"},
    {"F no decimals", "F5.0", 293.0, " 293."},
    {"F zero no decimals", "F5.0", 0.0, "   0."},
    {"F small no decimals", "F5.0", 0.3, "   0."},
    {"F leading zero dropped", "F3.2", 0.5, ".50"},
    {"F negative drops zero", "F4.2", -0.5, "-.50"},
    {"F negative zero rounded", "F6.2", -0.001, " -0.00"},
    {"F negative zero exact", "F6.2", -0.0, " -0.00"},
    {"F small negative", "F8.3", -0.0005, "  -0.001"},
    {"F NaN", "F8.3", std::numeric_limits<double>::quiet_NaN(), "********"},
    {"F infinity", "F6.1", -std::numeric_limits<double>::infinity(), "******"},
    {"F under 1P", "1P,F8.3", 1.5, "  15.000"},
    {"F under 3P", "3P,F12.2", 0.0123456, "       12.35"},
    {"E 0P", "E10.3", 12345.678, " 0.123E+05"},
    {"E negative drops zero", "E10.4", -0.5, "-.5000E+00"},
    {"E negative too wide", "E9.3", -1.0, "-.100E+01"},
    {"E 3-digit exponent", "E10.3", 1.5e120, " 0.150+121"},
    {"E 3-digit negative exponent", "E12.3", 1e-300, "   0.100-299"},
    {"E rounding carries the exponent", "E10.3", 9.9996e99, " 0.100+101"},
    {"E zero", "E10.3", 0.0, " 0.000E+00"},
    {"E negative zero", "E10.3", -0.0, "-0.000E+00"},
    {"E 1P", "1P,E11.3", 5.0e-7, "  5.000E-07"},
    {"E 1P zero", "1P,E10.3", 0.0, " 0.000E+00"},
    {"E 2P", "2P,E12.3", 12345.678, "   12.35E+03"},
    {"E -1P", "-1P,E12.3", 12345.678, "   0.012E+06"},
    {"E leading zero dropped to fit", "E8.3", 12345.678, ".123E+05"},
    {"E too narrow", "E7.3", 12345.678, "*******"},
    {"E with exponent digits", "E12.3E3", 1.5e-5, "  0.150E-004"},
    {"E exact binary digits", "E60.50", 1.0 / 3.0,
     "    0.33333333333333331482961625624739099293947219848633E+00"},
    {"F decimals wider than the field", "F8.50", 1.0, "********"},
    {"G zero", "G15.7", 0.0, "   0.000000    "},
    {"G fixed", "G15.7", 293.0, "   293.0000    "},
    {"G lower bound rounds up", "G15.7", 0.099999996, "  0.1000000    "},
    {"G just under 0.1", "G15.7", 0.0999999, "  0.9999990E-01"},
    {"G rounds to 10^d", "G15.7", 9999999.6, "  0.1000000E+08"},
    {"G just under 10^d", "G15.7", 9999999.4, "   9999999.    "},
    {"G negative small", "G10.3", -0.001, "-0.100E-02"},
    {"G fixed ignores 1P", "1P,G15.7", 293.0, "   293.0000    "},
    {"G E form applies 1P", "1P,G15.7", 1.0e-3, "  1.0000000E-03"},
    {"G 1P small", "1P,G12.4", 1.5e-3, "  1.5000E-03"},
};

// SCOPED_TRACE adds the row name and edit to each failure, so a wrong row is found without
// counting entries in the table.
TEST(FormatValue, OneEditOneValue) {
  for (const auto& c : value_cases) {
    SCOPED_TRACE(std::string(c.name) + ": " + c.edit);
    EXPECT_EQ(format_value(c.edit, c.value), c.want);
  }
}

// Same shape as ValueCase, but the value is a long long, so these calls reach the integer overload
// of format_value.
struct IntCase {
  const char* name;
  const char* edit;
  long long value;
  const char* want;
};

// I6.3 pads 7 to at least three digits, "007", then right-justifies it in six places. -1234 needs
// five places in I4, so the whole field becomes asterisks. The last two rows show that an integer
// is accepted by F and E descriptors.
const IntCase int_cases[] = {
    {"fits", "I5", 42, "   42"},
    {"negative", "I4", -123, "-123"},
    {"negative too wide", "I4", -1234, "****"},
    {"too wide", "I1", 12, "*"},
    {"minimum digits", "I6.3", 7, "   007"},
    {"integer in F field", "F6.1", 3, "   3.0"},
    {"integer in E field", "1P,E10.2", -250, " -2.50E+02"},
};

TEST(FormatValue, Integers) {
  for (const auto& c : int_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format_value(c.edit, c.value), c.want);
  }
}

// A text field is cut on the right when too long and blank-padded on the right when short. A with
// no width takes the text's own length.
TEST(FormatValue, TextFieldsCutOrPadOnTheRight) {
  EXPECT_EQ(format_value("A5", "abcdefgh"), "abcde");
  EXPECT_EQ(format_value("A5", "ab"), "ab   ");
  EXPECT_EQ(format_value("A", "whole text"), "whole text");
}

// `values` mixes integers, reals and texts in the order the layout's data fields take them. `want`
// holds one string per output line, with no newline.
struct LayoutCase {
  const char* name;
  const char* layout;
  std::vector<Value> values;
  std::vector<std::string> want;
};

// Reversion: when values remain at the final ')', a new line starts and output resumes at the last
// top-level group with its repeat count (7(1P,E10.2)), or at the start if there is none. The scale
// factor last set stays in force, so in the 1P/0P row the second line's E fields are written under
// 0P. A field that fills its width touches its neighbour, as in "-2.25001234.5679". Output stops
// at the first field that has no value.
const std::vector<LayoutCase> layout_cases = {
      {"two lines, 1P stays in force",
       "('   Translational diffusion coefficient:',1P,E11.3,' cm2/s',/,"
       "'         Stokes (translational) radius:',1P,E11.3,' cm ')",
       {5.0e-7, 4.29e-7},
       {"   Translational diffusion coefficient:  5.000E-07 cm2/s",
        "         Stokes (translational) radius:  4.290E-07 cm "}},
      {"temperature line",
       "(' T=',0P,F5.0,'K',5X,' eta= ',F8.5,' poise')",
       {293.0, 0.01},
       {" T= 293.K      eta=  0.01000 poise"}},
      {"integer and repeated F",
       "(1X,I5,3F9.4,3X,F9.4)",
       {42, 1.5, -2.25, 1234.56789, 0.00004},
       {"    42   1.5000  -2.25001234.5679      0.0000"}},
      {"repeated groups with 1P",
       "(3(1X,1P,E10.3),3X,3(1X,1P,E10.3))",
       {1.0, -2.0, 3.0, 4.0, 5.0, 6.0e-10},
       {"  1.000E+00 -2.000E+00  3.000E+00     4.000E+00  5.000E+00  6.000E-10"}},
      {"reversion to the last group, without the I2",
       "(1X,I2,2X,7(1P,E10.2))",
       {12, 1.0, -2.0, 3.0e-5, 4.0e5, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0},
       {" 12    1.00E+00 -2.00E+00  3.00E-05  4.00E+05  5.00E+00  6.00E+00  7.00E+00",
        "  8.00E+00  9.00E+00  1.00E+01  1.10E+01"}},
      {"reversion to the start",
       "(5X,7F10.2)",
       {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, -9.005},
       {"           1.00      2.00      3.00      4.00      5.00      6.00      7.00",
        "           8.00     -9.01"}},
      {"reversion keeps the scale factor in force at the end",
       "(1P,3(E10.2),0P,F6.1)",
       {1.0, 2.0, 3.0, 4.0, 5.0, 6.0},
       {"  1.00E+00  2.00E+00  3.00E+00   4.0", "  0.50E+01  0.60E+01"}},
      {"reversion to a group without repeat count",
       "(I3,(F6.2,' x'))",
       {1, 2.0, 3.0},
       {"  1  2.00 x", "  3.00 x"}},
      {"text after the last field is written, up to the next field",
       "(2(I3,'|'),'end')",
       {1, 2, 3, 4, 5},
       {"  1|  2|end", "  3|  4|end", "  5|"}},
      {"output stops at the first field without a value",
       "(I3,' t',I3,' u')",
       {5},
       {"  5 t"}},
      {"asterisks", "(' ERROR: INFO1=',I1)", {12}, {" ERROR: INFO1=*"}},
      {"F field under 1P", "(1P,E10.3,F8.3)", {12345.678, 1.5}, {" 1.235E+04  15.000"}},
      {"scale factor written without comma", "(1PE10.3,0PF8.3)", {12345.678, 1.5},
       {" 1.235E+04   1.500"}},
      {"G and E after 0P",
       "(1P,E11.3,F8.3,0P,F8.3,G12.4,E12.4)",
       {1.5, 1.5, 1.5, 1.5, 1.5},
       {"  1.500E+00  15.000   1.500   1.500      0.1500E+01"}},
      {"pseudo-PDB atom line",
       "('ATOM',I7,2X,'X',16X,3F8.3)",
       {17, 1.5, -20.25, 300.125},
       {"ATOM     17  X                   1.500 -20.250 300.125"}},
      {"leading slash: an empty line first",
       "(/,' Case: ',A20)",
       {"sphere"},
       {"", " Case: sphere              "}},
      {"slash alone: two empty lines", "(/)", {}, {"", ""}},
      {"trailing slash: an empty last line", "(F5.1,/)", {1.0}, {"  1.0", ""}},
      {"repeated quoted text", "(1X,10('*'))", {}, {" **********"}},
      {"doubled quote", "('It''s',I3)", {7}, {"It's  7"}},
      {"repeat count on I", "(3I2)", {1, 22, 333}, {" 122**"}},
      {"blanks at the end of a line are written", "(A,5X)", {"ab"}, {"ab     "}},
      {"blanks before a slash are written", "(A,5X,/,'x')", {"ab"}, {"ab     ", "x"}},
      {"blanks before text are", "(A,5X,'|')", {"ab"}, {"ab     |"}},
      {"blanks after the last value, before a field without one",
       "(2(I2,1X))", {7}, {" 7 "}},
      {"nested groups",
       "(2(1X,2(I2,',')),'/')",
       {1, 2, 3, 4},
       {"  1, 2,  3, 4,/"}},
};

// format_lines returns the output split into lines, so each expected line can be compared as its
// own string.
TEST(Format, LayoutsWithValues) {
  for (const auto& c : layout_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(format_lines(c.layout, c.values), c.want);
  }
}

// format ends every line with '\n'. A layout whose first field gets no value still yields one
// empty line.
TEST(Format, EachLineEndsWithNewline) {
  EXPECT_EQ(format("(/,' Case: ',A6)", {"abc"}), "\n Case: abc   \n");
  EXPECT_EQ(format("(I2)", {}), "\n");
}

// `fragment` only has to appear somewhere in the error message, not match it whole.
struct BadLayout {
  const char* layout;
  const char* fragment;
};

// Positions count from 1, starting at the '(': in "(1X,Q5)" the Q is the fifth character. Messages
// without a position are checked only for their fragment.
const BadLayout bad_layouts[] = {
    {"(1X,Q5)", "position 5: unknown edit descriptor 'Q'"},
    {"1X,I5", "position 1: a layout starts with '('"},
    {"(1X,I5", "missing ')'"},
    {"(1X,I5))", "text after the closing ')'"},
    {"(F8)", "expected '.'"},
    {"(F.3)", "field width"},
    {"(E10.)", "decimals"},
    {"(I0)", "at least 1"},
    {"(1X,,I5)", "empty item"},
    {"(1X,I5,)", "empty item"},
    {"('abc)", "unterminated quoted text"},
    {"(1X I5)", "expected ',' or ')'"},
    {"(3'*')", "needs parentheses"},
    {"(P,F8.3)", "needs a number before P"},
    {"(-2X)", "only on a scale factor"},
};

// Each message must quote the whole layout in double quotes and hold the fragment. ADD_FAILURE,
// unlike FAIL, does not return, so the remaining layouts are still checked.
TEST(CheckLayout, NamesTheLayoutAndPosition) {
  for (const auto& c : bad_layouts) {
    SCOPED_TRACE(c.layout);
    try {
      check_layout(c.layout);
      ADD_FAILURE() << "accepted";
    } catch (const LayoutError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(std::string("\"") + c.layout + "\""), std::string::npos) << what;
      EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
    }
  }
}

// These forms must parse: blanks and lower case, a scale factor joined straight to the next
// descriptor (1PE, 1P3E), slashes without commas, the colon, TR, and a repeated quoted group.
TEST(CheckLayout, AcceptsTheClassicForms) {
  for (const char* layout : {"()", "(/)", "(1PE11.3)", "(1P3E11.3)", "(2/)", "('a'/'b')",
                             "( 1X , I5 )", "(i5,f8.3)", "(I5:' more')", "(TR3,A)",
                             "(1X,77('*'),/,' FITTING PROPERTY #',I2,A30)"}) {
    SCOPED_TRACE(layout);
    EXPECT_NO_THROW(check_layout(layout));
  }
}

// With the colon, output ends as soon as no value is left. Without it, text is written up to the
// next data field.
TEST(Format, ColonStopsWhenNoValueIsLeft) {
  EXPECT_EQ(format_lines("(I3:' more')", std::vector<Value>{1}), std::vector<std::string>{"  1"});
  EXPECT_EQ(format_lines("(I3,' more')", std::vector<Value>{1}),
            std::vector<std::string>{"  1 more"});
}

// Each call pairs a value with a field of the wrong kind, or gives a value to a layout (or
// reverted group) that has no data field to take it; all of these throw LayoutError.
TEST(Format, WrongValueKindIsAProgramFault) {
  EXPECT_THROW(format("(I5)", {2.5}), LayoutError);
  EXPECT_THROW(format("(A5)", {3}), LayoutError);
  EXPECT_THROW(format("(F8.3)", {"text"}), LayoutError);
  EXPECT_THROW(format("(' no fields')", {1}), LayoutError);
  EXPECT_THROW(format("(I3,(' no fields'))", {1, 2}), LayoutError);
}

// This test changes the process-wide locale, so it must restore the old one before any expectation
// can fail.
TEST(Format, DoesNotDependOnTheLocale) {
  // A locale with a decimal comma must not change the point.
  const char* old = std::setlocale(LC_ALL, nullptr);
  // setlocale may return null, and its returned string may be overwritten by the next call, so the
  // name is copied into a std::string first.
  const std::string saved = old ? old : "C";
  // Machines without this locale skip the test instead of failing it.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no German locale";
  // In this locale the C library writes 3.142 as "3,142"; the expected text still uses a point.
  const std::string got = format_value("F8.3", 3.14159);
  // The locale is restored before EXPECT_EQ, so a failed comparison still leaves it as it was.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(got, "   3.142");
}

}  // namespace
}  // namespace mortavel::records
