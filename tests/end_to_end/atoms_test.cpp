// Atomic structures run end to end (--imode 21): a real protein against
// experiment, the same entry as PDB and as mmCIF, and bad files that stop the
// run with the finished cases' files kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::run_program;
using testing::write_file;

const std::string data_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";

// One case: AER 2.9 A, automatic sigma bounds, MW and VBAR from the
// sequence, 21 h values up to 0.3 A^-1, 20 r intervals to the longest distance.
std::string atoms_case(const std::string& title, const std::string& name, const std::string& file,
                       const std::string& t = "298.15", const std::string& eta = "0.0089",
                       const std::string& trials = "      0") {
  return title + "\n" + name + "\n" + file + "\n" + "2.9        AER\n-1         NSIGMA\n" + t +
         "\n" + eta + "\n-1.        MW\n-1.        VBAR\n1.0        RHO\n" +
         "     21\n  3.0E7\n     20\n   -1.0\n" + trials + "\n1          IDIFF6\n";
}

double value_after(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The results file without the line that names the structural file.
std::string without_file_line(const std::string& res) {
  std::string out;
  std::istringstream in(res);
  for (std::string l; std::getline(in, l);) {
    if (l.find("Structural file:") == std::string::npos) out += l + "\n";
  }
  return out;
}

TEST(Atoms, UbiquitinAgainstExperiment) {
  testing::ScratchDir dir;
  std::filesystem::copy_file(data_dir + "1ubq.pdb", "1ubq.pdb");
  write_file("glantive.dat",
             atoms_case("Ubiquitin 25C", "ubq", "1ubq.pdb", "298.15", "0.0089", "   1000") + "*\n");
  ASSERT_EQ(run_program("--imode 21"), 0) << read_file("console.txt");
  const std::string res = read_file("ubq.res");
  // Ubiquitin, 25 C in water: translational diffusion coefficient
  // 1.49e-6 cm2/s measured by pulsed-field-gradient NMR (Altieri, Hinton and
  // Byrd, J. Am. Chem. Soc. 117 (1995) 7566). Shell models of the atoms with
  // a radius of 2.9 A are expected within about 5 %; the tolerance is 6 %.
  const double dt = value_after(res, "Translational diffusion coefficient:");
  EXPECT_NEAR(dt, 1.49e-6, 0.06 * 1.49e-6);
  // The mass of the 76 residues of the SEQRES records (8,548 Da from the
  // residue table; the chain's mass is 8,565 Da with its terminal water).
  EXPECT_NEAR(value_after(res, "Molecular weight:"), 8548.0, 1.0);
  EXPECT_NE(res.find("Molecular weight was calculated from the sequence in PDB file"), std::string::npos);
  EXPECT_NE(res.find("             Radius of atomic elements:  2.9 Angs"), std::string::npos);
  // A compact globular particle: Rg over the Stokes radius near that of a
  // sphere, sqrt(3/5) = 0.775.
  const double ratio = value_after(res, "Radius of gyration:") /
                       value_after(res, "Stokes (translational) radius:");
  EXPECT_GT(ratio, 0.70);
  EXPECT_LT(ratio, 0.85);
  // P(h) and p(r) come from the atoms: the distribution is normalised.
  EXPECT_NEAR(value_after(res, "(RMAX-RMIN)*SUM(p(R))="), 1.0, 1e-3);
  // The covolume is that of the last shell model.
  EXPECT_GT(value_after(res, "Covolume="), 0.0);
  // The sequence step comes after the solute lines and before the shells
  // are solved; the radius line after the values in use.
  const std::string console = read_file("console.txt");
  const auto density = console.find("Solution Density:");
  const auto estimating = console.find(" Estimating MW and VBAR from: 1ubq.pdb");
  const auto called = console.find(" Procedure MWVBAR called to calculate M and/or vbar");
  const auto solving = console.find(" Shell with N=");
  EXPECT_LT(density, estimating);
  EXPECT_LT(estimating, called);
  EXPECT_LT(called, solving);
  EXPECT_NE(solving, std::string::npos);
  EXPECT_LT(res.find("Specific volume of solute:"), res.find("Radius of atomic elements:"));
  EXPECT_LT(res.find("Radius of atomic elements:"), res.find("Translational diffusion coefficient:"));
  for (const char* f : {"ubq.sol", "ubq-she.bea", "ubq-she.vrml"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(std::filesystem::exists(f));
  }
  EXPECT_EQ(read_file("summary.txt").rfind("Ubiquitin ", 0), 0u);
}

// The ATOM and HETATM lines of a PDB text (as a PDB reader writes them).
std::vector<std::array<double, 4>> atoms_of(const std::string& pdb, bool keeps_water = true) {
  std::vector<std::array<double, 4>> atoms;
  std::istringstream in(pdb);
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("ATOM", 0) != 0 && l.rfind("HETATM", 0) != 0) continue;
    if (!keeps_water && l.substr(17, 3) == "HOH") continue;
    l.resize(80, ' ');
    atoms.push_back({std::stod(l.substr(30, 8)), std::stod(l.substr(38, 8)), std::stod(l.substr(46, 8)),
                     std::strtod(l.substr(60, 6).c_str(), nullptr)});
  }
  return atoms;
}

