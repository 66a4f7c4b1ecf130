// The intermediate-file reader and the display-type dispatcher: exact round
// trip of the values, every damaged-file path with and without the operator,
// the capacities, and what each display type names and writes.
#include "visual/visual_beads.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_stop.hpp"
#include "support/run_stops.hpp"
#include "support/scratch_dir.hpp"
#include "visual/visual_models.hpp"
#include "support/captured_outputs.hpp"

namespace mortavel::visual {
namespace {

using testing::read_file;
using testing::ScratchDir;

using testing::Captured;

// Coordinates file text: n beads on the x axis, radius 1, and the given
// connector records.
std::string coords_text(int n, const std::vector<std::string>& connectors = {}) {
  std::string t = std::to_string(n) + "\n";
  for (int i = 1; i <= n; ++i) t += std::to_string(i) + " " + std::to_string(2 * i) + ".0 0 0 1.0\n";
  t += std::to_string(connectors.size()) + "\n";
  for (const auto& c : connectors) t += c + "\n";
  return t;
}

std::string colours_text(int n, int nc = 0) {
  std::string t = std::to_string(n) + "\n";
  for (int i = 1; i <= n; ++i) t += std::to_string(i) + " 3\n";
  t += std::to_string(nc) + "\n";
  for (int j = 1; j <= nc; ++j) t += std::to_string(j) + " 2\n";
  return t;
}

// The in-memory scene of the model drivers must report what reading the
// intermediate files of the same model reports, pause included.
TEST(CheckedScene, ReportsAsTheFileReaderDoes) {
  const Real inf = std::numeric_limits<Real>::infinity();
  const Real nan = std::numeric_limits<Real>::quiet_NaN();
  struct Row { const char* name; int beads; int bad_bead; int bad_axis; Real bad_value; };
  const Row rows[] = {
      {"sound", 3, -1, 0, 0.0f},
      {"infinite x of bead 1", 3, 0, 0, inf},
      {"NaN z of bead 2", 3, 1, 2, nan},
      {"negative infinite radius of bead 3", 3, 2, 3, -inf},
      {"more beads than the reader takes", bead_capacity + 1, -1, 0, 0.0f},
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
    std::stringstream coords, colours;
    write_coords_file(coords, s.x, s.y, s.z, s.r);
    write_colours_file(colours, s.colour);
    for (bool is_interactive : {false, true}) {
      Captured from_files, from_memory;
      std::istringstream operator_a("\nleft\n"), operator_b("\nleft\n");
      const auto read = read_visual_scene(coords, colours, from_files.out, {&operator_a, is_interactive});
      const auto checked = checked_scene(s, from_memory.out, {&operator_b, is_interactive});
      EXPECT_EQ(from_memory.console.str(), from_files.console.str());
      EXPECT_EQ(checked.has_value(), read.has_value());
      EXPECT_EQ(checked.has_value(), r.bad_bead < 0 && r.beads <= bead_capacity);
      // The pause took the same lines of operator input.
      EXPECT_EQ(operator_b.tellg(), operator_a.tellg());
    }
  }
}

TEST(ReadVisualScene, IntermediateFilesGiveBackTheExactValues) {
  const std::vector<Real> x = {0.1f, -1.0f / 3.0f, 1.0e-7f}, y = {123456.789f, 0.0f, -0.0f},
                          z = {3.4028235e38f, 1.17549435e-38f, 2.5f}, r = {1.0f / 7.0f, 0.3f, 1.0e30f};
  const std::vector<int> colour = {3, 4, 3};
  std::stringstream coords, colours;
  write_coords_file(coords, x, y, z, r);
  write_colours_file(colours, colour);

  // A 3-bead model: the count, three bead records, the connector count.
  std::vector<std::string> records;
  for (std::string line; std::getline(coords, line);) records.push_back(line);
  ASSERT_EQ(records.size(), 5u);
  EXPECT_EQ(records.front(), " 3");
  EXPECT_EQ(records.back(), " 0");

  Captured c;
  std::istringstream operator_in;
  auto scene = read_visual_scene(coords, colours, c.out, {&operator_in, false});
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->x, x);
  EXPECT_EQ(scene->y, y);
  EXPECT_EQ(scene->z, z);
  EXPECT_EQ(scene->r, r);
  EXPECT_EQ(scene->colour, colour);
  EXPECT_EQ(scene->connectors(), 0);
  EXPECT_EQ(c.console.str(), "");

  // A second read of the same streams starts again from their beginning.
  auto again = read_visual_scene(coords, colours, c.out, {&operator_in, false});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->x, x);
}

