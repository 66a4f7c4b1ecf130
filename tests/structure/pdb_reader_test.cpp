// Which PDB lines become spheres, where the model ends up, and how bad
// coordinates are reported.
#include "structure/pdb_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "records/input_error.hpp"
#include "support/captured_outputs.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Captured;

PrimaryModel read(const std::string& text, Captured& s, Real aer = 1.5f,
                  testing::MemoryStructureFiles* files = nullptr) {
  std::istringstream in(text);
  return read_pdb_spheres(in, "test.pdb", aer, testing::StructureNotesInto{s, false, files});
}

// Columns: 1-6 record, 13-16 atom name, 18-20 residue, 31-54 x y z.
std::string atom(const char* record, const char* name, const char* residue, double x, double y,
                 double z) {
  char buf[96];
  // Fills columns 1 to 66 of a fixed-column line, which leaves the 96-byte buffer room to spare.
  // The 30 characters before x put it at column 31, followed by y at 39 and z at 47.
  std::snprintf(buf, sizeof buf, "%-6s%5d %-4s %3s A   1    %8.3f%8.3f%8.3f  1.00  0.00", record,
                1, name, residue, x, y, z);
  return buf;
}

// The line padded to column 76, then the element in columns 77-78.
std::string with_element(std::string line, const char* element) {
  // Pads the line to 76 columns, or cuts it to 76, so the element always begins at column 77.
  line.resize(76, ' ');
  return line + element;
}

