// The bead-model file reader: layout, limits and bad lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "records/input_error.hpp"
#include "structure/bead_file.hpp"
#include "support/captured_outputs.hpp"
#include "support/run_stops.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

BeadModel read(const std::string& text, Captured& cap) {
  std::istringstream in(text);
  return read_bead_file(in, "beads.txt", testing::StructureNotesInto{cap});
}

TEST(BeadRead, ABeadMayGoOnOverSeveralLines) {
  const std::string one_line =
      "1.0E-08\n"
      "     3\n"
      "1.0 2.0 3.0 0.5\n"
      "4.0 5.0 6.0 0.7\n"
      "-7.5,8,9.25,1.1\n";
  // The unit and bead 1 carry trailing words, bead 2 is split over lines with a blank line in
  // between, and bead 3 has one number per line; all must read the same as one_line.
  const std::string split =
      "1.0E-08   unit: angstrom\n"
      "     3\n"
      "1.0 2.0 3.0 0.5 and a comment\n"
      "4.0, 5.0\n"
      "\n"
      "6.0 0.7\n"
      "-7.5\n8\n9.25\n1.1\n"
      "whatever follows the last bead is not read\n";
  Captured c1, c2;
  const BeadModel a = read(one_line, c1);
  const BeadModel b = read(split, c2);
  ASSERT_EQ(a.size(), 3);
  ASSERT_EQ(b.size(), 3);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(a.r, b.r);
  EXPECT_EQ(b.x[2], -7.5f);
  EXPECT_EQ(b.z[2], 9.25f);
  EXPECT_EQ(b.r[1], 0.7f);
  EXPECT_EQ(b.unit_cm, 1.0e-8f);
  // The layout leaves no trace in the echo either: both readings print identical console text.
  EXPECT_EQ(c1.console.str(), c2.console.str());
}

TEST(BeadRead, EchoesTheFirstAndLastBeads) {
  Captured cap;
  // With a single bead the first and last beads are the same bead, so its line is echoed twice.
  read("1.0E-08\n     1\n1.0 2.0 3.0 0.5\n", cap);
  const std::string want =
      " Number of beads:    1  Unit of length= 1.00E-08\n"
      " Write coordinates and radii of first and last beads:\n"
      "     1   1.0000   2.0000   3.0000      0.5000\n"
      "     1   1.0000   2.0000   3.0000      0.5000\n";
  EXPECT_EQ(cap.console.str(), want);
  // Console and log get the same echo; the results stream gets nothing from reading.
  EXPECT_EQ(cap.log.str(), want);
  EXPECT_EQ(cap.res.str(), "");
}

// Builds a file in units of 1e-7 cm with n beads of radius 1.5 on the x axis at 0, 3, 6, ...,
// after the given count line.
std::string beads_text(const std::string& count_line, int n) {
  std::string text = "1.0E-07\n" + count_line + "\n";
  for (int i = 0; i < n; ++i) text += std::to_string(3 * i) + ". 0 0 1.5\n";
  return text;
}

TEST(BeadRead, CountIsTakenFromColumnsOneToSix) {
  Captured cap;
  EXPECT_EQ(read(beads_text("    12", 12), cap).size(), 12);
  EXPECT_EQ(read(beads_text("    12   99", 12), cap).size(), 12);  // column 7 on is ignored
  // The same digits in columns 7-8 leave the field blank: no beads.
  Captured none;
  // Eight characters "      12" leave columns 1-6 blank, which counts as zero and stops the run.
  EXPECT_TRUE(testing::stops_the_run(none.out, [&] { read(beads_text("      12", 12), none); }));
  EXPECT_NE(none.console.str().find("the number of beads (columns 1-6 of line 2) must be at least 1"),
            std::string::npos)
      << none.console.str();
  EXPECT_EQ(none.console.str(), none.log.str());
}

TEST(BeadRead, RefusesMoreBeadsThanABeadModelHolds) {
  Captured ok;
  // 20000 beads is the largest count accepted, and all of them are read.
  EXPECT_EQ(read(beads_text(" 20000", 20000), ok).size(), 20000);
  // Only the count line: the refusal must come before any bead is read.
  const std::string counts[] = {" 20001", "999999"};
  for (const auto& count : counts) {
    SCOPED_TRACE(count);
    Captured cap;
    EXPECT_TRUE(testing::stops_the_run(cap.out, [&] { read("1.0E-08\n" + count + "\n", cap); }));
    const std::string said = cap.console.str();
    EXPECT_NE(said.find("the bead file beads.txt gives"), std::string::npos) << said;
    EXPECT_NE(said.find("a bead model holds at most 20000 beads"), std::string::npos) << said;
    EXPECT_EQ(said, cap.log.str());
  }
}