TEST(ReadVisualScene, ConnectorRecordsAreRead) {
  std::istringstream coords(coords_text(3, {"1 1 2 0.5", "2 3 2 0.25"})), colours(colours_text(3, 2));
  Captured c;
  std::istringstream operator_in;
  auto scene = read_visual_scene(coords, colours, c.out, {&operator_in, false});
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->first, (std::vector<int>{1, 3}));
  EXPECT_EQ(scene->second, (std::vector<int>{2, 2}));
  EXPECT_EQ(scene->connector_radius, (std::vector<Real>{0.5f, 0.25f}));
  EXPECT_EQ(scene->connector_colour, (std::vector<int>{2, 2}));
}

struct DamagedRow {
  const char* name;
  std::string coords, colours;
  std::string console;
};

TEST(Visualbeads, DamagedFilesGiveAnErrorLineAndNoFile) {
  const DamagedRow rows[] = {
      {"one bead less in the colours file", coords_text(2), colours_text(1),
       " *** ERROR in VisualBeads: Numbers of beads in the two files not equal           2           1\n"},
      {"bead index out of sequence", "2\n1 0 0 0 1\n3 1 0 0 1\n0\n", colours_text(2),
       " ERROR in VisualBeads when reading coordinates of bead           2\n"
       " Found line with bead index           3\n"},
      {"end of the coordinates file", "2\n1 0 0 0 1\n", colours_text(2),
       " ERROR in VisualBeads: End of file while reading coordinates file\n"},
      {"end of the colours file", coords_text(2), "2\n1 3\n",
       " ERROR in VisualBeads: End of file while reading colors file\n"},
      {"connector index out of sequence", coords_text(2, {"2 1 2 0.5"}), colours_text(2, 1),
       " ERROR in VisualBeads when reading data of connector            1\n"
       " Found line with connector index           2\n"},
      {"connector counts differ", coords_text(2, {"1 1 2 0.5"}), colours_text(2, 0),
       " *** ERROR in VisualBeads: Numbers of connectors in the two files not equal           1           0\n"},
      {"colour index out of sequence", coords_text(2), "2\n1 3\n1 3\n0\n",
       " ERROR in VisualBeads when reading color of bead            2\n"
       " Found line with bead index           1\n"},
      {"connector colour index out of sequence", coords_text(2, {"1 1 2 0.5"}), "2\n1 3\n2 3\n1\n5 2\n",
       " ERROR in VisualBeadswhen reading color of connector            1\n"
       " Found line with connector index           5\n"},
      {"not a number", "1\n1 0 zero 0 1\n0\n", colours_text(1),
       " ERROR in VisualBeads: coorcon.txt:2: expected a real number (y), found \"zero\"\n"},
      {"negative count", "-1\n0\n", colours_text(0),
       " ERROR in VisualBeads: negative number of beads          -1\n"},
  };
  for (const auto& row : rows) {
    for (bool is_interactive : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (is_interactive ? ", at a terminal" : ", batch"));
      ScratchDir dir;
      Captured c;
      std::istringstream coords(row.coords), colours(row.colours);
      std::istringstream operator_in("first answer\nsecond answer\n");
      visualbeads(display_vrml, coords, colours, "bad", c.out, {&operator_in, is_interactive});
      EXPECT_EQ(c.console.str(), row.console + (is_interactive ? " Press Enter to continue\n" : ""));
      EXPECT_FALSE(std::filesystem::exists("bad.vrml"));
      // At a terminal the pause takes exactly one line; a batch run takes none.
      std::string next;
      std::getline(operator_in, next);
      EXPECT_EQ(next, is_interactive ? "second answer" : "first answer");
    }
  }
}

