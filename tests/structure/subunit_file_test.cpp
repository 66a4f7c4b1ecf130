// The subunit file: the measures of every body type, the assembly totals,
// the echo, and the faults that end a case or the run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "records/input_error.hpp"
#include "records/run_stop.hpp"
#include "structure/subunit_file.hpp"
#include "support/captured_outputs.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

// Reads the text under the name bodies.txt, so every message and error source checked below names
// that file, and sends the echo and the totals into the captured outputs.
SubunitStructure read_text(const std::string& text, Captured& o) {
  std::istringstream in(text);
  return read_subunit_file(in, "bodies.txt", testing::StructureNotesInto{o});
}

// Each row holds one body, or one extra bead, with the hand-worked volume, surface and square
// radius of gyration. For example, type 1 gives a volume of 4.1888 x 20 x 10 x 10 = 8377.6 and an
// s2 of (400 + 2 x 100) / 5 = 120.
TEST(SubunitFile, MeasuresOfEveryTypeByHand) {
  // a = 20, b = 10 (a = b = 10 for the extra bead), worked with the
  // constants of the formulas: pi 3.1416, 4 pi 12.5664, 4 pi / 3 4.1888.
  struct Row { const char* text; double volume, surface, s2; };
  const Row rows[] = {
      {"0\n1\n0 0 0 10\n", 4188.8, 0.0, 60.0},
      {"1\n1 0 0 0 0 0 20 10\n0\n", 8377.6, 2513.28, 120.0},
      {"1\n2 0 0 0 0 0 20 10\n0\n", 12566.4, 3141.6, 25.0 + 1600.0 / 12.0},
      {"1\n3 0 0 0 0 0 20 10\n0\n", 16755.2, 3769.92, 180.0},
      {"1\n4 0 0 0 0 0 20 10\n0\n", 12566.4, 3455.76, 25.0 + 1600.0 / 12.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Captured o;
    const SubunitStructure s = read_text(r.text, o);
    EXPECT_NEAR(s.volume, r.volume, 1e-5 * r.volume);
    // The extra-bead row has a surface of 0, where the relative tolerance alone would demand exact
    // equality; the added 1e-6 leaves room for rounding.
    EXPECT_NEAR(s.surface, r.surface, 1e-5 * r.surface + 1e-6);
    EXPECT_NEAR(s.rg2, r.s2, 1e-5 * r.s2);
  }
}

// Each ellipsoid lies 10 from the common centre, so the assembly's s2 is its own 120 plus 10
// squared, and its surface and volume are twice one body's (5027 and 16755).
TEST(SubunitFile, TwoEqualBodiesTwentyApart) {
  Captured o;
  const SubunitStructure s = read_text("2\n1 0 0 0 0 0 20 10\n1 20 0 0 45 30 20 10\n0\n", o);
  EXPECT_NEAR(s.rg2, 100.0 + 120.0, 1e-3);
  // The echo line holds the body's volume, its volume fraction of 0.500, its own s2, its squared
  // distance of 100 from the centre and its surface.
  EXPECT_NE(o.log.str().find("   1   8377.6   0.500   120.0   100.0  2513.3\n"), std::string::npos)
      << o.log.str();
  EXPECT_NE(o.console.str().find(" Square radius of gyration (A^2), Surface (A^2) and Volume (A^3) "
                                 "of the model:\n   2.200E+02   5.027E+03   1.676E+04\n"),
            std::string::npos)
      << o.console.str();
}

// The conversion uses 3.1416 for pi, the same constant as the formulas, so the expected radians
// are built with it too; the echo still prints the degrees as read.
TEST(SubunitFile, AnglesEchoedInDegreesAndKeptInRadians) {
  Captured o;
  const SubunitStructure s = read_text("1\n1 1 2 3 90 45 20 10\n0\n", o);
  ASSERT_EQ(s.bodies.size(), 1u);
  EXPECT_NEAR(s.bodies[0].theta, 90.0 * 3.1416 / 180.0, 1e-6);
  EXPECT_NEAR(s.bodies[0].phi, 45.0 * 3.1416 / 180.0, 1e-6);
  EXPECT_NE(o.log.str().find("   1    1    1.0    2.0    3.0   90.0   45.0      20.0      10.0\n"),
            std::string::npos)
      << o.log.str();
}

// NSUB counts only the typed bodies; the two extra beads are appended after them as type zero, so
// the total reported is 3.
TEST(SubunitFile, ExtraBeadsComeLastAsTypeZero) {
  Captured o;
  const SubunitStructure s = read_text("1\n4 0 0 0 0 0 20 10\n2\n30 0 0 5\n-30 0 0 4\n", o);
  EXPECT_EQ(s.nsub, 1);
  EXPECT_EQ(s.nextra, 2);
  ASSERT_EQ(s.bodies.size(), 3u);
  EXPECT_EQ(s.bodies[2].type, BodyType::ExtraBead);
  EXPECT_EQ(s.bodies[2].semilong, 4.0f);
  EXPECT_NE(o.console.str().find(" Thus the total number of subunits is:   3\n"), std::string::npos);
  EXPECT_NE(o.console.str().find(" NOTE: Extra beads not included in the surface"), std::string::npos);
  // The surface is the cylinder's alone.
  EXPECT_NEAR(s.surface, 3455.76, 1e-2);
}

// Values no body can be built from end the case, naming the file and line.
TEST(SubunitFile, BadValuesEndTheCaseNamingFileAndLine) {
  // Each row is rejected with a CaseStop, which ends only the case; writing it into the captured
  // outputs gives the console text checked for the message and the file name. A type of 1.3E13
  // cannot become an integer, so its message prints the value read instead of the EQUAL TO form.
  struct Row { const char* name; const char* text; const char* fragment; };
  const Row rows[] = {
      {"type 5", "2\n1 0 0 0 0 0 20 10\n5 0 0 0 0 0 20 10\n0\n", " **** TYPE FOR SUBUNIT  2, EQUAL TO 5 NOT VALID"},
      {"type 0 given as a subunit", "1\n0 0 0 0 0 0 20 10\n0\n", "EQUAL TO 0 NOT VALID"},
      {"type too large for an integer", "1\n1.3E13 0 0 0 0 0 20 10\n0\n",
       " **** TYPE FOR SUBUNIT  1 NOT VALID\n     bodies.txt, line     2: TYPE is 1 to 4, found   1.3000E+13"},
      {"zero semi-axis", "1\n1 0 0 0 0 0 20 0\n0\n", "SEMILONG and SEMISHORT must be positive"},
      {"negative semi-axis", "1\n1 0 0 0 0 0 -20 10\n0\n", "SEMILONG and SEMISHORT must be positive"},
      {"negative extra radius", "0\n1\n0 0 0 -1\n", "extra bead 1: the radius must be positive"},
      {"centre of 1e19", "1\n1 0 1e19 0 0 0 20 10\n0\n",
       "subunit 1: YCEN = 1e+19 is beyond 1e+06 Angstroms"},
      {"semi-axis of 1e30", "1\n1 0 0 0 0 0 1e30 10\n0\n",
       "subunit 1: SEMILONG = 1e+30 is beyond 1e+06 Angstroms"},
      {"angle beyond single precision", "1\n1 0 0 0 0 1e39 20 10\n0\n",
       "subunit 1: PHI = 1e+39 is beyond the range of single precision"},
      {"extra bead coordinate of -3e38", "0\n1\n-3e38 0 0 1\n",
       "extra bead 1: x = -3e+38 is beyond 1e+06 Angstroms"},
      {"extra bead radius of 1e30", "0\n1\n0 0 0 1e30\n",
       "extra bead 1: radius = 1e+30 is beyond 1e+06 Angstroms"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Captured o;
    try {
      read_text(r.text, o);
      ADD_FAILURE() << "accepted";
    } catch (const CaseStop& e) {
      e.write(o.out);
      EXPECT_NE(o.console.str().find(r.fragment), std::string::npos) << o.console.str();
      EXPECT_NE(o.console.str().find("bodies.txt"), std::string::npos) << o.console.str();
    }
  }
}

TEST(SubunitFile, BadTypeNamesItsLine) {
  Captured o;
  try {
    read_text("2\n1 0 0 0 0 0 20 10\n7 0 0 0 0 0 20 10\n0\n", o);
    ADD_FAILURE() << "accepted";
  } catch (const CaseStop& e) {
    e.write(o.out);
    EXPECT_NE(o.console.str().find("bodies.txt, line     3"), std::string::npos) << o.console.str();
  }
}

TEST(SubunitFile, ShortFileIsAReadErrorWithItsLine) {
  struct Row { const char* name; const char* text; long line; };
  const Row rows[] = {
      {"fewer subunits than NSUB", "3\n1 0 0 0 0 0 20 10\n1 9 0 0 0 0 20 10\n", 4},
      {"no NEXTRA", "1\n1 0 0 0 0 0 20 10\n", 3},
      {"fewer extra beads than NEXTRA", "0\n2\n1 2 3 4\n", 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Captured o;
    try {
      read_text(r.text, o);
      ADD_FAILURE() << "accepted";
    } catch (const records::InputError& e) {
      EXPECT_EQ(e.source(), "bodies.txt");
      EXPECT_EQ(e.line(), r.line);
    }
  }
}

TEST(SubunitFile, CapacityOfSubunitsAndExtraBeads) {
  // Builds NSUB subunits spaced 50 apart along x and NEXTRA beads at y = 100, so no values are
  // rejected and only the counts matter.
  auto file = [](int nsub, int nextra) {
    std::string t = std::to_string(nsub) + "\n";
    for (int i = 0; i < nsub; ++i) t += "1 " + std::to_string(50 * i) + " 0 0 0 0 20 10\n";
    t += std::to_string(nextra) + "\n";
    for (int i = 0; i < nextra; ++i) t += "0 " + std::to_string(50 * i) + " 100 5\n";
    return t;
  };
  {
    Captured o;
    // The capacity of 1000 covers subunits and extra beads together: 600 + 400 is accepted, while
    // one more bead stops the whole run.
    EXPECT_EQ(read_text(file(600, 400), o).bodies.size(), 1000u);
  }
  Captured o;
  try {
    read_text(file(600, 401), o);
    ADD_FAILURE() << "accepted";
  } catch (const RunStop& e) {
    e.write(o.out);
  }
  EXPECT_NE(o.console.str().find(" ERROR: Total number of subunits greater than dimension:1000"),
            std::string::npos)
      << o.console.str();
  Captured o2;
  // NSUB alone over 1000 stops the run with a RunStop rather than a short-file input error, so it
  // is refused before any body line is read.
  EXPECT_THROW(read_text("1001\n", o2), RunStop);
}

}  // namespace
}  // namespace mortavel
