// The visual files read by real readers: an ordinary PDB reader (gemmi) must
// take every bead of the ".bea" file at its coordinates, and a VRML 2.0
// reader (tovrmlx3d) must read the ".vrml" file without a warning, with one
// sphere per bead and one cylinder per connector. Skipped when the tool is
// not installed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.hpp"
#include "visual/pqr_writer.hpp"
#include "visual/pseudo_pdb_writer.hpp"
#include "visual/vrml_writer.hpp"

namespace mortavel::visual {
namespace {

using testing::count_of;
using testing::has_tool;
using testing::read_file;
using testing::ScratchDir;
using testing::write_file;

std::vector<std::string> atom_records(const std::string& pdb) {
  std::vector<std::string> atoms;
  std::istringstream in(pdb);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ATOM", 0) == 0 || line.rfind("HETATM", 0) == 0) atoms.push_back(line);
  }
  return atoms;
}

// The one check of the pseudo-PDB files with a real PDB reader: every bead at
// its coordinates (negative, large and fractional ones), with connections.
TEST(RealReaders, PdbReaderTakesEveryBeadAndConnection) {
  if (!has_tool("gemmi")) GTEST_SKIP() << "gemmi is not installed";
  ScratchDir dir;
  std::ostringstream console;
  records::Outputs out{&console, nullptr, nullptr};
  const Real xyz[][3] = {{0, 0, 0}, {-12.345f, 7.5f, 100.25f}, {250.0f, -99.999f, 0.001f},
                         {3.3f, 3.3f, -3.3f}, {-0.5f, 40.0f, 12.0f}};
  std::vector<Real> x, y, z;
  for (const auto& p : xyz) {
    x.push_back(p[0]);
    y.push_back(p[1]);
    z.push_back(p[2]);
  }
  const std::vector<std::array<int, 2>> connectors = {{1, 2}, {2, 3}, {4, 5}};
  std::ostringstream bea;
  modpb2(5, 2.0f, x, y, z, connectors, bea, out);
  write_file("check.bea", bea.str());

  ASSERT_EQ(std::system("gemmi convert --from=pdb --to=pdb check.bea out.pdb 2> err.txt"), 0)
      << read_file("err.txt");
  EXPECT_EQ(read_file("err.txt"), "");
  const auto atoms = atom_records(read_file("out.pdb"));
  ASSERT_EQ(atoms.size(), std::size(xyz));
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    SCOPED_TRACE("bead " + std::to_string(i + 1));
    ASSERT_GE(atoms[i].size(), 54u);
    for (int k = 0; k < 3; ++k) {
      // Coordinates scaled by 1.4 / 2 (the drawn size of bead 1), 3 decimals.
      const double got = std::stod(atoms[i].substr(30 + 8 * k, 8));
      EXPECT_NEAR(got, 0.7 * xyz[i][k], 0.0005 + 1e-6 * std::fabs(xyz[i][k])) << "axis " << k;
    }
  }
}

// The PQR file with the same reader: every bead at its coordinates, with
// the charge and the radius in the columns of occupancy and temperature
// factor, extra beads as HETATM, and residue numbers past 9999 (one
// residue per bead) in hybrid-36.
TEST(RealReaders, PdbReaderTakesThePqrChargeAndRadius) {
  if (!has_tool("gemmi")) GTEST_SKIP() << "gemmi is not installed";
  ScratchDir dir;
  const int n = 10'002;
  std::vector<Real> x(n), y(n), z(n), r(n);
  for (int i = 0; i < n; ++i) {
    x[i] = -150.0f + 0.03f * i;
    y[i] = static_cast<Real>(i % 97) * 1.25f;
    z[i] = -0.5f * static_cast<Real>(i % 13);
    r[i] = i + 1 == n ? 12.5f : 1.875f;
  }
  std::ostringstream pqr;
  write_pqr({"check", "SHE", x, y, z, r, {10.0f, 0.0f, -5.0f}, 1}, pqr);
  write_file("check.pqr", pqr.str());

  ASSERT_EQ(std::system("gemmi convert --from=pdb --to=pdb check.pqr out.pdb 2> err.txt"), 0)
      << read_file("err.txt");
  EXPECT_EQ(read_file("err.txt"), "");
  const auto atoms = atom_records(read_file("out.pdb"));
  ASSERT_EQ(atoms.size(), static_cast<std::size_t>(n));
  EXPECT_EQ(atoms[10000].substr(22, 4), "A001");  // residue 10001, as gemmi writes it back
  for (int i : {0, 1, 9998, 9999, 10000, n - 1}) {
    SCOPED_TRACE("bead " + std::to_string(i + 1));
    const std::string& a = atoms[static_cast<std::size_t>(i)];
    EXPECT_EQ(a.substr(0, 6), i + 1 == n ? "HETATM" : "ATOM  ");
    const double want[] = {x[i] + 10.0, y[i], z[i] - 5.0};
    for (int k = 0; k < 3; ++k)
      // Three decimals, two below -100 A.
      EXPECT_NEAR(std::stod(a.substr(30 + 8 * k, 8)), want[k], 0.0051) << "axis " << k;
    EXPECT_EQ(std::stod(a.substr(54, 6)), 0.0);                    // charge
    EXPECT_NEAR(std::stod(a.substr(60, 6)), r[i], 0.0051);         // radius (gemmi writes F6.2)
  }
}