TEST(Visualbeads, CapacitiesOfTheReader) {
  struct Row {
    const char* name;
    int nb;
    int nc;
    bool is_accepted;
    std::string warning;
  };
  const Row rows[] = {
      {"10000 beads", 10'000, 0, true, ""},
      {"10001 beads", 10'001, 0, false,
       "  *** WARNING subroutine VISUALBEADS:\n"
       "      Number of beads       10001 exceeds dimension       10000\n"
       "      RETURN (Graphics file not generated)\n"},
      {"25000 connectors", 2, 25'000, true, ""},
      {"25001 connectors", 2, 25'001, false,
       "  *** WARNING subroutine VISUALBEADS_1:\n"
       "      RETURN (Graphics file not generated)\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ScratchDir dir;
    std::vector<std::string> connectors;
    for (int j = 1; j <= row.nc; ++j) connectors.push_back(std::to_string(j) + " 1 2 0.1");
    std::istringstream coords(coords_text(row.nb, connectors)), colours(colours_text(row.nb, row.nc));
    Captured c;
    std::istringstream operator_in("untouched\n");
    // Display type 3 names its file without writing one: enough to see the
    // model accepted.
    visualbeads(3, coords, colours, "big", c.out, {&operator_in, true});
    if (row.is_accepted) {
      EXPECT_EQ(c.console.str(), "   * Output file will be :big.pov                       \n");
    } else {
      EXPECT_EQ(c.console.str(), row.warning);
      EXPECT_EQ(c.log.str(), "");
    }
    std::string next;
    std::getline(operator_in, next);
    EXPECT_EQ(next, "untouched");  // a capacity warning does not pause
  }
}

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
    ScratchDir dir;
    Captured c;
    buildvisual(display_pseudo_pdb, line_of_beads(row.radii), "m-she", c.out);
    const std::string warning = "* ---- WARNING: Unequal beads; all taken as bead 1\n";
    EXPECT_EQ(c.console.str(), (row.is_warned ? warning : "") +
                                   "   * Output file will be :m-she.bea                     \n");
    EXPECT_TRUE(std::filesystem::exists("m-she.bea"));
    EXPECT_EQ(c.log.str(),
              "  * Type of graphics file: Pseudo-PDB\n"
              "   * Output file will be :m-she.bea                     \n"
              "   * Output unit :14\n"
              " Visualization file has been generated:m-she.bea                     \n");
  }
}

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
    ScratchDir dir;
    Captured c;
    // 300 beads in a ring, each joined to its next neighbour about 17 times:
    // at most 34 neighbours, within one CONECT record.
    constexpr int nb = 300;
    VisualScene s = line_of_beads(std::vector<Real>(nb, 1.0f));
    for (int j = 0; j < row.nc; ++j) {
      s.first.push_back(1 + j % nb);
      s.second.push_back(1 + (j + 1) % nb);
      s.connector_radius.push_back(0.1f);
      s.connector_colour.push_back(2);
    }
    if (row.is_stop) {
      EXPECT_TRUE(testing::stops_the_run(c.out, [&] { buildvisual(row.display_type, s, "c", c.out); }));
      EXPECT_EQ(c.console.str(),
                "* ****ERROR SUBROUTINE BUILDVISUAL\n"
                "       Number of connectors        5001 greater than dimension        5000\n");
      EXPECT_FALSE(std::filesystem::exists("c.bea"));
    } else {
      buildvisual(row.display_type, s, "c", c.out);
      const std::string file = row.display_type == display_vrml ? "c.vrml" : "c.bea";
      const std::string text = read_file(file);
      const std::string_view mark = row.display_type == display_vrml ? "Cylinder" : "CONECT";
      std::size_t count = 0;
      for (auto p = text.find(mark); p != std::string::npos; p = text.find(mark, p + 1)) ++count;
      EXPECT_EQ(count, row.display_type == display_vrml ? 5001u : std::size_t{nb});
      EXPECT_EQ(c.console.str().find("maxcon"), std::string::npos);
    }
  }
}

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
    ScratchDir dir;
    Captured c;
    buildvisual(row.display_type, line_of_beads({1.0f}), "m", c.out);
    const std::string name = visual_file_name(row.name, "");
    EXPECT_EQ(c.console.str(), "   * Output file will be :" + name + "\n");
    EXPECT_EQ(c.log.str(), std::string(row.type_line) + "\n   * Output file will be :" + name +
                               "\n   * Output unit :14\n Visualization file has been generated:" +
                               name + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

TEST(Buildvisual, UnknownDisplayTypeStopsTheRun) {
  struct Row {
    int display_type;
    const char* console;
  };
  const Row rows[] = {
      {7, "*** ERROR Display type 7 not valid in this versionof VisualBeads\n"},
      {0, "*** ERROR Display type 0 not valid in this versionof VisualBeads\n"},
      {12, "*** ERROR Display type * not valid in this versionof VisualBeads\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.display_type);
    ScratchDir dir;
    Captured c;
    EXPECT_TRUE(testing::stops_the_run(c.out, [&] { buildvisual(row.display_type, line_of_beads({1.0f}), "m", c.out); }));
    EXPECT_EQ(c.console.str(), row.console);
    EXPECT_EQ(c.log.str(), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
}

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
    want.resize(30, ' ');
    EXPECT_EQ(visual_file_name(row.given, row.ending), want);
  }
}

}  // namespace
}  // namespace mortavel::visual