TEST(BeadRead, BadLinesNameTheFileAndLine) {
  const struct {
    const char* name;
    const char* text;
    const char* where;
    const char* what;
  } rows[] = {
      {"letter in a coordinate", "1.0E-08\n     2\n1 2 3 0.5\n1.0 2.0 abc 0.5\n", "beads.txt:4:",
       "bead 2"},
      {"letter in the unit", "one\n     1\n1 2 3 0.5\n", "beads.txt:1:", "unit of length"},
      {"letter in the count", "1.0E-08\n    1x\n1 2 3 0.5\n", "beads.txt:2:", "number of beads"},
      {"bead cut short by the end of the file", "1.0E-08\n     2\n1 2 3 0.5\n1 2\n",
       "beads.txt:5:", "bead 2"},
      {"zero radius", "1.0E-08\n     2\n1 2 3 0.5\n4 5 6 0\n", "beads.txt:4:",
       "radius must be positive"},
      {"negative radius", "1.0E-08\n     1\n1 2 3\n-0.5\n", "beads.txt:4:",
       "radius must be positive"},
      {"unit of zero", "0.\n     1\n1 2 3 0.5\n", "beads.txt:1:",
       "the unit of length: expected a positive number of centimetres"},
      {"negative unit", "-1.0E-08\n     1\n1 2 3 0.5\n", "beads.txt:1:", "found -1e-08"},
      {"unit below single precision", "1.0E-50\n     1\n1 2 3 0.5\n", "beads.txt:1:",
       "found 0"},
      {"unit beyond single precision", "1.0E+39\n     1\n1 2 3 0.5\n", "beads.txt:1:",
       "single-precision range"},
      // Squares of these overflow single precision: the scattering step once
      // converted the NaN that followed to a bin number.
      {"coordinate of 1e19", "1.0E-08\n     2\n1 2 3 0.5\n1e19 0 0 0.5\n", "beads.txt:4:",
       "bead 2: x = 1e+19 is beyond 1e+06 units of length"},
      {"coordinate of -3e38 on a second line", "1.0E-08\n     1\n1 2\n-3e38 0.5\n",
       "beads.txt:4:", "bead 1: z = -3e+38 is beyond"},
      {"radius of 1e30", "1.0E-08\n     1\n1 2 3 1e30\n", "beads.txt:3:",
       "bead 1: radius = 1e+30 is beyond"},
  };
  // Each row gives where, the prefix the message must start with, and what, a fragment found
  // anywhere in it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Captured cap;
    try {
      read(row.text, cap);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      const std::string msg = e.what();
      EXPECT_EQ(msg.rfind(row.where, 0), 0u) << msg;
      EXPECT_NE(msg.find(row.what), std::string::npos) << msg;
    }
  }
}

// The bound is a million units of length, whatever the unit: a model in
// nanometres may reach it exactly.
TEST(BeadRead, LengthsUpToAMillionUnitsAreKept) {
  Captured cap;
  // Bead 1 sits exactly at the bound, with x = -1e6 and radius 1e6, and both values are kept as
  // given.
  const BeadModel b = read("1.0E-07\n     2\n-1e6 0 0 1e6\n1e6 1e6 1e6 1\n", cap);
  ASSERT_EQ(b.size(), 2);
  EXPECT_EQ(b.x[0], -1.0e6f);
  EXPECT_EQ(b.r[0], 1.0e6f);
  EXPECT_EQ(b.unit_cm, 1.0e-7f);
}

TEST(BeadRead, OpensTheNamedFile) {
  const auto dir = std::filesystem::temp_directory_path() / "mortavel_bead_file_test";
  std::filesystem::create_directories(dir);
  const std::string name = (dir / "model.bea").string();
  {
    std::ofstream f(name);
    f << "1.0E-08\n     2\n0 0 0 1\n3 0 0 1\n";
  }
  Captured cap;
  const BeadModel beads = read_bead_file(name, testing::StructureNotesInto{cap});
  EXPECT_EQ(beads.size(), 2);
  // The echoed name is padded with blanks or cut to exactly 30 characters. The echo must start
  // with a blank line before the reading line.
  const std::string a30 = (name + std::string(30, ' ')).substr(0, 30);  // A30
  EXPECT_EQ(cap.console.str().rfind("\n Reading VANTO (beads) file: " + a30 + "\n", 0), 0u)
      << cap.console.str();

  const std::string missing = (dir / "absent.bea").string();
  try {
    read_bead_file(missing, testing::StructureNotesInto{cap});
    ADD_FAILURE() << "no error";
  } catch (const records::InputError& e) {
    // For a file that cannot be opened, the message starts with its path and a colon.
    EXPECT_EQ(std::string(e.what()).rfind(missing + ": ", 0), 0u) << e.what();
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mortavel
