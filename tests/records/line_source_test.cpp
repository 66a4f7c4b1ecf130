// Line-by-line input: fixed-column lines and free-format reads, with the
// place of every error.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>

#include "records/input_error.hpp"
#include "records/line_source.hpp"

namespace mortavel::records {
namespace {

TEST(LineSource, FixedColumnLinesInOrder) {
  std::istringstream in(
      "sphere of 20 A, test case\r\n"
      "     293\n"
      "\n"
      "  12\n");
  LineSource src(in, "mortavel.dat");
  EXPECT_EQ(src.read_text(10, "title"), "sphere of ");
  EXPECT_DOUBLE_EQ(src.read_real(8, 4, "temperature"), 0.0293);
  EXPECT_EQ(src.read_int(6, "blank line read as zero"), 0);  // fixed reads do not skip blanks
  EXPECT_EQ(src.read_int(6, "count"), 12);
  EXPECT_EQ(src.line_number(), 4);
  src.rewind();
  EXPECT_EQ(src.read_text(6, "title"), "sphere");
  EXPECT_EQ(src.line_number(), 1);
}

TEST(LineSource, EndOfFileNamesWhatWasExpectedAndTheLine) {
  std::istringstream in("one\ntwo\n");
  LineSource src(in, "mortavel.dat");
  src.next_line();
  src.next_line();
  try {
    src.read_real(8, 4, "viscosity");
    FAIL() << "read past the end";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(), "mortavel.dat:3: unexpected end of file, expected viscosity");
  }
  std::istringstream in2("\n\n");
  LineSource src2(in2, "beads.txt");
  double x = 0;
  try {
    src2.read_free(x, "unit of length");
    FAIL() << "read past the end";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(), "beads.txt:3: unexpected end of file, expected unit of length");
  }
}

// The columns in the message come from the field width: width 8 gives columns 1-8.
TEST(LineSource, FixedFieldErrorNamesColumns) {
  std::istringstream in("title\nabc\n");
  LineSource src(in, "mortavel.dat");
  src.next_line();
  try {
    src.read_real(8, 4, "temperature");
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(),
                 "mortavel.dat:2: columns 1-8 (temperature): expected a real number, found \"abc\"");
  }
}

// The items start at -1, so a -1 in `want` marks an item the read left unchanged.
struct FreeCase {
  const char* name;
  const char* text;
  std::array<double, 3> want;  // items start at -1
  bool complete;               // false when a slash ended the read
  double next;                 // the value read next, from the following line
};

// After the last item is filled, the rest of that line is dropped, so "3 4 comment" leaves 9 for
// the next read. "r*c" repeats c r times. "2*" with no value is two null values, which leave their
// items unchanged. A slash ends the read and leaves the remaining items unchanged.
const FreeCase free_cases[] = {
    {"blanks", "1 2 3\n9\n", {1, 2, 3}, true, 9},
    {"commas and blanks", "1.5, 2.5 ,3.5\n9\n", {1.5, 2.5, 3.5}, true, 9},
    {"across lines, blank lines skipped", "\n  1\n\n2\n3 4 comment\n9\n", {1, 2, 3}, true, 9},
    {"rest of last line ignored", "1 2 3 4 5 ! comment\n9\n", {1, 2, 3}, true, 9},
    {"slash leaves the rest unchanged", "1 / 2 3\n9\n", {1, -1, -1}, false, 9},
    {"slash right after a comma", "1,2,/\n9\n", {1, 2, -1}, false, 9},
    {"two commas: a null value", "1,,3\n9\n", {1, -1, 3}, true, 9},
    {"leading comma: a null value", ",2,3\n9\n", {-1, 2, 3}, true, 9},
    {"comma across a line end is one separator", "1\n,2 3\n9\n", {1, 2, 3}, true, 9},
    {"D exponent", "1.0D-8 2e3 -4.\n9\n", {1.0e-8, 2000, -4}, true, 9},
    {"no implied decimals", "293 1 2\n9\n", {293, 1, 2}, true, 9},
    {"repeat count", "3*0.5\n9\n", {0.5, 0.5, 0.5}, true, 9},
    {"null repeat", "2* 7\n9\n", {-1, -1, 7}, true, 9},
};

// The second, single-value read shows where the first read left the source: always at the line
// after the one that ended it.
TEST(ReadFree, ListDirectedRules) {
  for (const auto& c : free_cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    LineSource src(in, "test.dat");
    std::array<double, 3> items{-1, -1, -1};
    EXPECT_EQ(src.read_free(items, "three values"), c.complete);
    EXPECT_EQ(items, c.want);
    double next = 0;
    EXPECT_TRUE(src.read_free(next, "next value"));
    EXPECT_DOUBLE_EQ(next, c.next);
  }
}

// The comment after 0.01 is dropped with the rest of its line. A slash before any value returns
// false and leaves n at 7; the next read then takes 4 from the following line.
TEST(ReadFree, OneValueAndItsComment) {
  std::istringstream in("  0.01   ! viscosity in poise\n/\n  4\n");
  LineSource src(in, "mortavel.dat");
  float eta = 0;
  EXPECT_TRUE(src.read_free(eta, "ETA"));
  EXPECT_FLOAT_EQ(eta, 0.01f);
  int n = 7;
  EXPECT_FALSE(src.read_free(n, "NSIGMA"));  // a slash before any value
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(src.read_free(n, "NSIGMA"));
  EXPECT_EQ(n, 4);
}

struct BadFree {
  const char* name;
  const char* text;
  const char* want;
};

// Only the start of each message is checked, so text may follow it. A repeat count of 0 is
// rejected.
const BadFree bad_free[] = {
    {"real in an integer item", "\n2.5\n", "in.dat:2: IDIFF6: expected an integer, found \"2.5\""},
    {"word in an integer item", "yes\n", "in.dat:1: IDIFF6: expected an integer, found \"yes\""},
    {"bad repeat count", "0*3\n", "in.dat:1: IDIFF6: expected a repeat count of at least 1"},
};

TEST(ReadFree, BadValuesNameTheLine) {
  for (const auto& c : bad_free) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    LineSource src(in, "in.dat");
    int v = 0;
    try {
      src.read_free(v, "IDIFF6");
      ADD_FAILURE() << "accepted";
    } catch (const InputError& e) {
      // rfind with position 0 can only match at the start, so comparing the result with 0 tests
      // for a prefix.
      EXPECT_EQ(std::string(e.what()).rfind(c.want, 0), 0u) << e.what();
    }
  }
  // A word in a real item gives the same message as in an integer item, naming the item
  // description and the line.
  std::istringstream in("1.0 abc\n");
  LineSource src(in, "beads.txt");
  std::array<float, 2> xy{};
  try {
    src.read_free(xy, "bead 1");
    FAIL() << "accepted";
  } catch (const InputError& e) {
    EXPECT_STREQ(e.what(), "beads.txt:1: bead 1: expected a real number, found \"abc\"");
  }
}

// read_free_int fills an array of long and crosses line ends just as the real reads do.
TEST(ReadFree, IntegerLists) {
  std::istringstream in("10, 20\n30\n");
  LineSource src(in, "in.dat");
  std::array<long, 3> dims{};
  EXPECT_TRUE(src.read_free_int(dims, "NROWS, NCOLUMNS, NSLICES"));
  EXPECT_EQ(dims, (std::array<long, 3>{10, 20, 30}));
}

}  // namespace
}  // namespace mortavel::records
