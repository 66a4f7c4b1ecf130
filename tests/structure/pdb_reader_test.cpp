// Which PDB lines become spheres, where the model ends up, and how bad
// coordinates are reported.
#include "structure/pdb_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "records/input_error.hpp"
#include "support/captured_outputs.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::Captured;

PrimaryModel read(const std::string& text, PdbLog& pdblog, Captured& s, Real aer = 1.5f) {
  std::istringstream in(text);
  PrimaryModel m;
  read_pdb_spheres(in, "test.pdb", aer, false, m, pdblog, s.out);
  return m;
}

// Columns: 1-6 record, 13-16 atom name, 18-20 residue, 31-54 x y z.
std::string atom(const char* record, const char* name, const char* residue, double x, double y,
                 double z) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%-6s%5d %-4s %3s A   1    %8.3f%8.3f%8.3f  1.00  0.00", record,
                1, name, residue, x, y, z);
  return buf;
}

TEST(PdbLineAcceptance, Table) {
  struct Row { const char* name; std::string line; bool accepted; };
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
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(pdb_line_accepted(r.line), r.accepted);
  }
}

TEST(PdbRead, TranslatesToOriginAndMeasuresTheBox) {
  PdbLog pdblog;
  Captured s;
  const std::string text = "HEADER    TEST\n" + atom("ATOM", " N  ", "ALA", -3.0, 4.0, 10.0) + "\n" +
                           atom("ATOM", " CA ", "ALA", 1.0, -2.0, 12.5) + "\nEND\n";
  const PrimaryModel m = read(text, pdblog, s, 2.0f);
  ASSERT_EQ(m.size(), 2);
  // Smallest coordinate - radius: x -5, y -4, z 8.
  EXPECT_FLOAT_EQ(m.translation[0], -5.0f);
  EXPECT_FLOAT_EQ(m.translation[1], -4.0f);
  EXPECT_FLOAT_EQ(m.translation[2], 8.0f);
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

TEST(PdbRead, SeveralModelsGiveAllTheirAtoms) {
  PdbLog pdblog;
  Captured s;
  const std::string a = atom("ATOM", " CA ", "GLY", 0, 0, 0);
  const std::string text = "MODEL        1\n" + a + "\n" + a + "\nENDMDL\nMODEL        2\n" + a +
                           "\n" + a + "\nENDMDL\n";
  EXPECT_EQ(read(text, pdblog, s).size(), 4);
}

TEST(PdbRead, LogNumbersCountEveryReadingOfTheRun) {
  PdbLog pdblog;
  Captured s;
  read(atom("ATOM", " CA ", "GLY", 0, 0, 0), pdblog, s);
  EXPECT_EQ(pdblog.name(), "pdblog001.txt");
  read(atom("ATOM", " CA ", "GLY", 0, 0, 0), pdblog, s);
  EXPECT_EQ(pdblog.name(), "pdblog002.txt");
  EXPECT_EQ(pdblog_name(1000), "pdblog1000.txt");
}

// The reading log gives every accepted line its sphere number, 1, 2, 3, ...
// (skipped lines take none), then columns 1-72 of the line.
TEST(PdbRead, ReadingLogNumbersTheSpheres) {
  testing::ScratchDir dir;
  PdbLog pdblog;
  Captured s;
  const std::string a = atom("ATOM", " CA ", "GLY", 1, 2, 3);
  const std::string water = atom("HETATM", " O  ", "HOH", 0, 0, 0);
  std::istringstream in(a + "\n" + water + "\n" + a + "\n" + a + "\n");
  PrimaryModel m;
  read_pdb_spheres(in, "test.pdb", 1.5f, true, m, pdblog, s.out);
  pdblog.stream()->flush();
  const std::string log = testing::read_file("pdblog001.txt");
  const std::string cols = a.substr(0, 72) + std::string(72 - std::min<std::size_t>(a.size(), 72), ' ');
  EXPECT_EQ(log.substr(0, 3 * 81), "    1   " + cols + "\n" + "    2   " + cols + "\n" + "    3   " + cols + "\n");
}

TEST(PdbRead, BadCoordinateNamesFileLineAndColumns) {
  PdbLog pdblog;
  Captured s;
  std::string bad = atom("ATOM", " CA ", "GLY", 1, 2, 3);
  bad.replace(38, 8, "  12.3x5");
  try {
    read("REMARK\n" + bad + "\n", pdblog, s);
    FAIL() << "no error";
  } catch (const records::InputError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("test.pdb:2:"), std::string::npos) << what;
    EXPECT_NE(what.find("columns 39-46 (y coordinate)"), std::string::npos) << what;
  }
}

TEST(PdbRead, NoAcceptedLinesGivesAnEmptyModelAtTheOrigin) {
  PdbLog pdblog;
  Captured s;
  const PrimaryModel m = read("HEADER\nEND\n", pdblog, s);
  EXPECT_EQ(m.size(), 0);
  EXPECT_FLOAT_EQ(m.box[0], 0.0f);
}

}  // namespace
}  // namespace mortavel
