// The check of a scene and the display-type dispatcher: every bad-value path
// with and without the operator, the capacity, and what each display type
// names and writes.
#include "visual/visual_beads.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "records/run_stop.hpp"
#include "support/captured_outputs.hpp"
#include "support/memory_files.hpp"
#include "support/run_stops.hpp"
#include "visual/visual_models.hpp"

namespace mortavel::visual {
namespace {

using testing::Captured;
using testing::MemoryFiles;

// A scene is checked as the intermediate coordinates file that once held it
// was read: the message names that file and the line of the bad bead, and an
// operator at a terminal is asked to go on.
TEST(CheckedScene, BadValuesAndTooManyBeads) {
  // Infinite and NaN values are the numbers the check must reject on any axis or on the radius.
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  // bad_bead is a 0-based index, or -1 when every value is sound; bad_axis picks x, y, z or
  // radius, in that order.
  struct Row { const char* name; int beads; int bad_bead; int bad_axis; Real bad_value; std::string console; };
  // The line named is the bead number plus one, so bead 1 is reported at coorcon.txt:2 and bead 2
  // at coorcon.txt:3.
  const Row rows[] = {
      {"sound", 3, -1, 0, 0.0f, ""},
      {"infinite x of bead 1", 3, 0, 0, inf,
       " ERROR in VisualBeads: coorcon.txt:2: expected a real number (x), found \"inf\"\n"},
      {"NaN z of bead 2", 3, 1, 2, nan,
       " ERROR in VisualBeads: coorcon.txt:3: expected a real number (z), found \"nan\"\n"},
      {"negative infinite radius of bead 3", 3, 2, 3, -inf,
       " ERROR in VisualBeads: coorcon.txt:4: expected a real number (radius), found \"-inf\"\n"},
      {"more beads than a scene may have", bead_capacity + 1, -1, 0, 0.0f,
       "  *** WARNING subroutine VISUALBEADS:\n"
       "      Number of beads       10001 exceeds dimension       10000\n"
       "      RETURN (Graphics file not generated)\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    VisualScene s;
    for (int i = 0; i < r.beads; ++i) {
      s.x.push_back(Real(i));
      s.y.push_back(0.5f);
      s.z.push_back(-Real(i));
      s.r.push_back(1.0f);
      s.colour.push_back(3);
    }
    if (r.bad_bead >= 0) {
      std::vector<Real>* axes[4] = {&s.x, &s.y, &s.z, &s.r};
      (*axes[r.bad_axis])[r.bad_bead] = r.bad_value;
    }
    // A scene passes only with no bad value and at most bead_capacity beads; the 10001-bead row
    // fails on its count alone.
    const bool is_sound = r.bad_bead < 0 && r.beads <= bead_capacity;
    for (bool is_interactive : {false, true}) {
      SCOPED_TRACE(is_interactive ? "interactive" : "batch");
      Captured c;
      // A pause reads the empty first line; reading "left" afterwards proves that exactly one line
      // was taken.
      std::istringstream operator_in("\nleft\n");
      const auto checked = checked_scene(s, c.out, {&operator_in, is_interactive});
      EXPECT_EQ(checked != nullptr, is_sound);
      if (checked) {
        // The check hands back the address of the scene it was given.
        EXPECT_EQ(checked, &s);
      }
      // Only a bad value pauses, and only for an operator at a terminal.
      const bool pauses = r.bad_bead >= 0 && is_interactive;
      EXPECT_EQ(c.console.str(), r.console + (pauses ? " Press Enter to continue\n" : ""));
      std::string next;
      std::getline(operator_in, next);
      // Without a pause nothing was read, so the next line is the empty one.
      EXPECT_EQ(next, pauses ? "left" : "");
    }
  }
}

// Beads are placed three apart along x, all of the ordinary colour, with the given radii.
VisualScene line_of_beads(std::vector<Real> radii) {
  VisualScene s;
  for (std::size_t i = 0; i < radii.size(); ++i) {
    s.x.push_back(3.0f * i);
    s.y.push_back(0.0f);
    s.z.push_back(0.0f);
    s.r.push_back(radii[i]);
    s.colour.push_back(colour_ordinary_bead);
  }
  return s;
}

// Radii of 1.05 and 0.95 beside 1.0 draw no warning, while 1.2, 1.3 and 0.5 draw a single line,
// however many beads differ.
TEST(Buildvisual, PseudoPdbWarnsOnceAboutUnequalBeads) {
  struct Row {
    const char* name;
    std::vector<Real> radii;
    bool is_warned;
  };
  const Row rows[] = {
      {"within ten per cent", {1.0f, 1.05f, 0.95f}, false},
      {"several unequal beads", {1.0f, 1.2f, 1.3f, 0.5f}, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryFiles files;
    Captured c;
    buildvisual(display_pseudo_pdb, line_of_beads(row.radii), "m-she", files, c.out);
    const std::string warning = "* ---- WARNING: Unequal beads; all taken as bead 1\n";
    // The warning goes to the console only, before the file name, which is padded to 30
    // characters.
    EXPECT_EQ(c.console.str(), (row.is_warned ? warning : "") +
                                   "   * Output file will be :m-she.bea                     \n");
    EXPECT_EQ(files.names(), std::set<std::string>{"m-she.bea"});
    // The log names the display type and output unit 14, but never the warning.
    EXPECT_EQ(c.log.str(),
              "  * Type of graphics file: Pseudo-PDB\n"
              "   * Output file will be :m-she.bea                     \n"
              "   * Output unit :14\n"
              " Visualization file has been generated:m-she.bea                     \n");
  }
}

// The pseudo-PDB writer holds at most 5000 connectors and stops the run at 5001 before opening a
// file; the VRML writer takes 5001 and draws one cylinder for each.
TEST(Buildvisual, ConnectorTableOfThePseudoPdbFileHolds5000) {
  struct Row {
    const char* name;
    int display_type;
    int nc;
    bool is_stop;
  };
  const Row rows[] = {
      {"pseudo-PDB, 5000", display_pseudo_pdb, 5000, false},
      {"pseudo-PDB, 5001", display_pseudo_pdb, 5001, true},
      {"VRML, 5001", display_vrml, 5001, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryFiles files;
    Captured c;
    // 300 beads in a ring, each joined to its next neighbour about 17 times:
    // at most 34 neighbours, within one CONECT record.
    constexpr int nb = 300;
    VisualScene s = line_of_beads(std::vector<Real>(nb, 1.0f));
    for (int j = 0; j < row.nc; ++j) {
      // Connector j joins bead 1 + j mod 300 to the next bead round the ring, and bead 300 back to
      // bead 1.
      s.first.push_back(1 + j % nb);
      s.second.push_back(1 + (j + 1) % nb);
      s.connector_radius.push_back(0.1f);
      s.connector_colour.push_back(2);
    }
    if (row.is_stop) {
      EXPECT_TRUE(testing::stops_the_run(c.out, [&] { buildvisual(row.display_type, s, "c", files, c.out); }));
      EXPECT_EQ(c.console.str(),
                "* ****ERROR SUBROUTINE BUILDVISUAL\n"
                "       Number of connectors        5001 greater than dimension        5000\n");
      EXPECT_TRUE(files.names().empty());
    } else {
      buildvisual(row.display_type, s, "c", files, c.out);
      const std::string file = row.display_type == display_vrml ? "c.vrml" : "c.bea";
      const std::string text = files.text(file);
      const std::string_view mark = row.display_type == display_vrml ? "Cylinder" : "CONECT";
      std::size_t count = 0;
      for (auto p = text.find(mark); p != std::string::npos; p = text.find(mark, p + 1)) ++count;
      // Every bead of the ring has neighbours, so the pseudo-PDB file holds exactly one CONECT
      // record per bead, 300 in all.
      EXPECT_EQ(count, row.display_type == display_vrml ? 5001u : std::size_t{nb});
      // The CONECT part is written whole, so no maxcon error reaches the console.
      EXPECT_EQ(c.console.str().find("maxcon"), std::string::npos);
    }
  }
}

// Types 2 to 5 log their type, name and unit as if a file were made, but they open none.
TEST(Buildvisual, DisplayTypesTwoToFiveAreNamedOnly) {
  struct Row {
    int display_type;
    const char* type_line;
    const char* name;
  };
  const Row rows[] = {
      {2, "  * Type of graphics file: Pre - POV", "m.ppv"},
      {3, "  * Type of graphics file: Full POV", "m.pov"},
      {4, "  * Type of graphics file: Wormlike full POV", "m-worm.pov"},
      {5, "  * Type of graphics file: Pre - POLYRAY", "m.pi"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.type_line);
    MemoryFiles files;
    Captured c;
    buildvisual(row.display_type, line_of_beads({1.0f}), "m", files, c.out);
    // An empty ending gives the given name padded to 30 characters.
    const std::string name = visual_file_name(row.name, "");
    EXPECT_EQ(c.console.str(), "   * Output file will be :" + name + "\n");
    EXPECT_EQ(c.log.str(), std::string(row.type_line) + "\n   * Output file will be :" + name +
                               "\n   * Output unit :14\n Visualization file has been generated:" +
                               name + "\n");
    EXPECT_TRUE(files.names().empty());
  }
}

// An unknown type stops the run with one console line, before any log line or file.
TEST(Buildvisual, UnknownDisplayTypeStopsTheRun) {
  struct Row {
    int display_type;
    const char* console;
  };
  // The type is printed in one character, so 12 overflows and shows as *.
  const Row rows[] = {
      {7, "*** ERROR Display type 7 not valid in this versionof VisualBeads\n"},
      {0, "*** ERROR Display type 0 not valid in this versionof VisualBeads\n"},
      {12, "*** ERROR Display type * not valid in this versionof VisualBeads\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.display_type);
    MemoryFiles files;
    Captured c;
    EXPECT_TRUE(testing::stops_the_run(c.out, [&] { buildvisual(row.display_type, line_of_beads({1.0f}), "m", files, c.out); }));
    EXPECT_EQ(c.console.str(), row.console);
    EXPECT_EQ(c.log.str(), "");
    EXPECT_TRUE(files.names().empty());
  }
}

// The name is cut at its first blank, the ending is added, and the result is cut or padded to 30;
// "abcdefghijklmnopqrstuvwx-she" has 28 characters, so with ".bea" it has 32 and loses "ea", and
// an empty name leaves the ending alone.
TEST(VisualFileName, CutAtTheFirstBlankAndAtThirtyCharacters) {
  struct Row {
    const char* name;
    const char* given;
    const char* ending;
    const char* want;  // without the padding
  };
  const Row rows[] = {
      {"short name", "case1                         ", ".bea", "case1.bea"},
      {"blank inside", "ab cd", ".vrml", "ab.vrml"},
      {"24 characters and a suffix", "abcdefghijklmnopqrstuvwx-she", ".bea", "abcdefghijklmnopqrstuvwx-she.b"},
      {"30 characters, no blank", "abcdefghijklmnopqrstuvwxyz0123", ".bea", "abcdefghijklmnopqrstuvwxyz0123"},
      {"longer than 30", "abcdefghijklmnopqrstuvwxyz01234567", "", "abcdefghijklmnopqrstuvwxyz0123"},
      {"empty", "", "-she", "-she"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::string want = row.want;
    // Expected names are given unpadded and are filled with blanks to the 30 characters the
    // function returns.
    want.resize(30, ' ');
    EXPECT_EQ(visual_file_name(row.given, row.ending), want);
  }
}

}  // namespace
}  // namespace mortavel::visual