// Runs the VRML reader on a copy of the file (it picks the format from the
// extension and does not know ".vrml"); returns its X3D output.
std::string read_with_tovrmlx3d(const std::string& vrml_file, std::string& warnings) {
  std::filesystem::copy_file(vrml_file, "scene.wrl", std::filesystem::copy_options::overwrite_existing);
  const std::string cmd = "HOME='" + std::filesystem::current_path().string() +
                          "' tovrmlx3d --encoding=xml scene.wrl > scene.x3d 2> warnings.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  warnings = read_file("warnings.txt");
  return read_file("scene.x3d");
}

// Five beads of colours 1 to 5 and four cyan connectors: along +x, along -y
// (angle pi), along +y (no axis), and a skew one.
constexpr std::size_t scene_beads = 5;
constexpr std::size_t scene_connectors = 4;
VisualScene connector_scene() {
  VisualScene s;
  const Real xyzr[scene_beads][4] = {{-5, 0, 0, 1}, {5, 0, 0, 1}, {0, 1, 0, 0.5f}, {0, -1, 0, 0.5f}, {1, 2, 3, 0.8f}};
  int colour = 1;
  for (const auto& b : xyzr) {
    s.x.push_back(b[0]);
    s.y.push_back(b[1]);
    s.z.push_back(b[2]);
    s.r.push_back(b[3]);
    s.colour.push_back(colour++);
  }
  const int pairs[scene_connectors][2] = {{1, 2}, {3, 4}, {4, 3}, {5, 1}};
  for (const auto& p : pairs) {
    s.first.push_back(p[0]);
    s.second.push_back(p[1]);
    s.connector_radius.push_back(0.2f);
    s.connector_colour.push_back(7);
  }
  return s;
}

TEST(RealReaders, VrmlReaderReadsBeadsAndConnectors) {
  if (!has_tool("tovrmlx3d")) GTEST_SKIP() << "tovrmlx3d is not installed";
  ScratchDir dir;
  const VisualScene s = connector_scene();
  std::ostringstream vrml;
  write_vrml(s, vrml);
  write_file("scene.vrml", vrml.str());
  std::string warnings;
  const std::string x3d = read_with_tovrmlx3d("scene.vrml", warnings);
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(count_of(x3d, "<Sphere"), scene_beads);
  EXPECT_EQ(count_of(x3d, "<Cylinder"), scene_connectors);
  EXPECT_EQ(count_of(x3d, "diffuseColor=\"0 1 1\""), scene_connectors);  // cyan connectors
}

// The X3D writer's connectors: the same scene as above, read without a
// warning, with its spheres, its cylinders and their colours.
TEST(RealReaders, X3dReaderReadsBeadsAndConnectors) {
  if (!has_tool("tovrmlx3d")) GTEST_SKIP() << "tovrmlx3d is not installed";
  ScratchDir dir;
  const VisualScene s = connector_scene();
  std::ostringstream x3d_text;
  write_x3d(s, x3d_text);
  write_file("scene.x3d", x3d_text.str());
  const std::string cmd = "HOME='" + std::filesystem::current_path().string() +
                          "' tovrmlx3d --encoding=xml scene.x3d > read.x3d 2> warnings.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(read_file("warnings.txt"), "");
  const std::string x3d = read_file("read.x3d");
  EXPECT_EQ(count_of(x3d, "<Sphere"), scene_beads);
  EXPECT_EQ(count_of(x3d, "<Cylinder"), scene_connectors);
  EXPECT_EQ(count_of(x3d, "diffuseColor=\"0 1 1\""), scene_connectors);  // cyan connectors
}

TEST(RealReaders, VrmlReaderReadsTheNumberLayout) {
  if (!has_tool("tovrmlx3d")) GTEST_SKIP() << "tovrmlx3d is not installed";
  ScratchDir dir;
  VisualScene s;
  s.x = {10};
  s.y = {20};
  s.z = {30};
  s.r = {2};
  s.colour = {3};
  std::ostringstream vrml;
  write_vrml(s, vrml);
  write_file("one.vrml", vrml.str());
  std::string warnings;
  const std::string x3d = read_with_tovrmlx3d("one.vrml", warnings);
  EXPECT_EQ(warnings, "");
  EXPECT_NE(x3d.find("radius=\"2.5\""), std::string::npos) << x3d;
  // A zero translation is the default, which the converter leaves out.
  EXPECT_EQ(x3d.find("translation="), std::string::npos) << x3d;
  EXPECT_NE(x3d.find("diffuseColor=\"1 1 0\""), std::string::npos) << x3d;
}

}  // namespace
}  // namespace mortavel::visual