TEST(PdbLineAcceptance, Table) {
  struct Row { const char* name; std::string line; bool accepted; };
  // A name starting with H in column 14 is dropped. A name written from column 13 is dropped only
  // when the element columns say H or D. Water is dropped and other hetero atoms are kept. Lines
  // that are not ATOM or HETATM are dropped, but a bare "ATOM" is kept.
  const Row rows[] = {
      {"atom", atom("ATOM", " CA ", "ALA", 1, 2, 3), true},
      {"hydrogen written from column 14", atom("ATOM", " HA ", "ALA", 1, 2, 3), false},
      {"hydrogen written from column 13", atom("ATOM", "HD21", "ASN", 1, 2, 3), true},
      {"water hetero atom", atom("HETATM", " O  ", "HOH", 1, 2, 3), false},
      {"ligand hetero atom", atom("HETATM", " C1 ", "NAG", 1, 2, 3), true},
      {"ligand hydrogen", atom("HETATM", " H1 ", "NAG", 1, 2, 3), false},
      {"pseudo-PDB voxel", "ATOM      1  X                   0.500   0.500   0.500", true},
      {"TER", "TER       2      ALA A   1", false},
      {"MODEL", "MODEL        1", false},
      {"short line", "ATOM", true},
      {"PDB v3 hydrogen from column 13, element H", with_element(atom("ATOM", "HG21", "THR", 1, 2, 3), " H"), false},
      {"deuterium by its element", with_element(atom("ATOM", "DG21", "THR", 1, 2, 3), " D"), false},
      {"carbon with H in column 14 by name only", with_element(atom("ATOM", " HX ", "LIG", 1, 2, 3), " C"), true},
      {"mercury", with_element(atom("HETATM", "HG  ", " HG", 1, 2, 3), "HG"), true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(pdb_line_accepted(r.line), r.accepted);
  }
}

TEST(PdbRead, TranslatesToOriginAndMeasuresTheBox) {
  Captured s;
  const std::string text = "HEADER    TEST\n" + atom("ATOM", " N  ", "ALA", -3.0, 4.0, 10.0) + "\n" +
                           atom("ATOM", " CA ", "ALA", 1.0, -2.0, 12.5) + "\nEND\n";
  // A radius of 2 is used, so the translation and the box include it.
  const PrimaryModel m = read(text, s, 2.0f);
  ASSERT_EQ(m.size(), 2);
  // Smallest coordinate - radius: x -5, y -4, z 8.
  EXPECT_FLOAT_EQ(m.translation[0], -5.0f);
  EXPECT_FLOAT_EQ(m.translation[1], -4.0f);
  EXPECT_FLOAT_EQ(m.translation[2], 8.0f);
  // Each coordinate minus the translation: x -3 + 5 = 2, y -2 + 4 = 2, z 10 - 8 = 2.
  EXPECT_FLOAT_EQ(m.x[0], 2.0f);
  EXPECT_FLOAT_EQ(m.y[1], 2.0f);
  EXPECT_FLOAT_EQ(m.z[0], 2.0f);
  EXPECT_FLOAT_EQ(m.box[0], 8.0f);   // 6 + 2
  EXPECT_FLOAT_EQ(m.box[1], 10.0f);  // 8 + 2
  EXPECT_FLOAT_EQ(m.box[2], 6.5f);   // 4.5 + 2
  EXPECT_FLOAT_EQ(m.r[1], 2.0f);
  EXPECT_NE(s.log.str().find("    Number of atoms detected :     2"), std::string::npos);
  EXPECT_NE(s.log.str().find("    Origin of coordinates translated to :  -5.000  -4.000   8.000"),
            std::string::npos);
  EXPECT_NE(s.log.str().find("    Dimensions of enclosing box :   8.000  10.000   6.500"),
            std::string::npos);
}

TEST(PdbRead, SeveralModelsGiveTheFirstOrAllOfThem) {
  Captured s;
  const std::string a = atom("ATOM", " CA ", "GLY", 0, 0, 0);
  const std::string text = "MODEL        1\n" + a + "\n" + a + "\nENDMDL\nMODEL        2\n" + a +
                           "\n" + a + "\nENDMDL\nMODEL        3\n" + a + "\nENDMDL\n";
  // By default only MODEL 1 is read, giving its two atoms.
  EXPECT_EQ(read(text, s).size(), 2);
  EXPECT_NE(s.console.str().find(" *** Warning: test.pdb holds 3 models: the first is the particle, "
                                 "the other 2 are left out (--all-models reads every model as one "
                                 "particle)\n"),
            std::string::npos)
      << s.console.str();
  Captured all;
  std::istringstream in(text);
  // The trailing true reads every model: 2 + 2 + 1 = 5 spheres, with no warning about models.
  EXPECT_EQ(read_pdb_spheres(in, "test.pdb", 2.9f, testing::StructureNotesInto{all}, true).size(), 5);
  EXPECT_EQ(all.console.str().find("models"), std::string::npos);
  // A MODEL record without the ENDMDL before it ends the first model too.
  Captured unclosed;
  // The second MODEL line ends the first model even without an ENDMDL before it.
  EXPECT_EQ(read("MODEL 1\n" + a + "\nMODEL 2\n" + a + "\n", unclosed).size(), 1);
}

TEST(PdbRead, LogNamesHaveThreeDigitsAtLeast) {
  EXPECT_EQ(pdblog_name(1), "pdblog001.txt");
  EXPECT_EQ(pdblog_name(42), "pdblog042.txt");
  EXPECT_EQ(pdblog_name(1000), "pdblog1000.txt");
}

// The reading log gives every accepted line its sphere number, 1, 2, 3, ...
// (skipped lines take none), then columns 1-72 of the line.
TEST(PdbRead, ReadingLogNumbersTheSpheres) {
  Captured s;
  testing::MemoryStructureFiles files;
  const std::string a = atom("ATOM", " CA ", "GLY", 1, 2, 3);
  const std::string water = atom("HETATM", " O  ", "HOH", 0, 0, 0);
  // The water line is skipped, so the three accepted lines are numbered 1, 2, 3.
  read(a + "\n" + water + "\n" + a + "\n" + a + "\n", s, 1.5f, &files);
  EXPECT_EQ(files.readings, 1);
  const std::string log = files.reading_log.str();
  // The atom line is 66 characters long, so it is padded with spaces to 72.
  const std::string cols = a.substr(0, 72) + std::string(72 - std::min<std::size_t>(a.size(), 72), ' ');
  // Each log line is 81 characters: a four-wide number, three spaces, 72 columns and a newline.
  EXPECT_EQ(log.substr(0, 3 * 81), "    1   " + cols + "\n" + "    2   " + cols + "\n" + "    3   " + cols + "\n");
}

TEST(PdbRead, BadCoordinateNamesFileLineAndColumns) {
  // Eight columns hold numbers no structure has: their squares leave single
  // precision.
  struct Row { const char* name; int first; const char* field; const char* what; };
  const Row rows[] = {
      {"letter in y", 39, "  12.3x5", "columns 39-46 (y coordinate): expected a real number"},
      {"x of 1e19", 31, "    1e19",
       "columns 31-38 (x coordinate): the value 1e+19 is beyond 1e+06 Angstroms"},
      {"z of -3e38", 47, "   -3e38",
       "columns 47-54 (z coordinate): the value -3e+38 is beyond 1e+06 Angstroms"},
      {"z of 1e39, beyond single precision", 47, "    1e39",
       "columns 47-54 (z coordinate): the value 1e+39 is beyond"},
      {"y just beyond a million", 39, "1000001.", "the value 1000001 is beyond"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Captured s;
    std::string bad = atom("ATOM", " CA ", "GLY", 1, 2, 3);
    // Overwrites the eight columns of one coordinate, starting at the given column.
    bad.replace(static_cast<std::size_t>(r.first - 1), 8, r.field);
    try {
      read("REMARK\n" + bad + "\n", s);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("test.pdb:2: ", 0), 0u) << what;
      EXPECT_NE(what.find(r.what), std::string::npos) << what;
    }
  }
  // A million Angstroms itself is kept.
  Captured s;
  std::string edge = atom("ATOM", " CA ", "GLY", 1, 2, 3);
  // "-1000000" fills columns 31 to 38 exactly, putting x at the limit itself.
  edge.replace(30, 8, "-1000000");
  EXPECT_EQ(read(edge + "\n", s).size(), 1);
}

TEST(PdbRead, NoAcceptedLinesGivesAnEmptyModelAtTheOrigin) {
  Captured s;
  const PrimaryModel m = read("HEADER\nEND\n", s);
  EXPECT_EQ(m.size(), 0);
  // With no spheres there is no extent to measure, and the box stays at zero.
  EXPECT_FLOAT_EQ(m.box[0], 0.0f);
}

}  // namespace
}  // namespace mortavel