std::array<double, 3> centroid(const std::vector<std::array<double, 4>>& atoms) {
  std::array<double, 3> c{};
  for (const auto& a : atoms)
    for (int k = 0; k < 3; ++k) c[k] += a[k] / static_cast<double>(atoms.size());
  return c;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The models and the centre of diffusion in the frame of the file: the
// shell model (read back by a PDB reader, the radius in the temperature
// factor's columns) surrounds the atoms, the primary model is the atoms
// themselves, and the centre of diffusion lies among them.
TEST(Atoms, ModelsAndCentreOfDiffusionAreInTheFramesOwnCoordinates) {
  if (!testing::has_tool("gemmi")) GTEST_SKIP() << "gemmi is not installed";
  testing::ScratchDir dir;
  std::filesystem::copy_file(data_dir + "1ubq.pdb", "1ubq.pdb");
  write_file("glantive.dat",
             "Ubiquitin frame\nubq\n1ubq.pdb\n2.9        AER\n2          NSIGMA\n2.0        SIGMAMIN\n"
             "2.6        SIGMAMAX\n298.15\n0.0089\n8548.      MW\n0.73       VBAR\n1.0        RHO\n"
             "0          NH\n0          NS\n0          trials\n1          IDIFF6\n*\n");
  ASSERT_EQ(run_program("--imode 21 --internal"), 0) << read_file("console.txt");
  const auto atoms = atoms_of(read_file("1ubq.pdb"), false);
  ASSERT_EQ(atoms.size(), 602u);
  const std::array<double, 3> middle = centroid(atoms);

  ASSERT_EQ(std::system("gemmi convert --from=pdb --to=pdb ubq-she.pqr she.pdb 2> err.txt"), 0)
      << read_file("err.txt");
  const auto shell = atoms_of(read_file("she.pdb"));
  ASSERT_GT(shell.size(), 100u);
  // Every minibead lies within an atom's sphere (AER 2.9 A), and the shell
  // lies further out than the atoms do, around their centroid.
  double shell_spread = 0.0, atom_spread = 0.0;
  for (const auto& b : shell) {
    ASSERT_EQ(b[3], 2.0);  // the smallest sigma
    double nearest = 1e9;
    for (const auto& a : atoms) nearest = std::min(nearest, distance({b[0], b[1], b[2]}, {a[0], a[1], a[2]}));
    ASSERT_LT(nearest, 2.9 + 0.01);
    shell_spread += std::pow(distance({b[0], b[1], b[2]}, middle), 2) / static_cast<double>(shell.size());
  }
  for (const auto& a : atoms)
    atom_spread += std::pow(distance({a[0], a[1], a[2]}, middle), 2) / static_cast<double>(atoms.size());
  EXPECT_GT(shell_spread, 1.2 * atom_spread);
  EXPECT_LT(distance(centroid(shell), middle), 1.0);

  // The primary model: one sphere of radius AER at every atom.
  const auto primary = atoms_of(read_file("ubq-pri.pqr"));
  ASSERT_EQ(primary.size(), atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(primary[i][k], atoms[i][k], 0.0011) << "atom " << i;
    ASSERT_NEAR(primary[i][3], 2.9, 1e-6);
  }

  const auto json = nlohmann::json::parse(read_file("ubq.json"));
  const auto& cd = json.at("diffusion_matrix").at("centre_of_diffusion_cm");
  const std::array<double, 3> centre{cd[0].get<double>() * 1e8, cd[1].get<double>() * 1e8,
                                     cd[2].get<double>() * 1e8};
  EXPECT_LT(distance(centre, middle), 3.0) << centre[0] << " " << centre[1] << " " << centre[2];
}

TEST(Atoms, PdbAndMmcifOfOneEntryGiveIdenticalResults) {
  testing::ScratchDir dir;
  std::filesystem::copy_file(data_dir + "1ejg.pdb", "1ejg.pdb");
  std::filesystem::copy_file(data_dir + "1ejg.cif", "1ejg.cif");
  write_file("glantive.dat", atoms_case("Crambin PDB", "pdb", "1ejg.pdb", "-1.", "-1.") +
                                 atoms_case("Crambin mmCIF", "cif", "1ejg.cif", "-1.", "-1.") + "*\n");
  ASSERT_EQ(run_program("--imode 21"), 0) << read_file("console.txt");
  const std::string pdb = without_file_line(read_file("pdb.res"));
  std::string cif = without_file_line(read_file("cif.res"));
  // The names of the cases differ; everything computed is the same.
  for (auto [from, to] : {std::pair{"cif.res", "pdb.res"}, std::pair{"Crambin mmCIF", "Crambin PDB  "}}) {
    const auto at = cif.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    cif.replace(at, std::string(from).size(), to);
  }
  EXPECT_EQ(pdb, cif);
  EXPECT_EQ(read_file("pdb.sol").substr(28), read_file("cif.sol").substr(28));  // after the title record
}

TEST(Atoms, BadStructuresStopWithOneLineAndKeepFinishedCases) {
  struct Row { const char* name; const char* file; std::string content; const char* fragment; };
  const Row rows[] = {
      {"missing file", "absent.pdb", "", "absent.pdb: cannot open the structural file"},
      {"no accepted atom", "water.pdb", "HETATM    1  O   HOH A   1       1.000   2.000   3.000\n",
       "water.pdb: no atom accepted"},
      {"coordinate not a number", "bad.pdb",
       "ATOM      1  N   GLY A   1       1.000   2.000   3.000\n"
       "ATOM      2  CA  GLY A   1       1.000   2.0y0   3.000\n",
       "bad.pdb:2: columns 39-46 (y coordinate)"},
      {"mmCIF gemmi cannot parse", "bad.cif", "data_X\nloop_\n_atom_site.id\n'open\n",
       "bad.cif: not a readable mmCIF file"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    std::filesystem::copy_file(data_dir + "2k39_truncated.pdb", "good.pdb");
    if (!r.content.empty()) write_file(r.file, r.content);
    write_file("glantive.dat", atoms_case("Good", "good", "good.pdb") +
                                   atoms_case("Bad", "bad", r.file) + "*\n");
    EXPECT_EQ(run_program("--imode 21"), 1);
    const std::string console = read_file("console.txt");
    EXPECT_NE(console.find(r.fragment), std::string::npos) << console;
    EXPECT_NE(read_file("good.res").find("Longest distance"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("good.sol"));
    EXPECT_NE(read_file("summary.txt").find("Good"), std::string::npos);
  }
}

}  // namespace
}  // namespace mortavel
