// The visual-file drivers: which models are shown in which working mode, the
// file names built from NAMEOUT, the log lines and the colours of extra beads.
#include "visual/visual_models.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "run/input_kinds.hpp"
#include "support/captured_outputs.hpp"
#include "support/memory_files.hpp"

namespace mortavel::visual {
namespace {

using testing::Captured;
using testing::MemoryFiles;

// NAMEOUT is kept padded with blanks to 30 characters; the file names built from it show only the
// part before the blanks.
CaseHeader named(std::string nameout) {
  CaseHeader h;
  nameout.resize(30, ' ');
  h.nameout = nameout;
  return h;
}

// n beads along x, with radii growing from r0 by dr.
BeadModel bead_model(int n, Real r0 = 2.0f, Real dr = 0.0f) {
  BeadModel m;
  // Bead i sits at (3i, 0.5i, -i), so the third bead, i = 2, is at (6, 1, -2), as the log lines
  // below show.
  for (int i = 0; i < n; ++i) m.add(3.0f * i, 0.5f * i, static_cast<Real>(-i), r0 + dr * i);
  return m;
}

template <class Model>
Model copy_of(const BeadModel& b) {
  Model m;
  m.x = b.x;
  m.y = b.y;
  m.z = b.z;
  m.r = b.r;
  return m;
}

std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  // The search moves on one character past each match, so overlapping matches are counted too.
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// Material texts of the spheres, in bead order.
std::vector<std::string> sphere_colours(const std::string& vrml) {
  std::vector<std::string> colours;
  std::istringstream in(vrml);
  for (std::string line; std::getline(in, line);) {
    // The line's first 47 characters are six blanks and "appearance Appearance { material
    // Material"; the next 28 hold a colour text such as "{ diffuseColor 1.0 1.0 0.0 }".
    if (line.rfind("      appearance", 0) == 0) colours.push_back(line.substr(47, 28));
  }
  return colours;
}

// With default settings only the shell is drawn, and the filling and primary models passed here
// leave no trace in the files or the log.
TEST(Visualshellmodels, PublicModeShowsTheShellOnly) {
  MemoryFiles files;
  Captured c;
  Settings settings;  // IMODE 34, public working mode
  std::istringstream operator_in;
  draw_shell_models(settings, named("case1"), bead_model(3), copy_of<FillingModel>(bead_model(5)),
                    copy_of<PrimaryModel>(bead_model(7)), files, c.out, operator_in, false);
  EXPECT_EQ(files.names(), (std::set<std::string>{"case1-she.bea", "case1-she.vrml"}));
  // The first and last shell beads are logged before the intermediate coords and colors files are
  // named; then the pseudo-PDB file is made before the VRML one.
  EXPECT_EQ(c.log.str(),
            " First and last beads; coord. and radius\n"
            "    1    0.00    0.00    0.00      2.00\n"
            "    3    6.00    1.00   -2.00      2.00\n"
            " Generated coords file for graphics (shell): coorcon.txt\n"
            " Generated colors file for graphics (shell): colors.txt\n"
            " Generating pseudo-PDB file for shell model\n"
            "  * Type of graphics file: Pseudo-PDB\n"
            "   * Output file will be :case1-she.bea                 \n"
            "   * Output unit :14\n"
            " Visualization file has been generated:case1-she.bea                 \n"
            " Generating static VRML  file for shell model\n"
            "   * Output file will be :case1-she.vrml                \n"
            "   * Output unit :14\n"
            " Visualization file has been generated:case1-she.vrml                \n");
  // The console carries only the generating lines and the output names, not the bead listing or
  // the unit.
  EXPECT_EQ(c.console.str(),
            " Generating pseudo-PDB file for shell model\n"
            "   * Output file will be :case1-she.bea                 \n"
            " Generating static VRML  file for shell model\n"
            "   * Output file will be :case1-she.vrml                \n");
  // There is one ATOM record and one sphere per shell bead.
  EXPECT_EQ(count_of(files.text("case1-she.bea"), "ATOM"), 3u);
  EXPECT_EQ(count_of(files.text("case1-she.vrml"), "Sphere"), 3u);
}

TEST(Visualshellmodels, EveryShellBeadTakesTheRadiusOfBeadOne) {
  MemoryFiles files;
  Captured c;
  std::istringstream operator_in;
  // Radii 2, 3, 4 are drawn as 2, 2, 2: no unequal-bead warning, equal spheres.
  draw_shell_models(Settings{}, named("r"), bead_model(3, 2.0f, 1.0f), FillingModel{}, PrimaryModel{},
                    files, c.out, operator_in, false);
  // Bead 3's radius of 4 is logged as 2.00, the radius of bead 1.
  EXPECT_NE(c.log.str().find("    3    6.00    1.00   -2.00      2.00\n"), std::string::npos);
  EXPECT_EQ(c.console.str().find("Unequal"), std::string::npos);
  const std::string vrml = files.text("r-she.vrml");
  const auto first = vrml.find("radius");
  ASSERT_NE(first, std::string::npos);
  const std::string radius_line = vrml.substr(first, vrml.find('\n', first) - first);
  // Every sphere repeats the first radius line, so all three are drawn the same size.
  EXPECT_EQ(count_of(vrml, radius_line), 3u);
}

// In internal mode the primary, filling and shell models are drawn in that order, each to its own
// suffixed pair of files.
TEST(Visualshellmodels, InternalModeShowsPrimaryFillingAndShell) {
  MemoryFiles files;
  Captured c;
  Settings settings;
  settings.internal = true;
  std::istringstream operator_in;
  draw_shell_models(settings, named("in"), bead_model(2), copy_of<FillingModel>(bead_model(4, 1.0f)),
                    copy_of<PrimaryModel>(bead_model(6, 1.5f)), files, c.out, operator_in, false);
  EXPECT_EQ(files.names(), (std::set<std::string>{"in-pri.bea", "in-pri.vrml", "in-fil.bea",
                                                 "in-fil.vrml", "in-she.bea", "in-she.vrml"}));
  const std::string log = c.log.str();
  const auto pri = log.find(" Generating pseudo-PDB file for primary model");
  const auto fil = log.find(" Generating pseudo-PDB file for filling model");
  const auto she = log.find(" Generating pseudo-PDB file for shell model");
  ASSERT_NE(pri, std::string::npos);
  ASSERT_NE(fil, std::string::npos);
  ASSERT_NE(she, std::string::npos);
  EXPECT_LT(pri, fil);
  EXPECT_LT(fil, she);
  // The primary and filling models use the plain coords-file line, and the shell uses its own.
  EXPECT_EQ(count_of(log, " Generated coords file for graphics: coorcon.txt"), 2u);
  EXPECT_EQ(count_of(log, " Generated coords file for graphics (shell): coorcon.txt"), 1u);
  // The filling model is drawn with the shell's radius 2, the primary model
  // with its own 1.5.
  EXPECT_NE(log.find("    4    9.00    1.50   -3.00      2.00\n"), std::string::npos);
  EXPECT_NE(log.find("    6   15.00    2.50   -5.00      1.50\n"), std::string::npos);
}

// A primary model of 10001 beads is over capacity, so its two files are skipped with a warning
// each, while the filling and shell files are still made.
TEST(Visualshellmodels, LargeModelsGetNoFilesAndTheCaseGoesOn) {
  MemoryFiles files;
  Captured c;
  Settings settings;
  settings.internal = true;
  std::istringstream operator_in;
  draw_shell_models(settings, named("big"), bead_model(2), copy_of<FillingModel>(bead_model(3)),
                    copy_of<PrimaryModel>(bead_model(10'001)), files, c.out, operator_in, false);
  EXPECT_EQ(files.names(), (std::set<std::string>{"big-fil.bea", "big-fil.vrml", "big-she.bea",
                                                 "big-she.vrml"}));
  EXPECT_EQ(count_of(c.console.str(), " *** WARNING subroutine VISUALBEADS:"), 2u);
}

// The names the drivers ask for are cut at 30 characters, as the format's
// fields hold them; the case loop refuses a base name so long that a cut
// would reach an extension, so the cut only ever shows here. Where the cut
// would give both types one name, the second open is refused: one file is
// never written twice.
TEST(Visualshellmodels, NamesAreCutAtThirtyCharacters) {
  struct Row {
    const char* name;
    std::string nameout;
    std::set<std::string> files;  // asked for, when the drawing ends
  };
  // "abcdefghijklmnopqrstuvwx" plus "-she.bea" is 32 characters and is cut to
  // "abcdefghijklmnopqrstuvwx-she.b"; with 26 characters, "-she" already fills 30, so both types
  // get the name "abcdefghijklmnopqrstuvwxyz-she".
  const Row rows[] = {
      {"24 characters", "abcdefghijklmnopqrstuvwx",
       {"abcdefghijklmnopqrstuvwx-she.b", "abcdefghijklmnopqrstuvwx-she.v"}},
      {"26 characters: one name for both", "abcdefghijklmnopqrstuvwxyz", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryFiles files;
    Captured c;
    const CaseHeader cs = named(row.nameout);
    std::istringstream operator_in;
    const auto draw = [&] {
      draw_shell_models(Settings{}, cs, bead_model(2), FillingModel{}, PrimaryModel{}, files, c.out,
                        operator_in, false);
    };
    if (row.files.empty()) {
      // The second open of the same name throws std::logic_error out of the driver.
      EXPECT_THROW(draw(), std::logic_error);
    } else {
      draw();
      EXPECT_EQ(files.names(), row.files);
    }
  }
}

// An empty shell model is reported once, and nothing is drawn.
TEST(Visualshellmodels, EmptyShellIsReportedWithoutFiles) {
  MemoryFiles files;
  Captured c;
  std::istringstream operator_in;
  draw_shell_models(Settings{}, named("none"), BeadModel{}, FillingModel{}, PrimaryModel{}, files, c.out,
                    operator_in, false);
  EXPECT_TRUE(files.names().empty());
  EXPECT_EQ(c.console.str(), " No beads in the shell model: visual files not generated\n");
  EXPECT_EQ(c.log.str(), c.console.str());
}

TEST(Visualbeadmodels, BeadFileBeadsAreAllYellow) {
  struct Row {
    const char* name;
    int imode;
    int nextra;
    std::size_t yellow, blue;
  };
  // In a subunit structure the extra beads, here three, are the last beads of the model and are
  // drawn blue; all other beads, and every bead of a bead file, are yellow.
  const Row rows[] = {
      // The case loop passes the extra beads of a subunit file, none for a bead file.
      {"bead file", 11, 0, 50, 0},
      {"subunit structure, extra beads last", 41, 3, 47, 3},
  };
  const std::string yellow = "{ diffuseColor 1.0 1.0 0.0 }", blue = "{ diffuseColor 0.0 0.0 1.0 }";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MemoryFiles files;
    Captured c;
    Settings settings;
    // The input kind is taken straight from the IMODE number of the row.
    settings.kind = static_cast<InputKind>(row.imode);
    std::istringstream operator_in;
    // Whether the filling model is drawn with the beads comes from the input-kind table for that
    // IMODE.
    draw_bead_models(settings, named("sub"), bead_model(50), FillingModel{}, row.nextra,
                     find_input_kind(row.imode)->draws_filling_with_beads, files, c.out, operator_in,
                     false);
    // The bead model has no suffix.
    EXPECT_EQ(files.names(), (std::set<std::string>{"sub.bea", "sub.vrml"}));
    const auto colours = sphere_colours(files.text("sub.vrml"));
    // There is one sphere per bead of the 50-bead model.
    ASSERT_EQ(colours.size(), 50u);
    for (std::size_t i = 0; i < colours.size(); ++i) {
      EXPECT_EQ(colours[i], i < row.yellow ? yellow : blue) << "bead " << i + 1;
    }
    // Without a suffix, the generating lines name no model.
    EXPECT_NE(c.console.str().find(" Generating pseudo-PDB file\n"), std::string::npos);
    EXPECT_NE(c.console.str().find(" Generating static VRML  file\n"), std::string::npos);
    EXPECT_NE(c.log.str().find(" Generated coords file for graphics: coorcon.txt\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace mortavel::visual
