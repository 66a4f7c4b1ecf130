// The PQR files of the models: the PDB columns and the blank-separated
// fields agree for every value, extra beads are HETATM, the model is moved
// by its origin, and serial and residue numbers go on in hybrid-36.
#include "visual/pqr_writer.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/captured_outputs.hpp"

namespace mortavel::visual {
namespace {

std::vector<std::string> atom_lines(const std::string& text) {
  std::vector<std::string> atoms;
  for (const std::string& l : testing::lines_of(text))
    if (l.rfind("ATOM", 0) == 0 || l.rfind("HETATM", 0) == 0) atoms.push_back(l);
  return atoms;
}

std::string pqr_of(const PqrModel& m) {
  std::ostringstream os;
  write_pqr(m, os);
  return os.str();
}

// Each value read from its PDB columns and from its place among the
// blank-separated fields: both must agree, whatever the value's size.
TEST(Pqr, ColumnsAndFieldsGiveTheSameValues) {
  struct Row {
    const char* what;
    Real x, y, z, r;
    double want_x, want_y, want_z, want_r;  // to the decimals written
  };
  const Row rows[] = {
      {"small", 1.2345f, -2.5f, 0.0f, 1.5f, 1.235, -2.5, 0.0, 1.5},
      {"negative beyond -100", -123.4567f, 999.9994f, -99.9994f, 2.25f, -123.46, 999.999, -99.999, 2.25},
      {"large", 4567.891f, -1234.5f, 12.0f, 12.3456f, 4567.89, -1234.5, 12.0, 12.35},
      {"large radius", 0.5f, 0.5f, 0.5f, 123.456f, 0.5, 0.5, 0.5, 123.5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const Real x[] = {r.x}, y[] = {r.y}, z[] = {r.z}, rad[] = {r.r};
    const auto atoms = atom_lines(pqr_of({"test", "SHE", x, y, z, rad, {}, 0}));
    ASSERT_EQ(atoms.size(), 1u);
    const std::string& line = atoms[0];
    ASSERT_EQ(line.size(), 66u) << line;
    EXPECT_EQ(line.substr(0, 6), "ATOM  ");
    EXPECT_EQ(line.substr(6, 5), "    1");
    EXPECT_EQ(line.substr(12, 4), " X  ");
    EXPECT_EQ(line.substr(17, 3), "SHE");
    EXPECT_EQ(line[21], 'A');
    EXPECT_EQ(line.substr(22, 4), "   1");
    const double columns[] = {std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                              std::stod(line.substr(46, 8)), std::stod(line.substr(54, 6)),
                              std::stod(line.substr(60, 6))};
    const double want[] = {r.want_x, r.want_y, r.want_z, 0.0, r.want_r};
    std::istringstream fields(line);
    std::string word;
    for (int k = 0; k < 6; ++k) fields >> word;  // ATOM 1 X SHE A 1
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE("value " + std::to_string(k));
      EXPECT_NEAR(columns[k], want[k], 1e-9);
      ASSERT_TRUE(fields >> word);
      EXPECT_EQ(std::stod(word), columns[k]);
    }
    EXPECT_FALSE(fields >> word);
  }
}

TEST(Pqr, ExtraBeadsAreHetatmAndTheOriginMovesEveryBead) {
  const Real x[] = {0, 1, 2}, y[] = {0, 0, 0}, z[] = {-1, -1, -1}, r[] = {1.5f, 1.5f, 4.0f};
  const std::string text = pqr_of({"Shell model", "SHE", x, y, z, r, {100.0f, -50.0f, 0.25f}, 1});
  EXPECT_EQ(text.rfind("REMARK   1 Shell model\n", 0), 0u) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "END\n");
  const auto atoms = atom_lines(text);
  ASSERT_EQ(atoms.size(), 3u);
  EXPECT_EQ(atoms[0].substr(0, 26), "ATOM      1  X   SHE A   1");
  EXPECT_EQ(atoms[1].substr(30, 36), " 101.000 -50.000  -0.750 0.000 1.500");
  EXPECT_EQ(atoms[2].substr(0, 26), "HETATM    3  X   EXB A   3");
  EXPECT_EQ(atoms[2].substr(60, 6), " 4.000");
}

// Past 99999 beads (residues past 9999) the numbers go on in hybrid-36, as
// PDB readers take them: A0000 is 100000, A000 is 10000.
TEST(Pqr, NumbersPastTheirColumnsGoOnInHybrid36) {
  const int n = 100'001;
  std::vector<Real> c(n, 1.0f);
  const auto atoms = atom_lines(pqr_of({"big", "PRI", c, c, c, c, {}, 0}));
  ASSERT_EQ(atoms.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(atoms[9998].substr(6, 5) + atoms[9998].substr(22, 4), " 9999" + std::string("9999"));
  EXPECT_EQ(atoms[9999].substr(22, 4), "A000");
  EXPECT_EQ(atoms[10000].substr(22, 4), "A001");
  EXPECT_EQ(atoms[99998].substr(6, 5), "99999");
  EXPECT_EQ(atoms[99999].substr(6, 5), "A0000");
  EXPECT_EQ(atoms[100000].substr(6, 5), "A0001");
  // Residue 100001: 100001 - 10000 + 10 * 36^3 in base 36.
  EXPECT_EQ(atoms[100000].substr(22, 4), "BXG1");
}

}  // namespace
}  // namespace mortavel::visual
