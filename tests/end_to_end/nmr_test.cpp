// NMR relaxation runs end to end (--imode 25): ubiquitin against published
// relaxation data, the reports and the .t12 file, and bad input that ends a
// case or the run with the finished cases' files kept.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "support/scratch_dir.hpp"
#include "support/small_structures.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::run_program;
using testing::write_file;

const std::string data_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";

// One case: AER 2.9 A, the shell sizes (automatic by default), 25 C in
// water, then the dipole option and 15N-1H with the fields in Teslas.
std::string nmr_case(const std::string& title, const std::string& name, const std::string& file,
                     const std::string& dipole_lines, const std::string& fields,
                     const std::string& shells = "-1         NSIGMA\n") {
  return title + "\n" + name + "\n" + file + "\n" + "2.9        AER\n" + shells +
         "298.15\n0.0089\n" + dipole_lines + "-2.71      gamma 15N\n1.02       r(N-H)\n" +
         "-160.      CSA\n" + fields;
}

double value_after(const std::string& text, const std::string& label, std::size_t from = 0) {
  const auto at = text.find(label, from);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The dipeptide is too small for the automatic shell sizes: four shells of
// 1.0-1.6 A.
const std::string small_shells = "4\n1.0\n1.6\n";

TEST(Nmr, UbiquitinAgainstPublishedRelaxation) {
  testing::ScratchDir dir;
  // The crystal structure without residues 73-76: the C-terminal tail is
  // disordered in solution (its amides have low order parameters), so it does
  // not turn with the rigid body that the relaxation data describe. Kept
  // rigid in its crystal conformation it sticks out of the globule and adds
  // about 20 % to the correlation time.
  {
    std::istringstream whole(read_file(data_dir + "1ubq.pdb"));
    std::string trimmed, line;
    while (std::getline(whole, line)) {
      if (line.rfind("ATOM", 0) == 0 && line.size() > 26 && std::stoi(line.substr(22, 4)) > 72) continue;
      trimmed += line + "\n";
    }
    write_file("1ubq.pdb", trimmed);
  }
  // 500 and 600 MHz proton frequencies.
  write_file("quirbelt.dat",
             nmr_case("Ubiquitin NMR", "ubq", "1ubq.pdb", "1          IFLAG\n",
                      "2          NF\n11.744\n14.092\n") + "*\n");
  ASSERT_EQ(run_program("--imode 25"), 0) << read_file("console.txt");
  const std::string res = read_file("ubq.res");
  // Ubiquitin: an overall correlation time of 4.1 ns at 27 C and a slightly
  // prolate diffusion tensor (D_par/D_perp 1.17) from 15N relaxation (Tjandra,
  // Feller, Pastor and Bax, J. Am. Chem. Soc. 117 (1995) 12562; quoted from
  // memory, not verifiable offline). Scaled to 25 C by eta/T (water 0.852 to
  // 0.890 cP): 4.3 ns. The model of residues 1-72 gives 4.07 ns (-5 %).
  const double tau_c = value_after(res, "Harm. mean relax.(correlation) time:");
  EXPECT_NEAR(tau_c, 4.3e-9, 0.15 * 4.3e-9) << res;
  const double d_mean = value_after(res, "Rotational diffusion coefficient:");
  EXPECT_NEAR(tau_c, 1.0 / (6.0 * d_mean), 2e-3 * tau_c);
  // Slightly prolate: the largest principal value is Dz, and D_par/D_perp
  // (1.13 from the model) is near the measured 1.17.
  const double dz = value_after(res, "         Dz  ");
  const double dy = value_after(res, "         Dy  ");
  const double dx = value_after(res, "         Dx  ");
  EXPECT_NEAR(2.0 * dz / (dx + dy), 1.17, 0.1);
  // Mean T1/T2 at 600 MHz: about 3.0 for tau_c 4.3 ns by the standard
  // rigid-rotor relation, which the same study's ratios follow (from memory,
  // as above). The model gives 2.73 (-9 %).
  const auto second_field = res.find("Calculation for 14.09 Teslas");
  ASSERT_NE(second_field, std::string::npos) << res;
  const double mean_ratio = value_after(res, "Mean <T1/T2>=", second_field);
  EXPECT_NEAR(mean_ratio, 3.0, 0.15 * 3.0);
  // 72 residues: residue 1 and the three prolines have no reconstructed N-H.
  EXPECT_NE(res.find(" for  68 residues (out of  72)"), std::string::npos) << res;

  const std::string t12 = read_file("ubq.t12");
  EXPECT_EQ(t12.rfind("Ubiquitin NMR       ,\n   2.9,\n11.74,\n   1,            ,            ,\n", 0), 0u)
      << t12.substr(0, 200);
  EXPECT_NE(t12.find("\nUbiquitin NMR       ,\n   2.9,\n14.09,\n"), std::string::npos);
  // NMR cases write no export file and no summary.
  EXPECT_FALSE(std::filesystem::exists("ubq.sol"));
  EXPECT_FALSE(std::filesystem::exists("summary.txt"));
  const std::string console = read_file("console.txt");
  EXPECT_NE(console.find("End of NMR relaxation calculations"), std::string::npos);
}

// The dipoles of an mmCIF file are those of the PDB file of the same entry:
// its first model only, explicit hydrogens and reconstructed ones alike.
TEST(Nmr, MmcifGivesTheDipolesOfThePdbFile) {
  testing::ScratchDir dir;
  for (const char* f : {"2k39_truncated.pdb", "2k39_truncated.cif"})
    std::filesystem::copy_file(data_dir + f, f);
  std::string cases;
  for (const char* iflag : {"1", "2"}) {
    for (const char* ext : {"pdb", "cif"}) {
      cases += nmr_case("Ensemble", std::string(ext) + iflag, std::string("2k39_truncated.") + ext,
                        std::string(iflag) + "\n", "1\n14.092\n");
    }
  }
  write_file("quirbelt.dat", cases + "*\n");
  ASSERT_EQ(run_program("--imode 25"), 0) << read_file("console.txt");
  for (const char* iflag : {"1", "2"}) {
    SCOPED_TRACE(iflag);
    const std::string pdb = read_file(std::string("pdb") + iflag + ".t12");
    // Residues 1-10 of the first model.
    EXPECT_NE(pdb.find("\n  10,"), std::string::npos) << pdb.substr(0, 400);
    EXPECT_EQ(pdb.find("\n  11,"), std::string::npos);
    EXPECT_EQ(read_file(std::string("cif") + iflag + ".t12"), pdb);
  }
}

TEST(Nmr, ExplicitHydrogensAndUserDipolesInOneRun) {
  testing::ScratchDir dir;
  write_file("dip.pdb", testing::dipeptide_pdb);
  write_file("user.txt", "  2\n1 0 0\n0.6 0.8 0.4\n");
  write_file("bad.txt", "  2\n2 0 0\n-9.99 -9.99 -9.99\n");
  write_file("quirbelt.dat",
             nmr_case("Dipeptide", "pep", "dip.pdb", "2\n", "1\n14.092\n", small_shells) +
                 nmr_case("User dipoles", "usr", "dip.pdb", "9\nuser.txt\n", "1\n14.092\n", small_shells) +
                 nmr_case("No dipoles", "none", "dip.pdb", "0\n", "0\n", small_shells) +
                 nmr_case("None valid", "bad", "dip.pdb", "9\nbad.txt\n", "1\n14.092\n", small_shells) +
                 "*\n");
  ASSERT_EQ(run_program("--imode 25"), 0) << read_file("console.txt");
  EXPECT_NE(read_file("pep.res").find(" for   2 residues (out of   2)"), std::string::npos);
  const std::string usr = read_file("usr.res");
  EXPECT_NE(usr.find(" for   1 residues (out of   2)"), std::string::npos) << usr;
  EXPECT_NE(read_file("usr.t12").find("   2,            ,            ,\n"), std::string::npos);
  // No field: no field block and no .t12 file.
  EXPECT_FALSE(std::filesystem::exists("none.t12"));
  EXPECT_EQ(read_file("none.res").find("Calculation for"), std::string::npos);
  // No valid bond: said plainly, no mean and no deviations.
  const std::string bad = read_file("bad.res");
  EXPECT_NE(bad.find(" *** No valid dipole: no residue-specific T1, T2 and NOE for this case"),
            std::string::npos) << bad;
  EXPECT_NE(bad.find(" for   0 residues (out of   2): no valid dipole, no mean <T1/T2>"),
            std::string::npos) << bad;
  EXPECT_EQ(bad.find("NaN"), std::string::npos);
  EXPECT_NE(read_file("bad.t12").find("14.09,\n   1,            ,            ,\n   2,            ,            ,\n"),
            std::string::npos);
}

TEST(Nmr, WorkingModeDecidesTheConstantsTheDipoleListAndTheBondFile) {
  for (bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal" : "public");
    testing::ScratchDir dir;
    write_file("dip.pdb", testing::dipeptide_pdb);
    write_file("quirbelt.dat",
               nmr_case("Dipeptide", "pep", "dip.pdb", "2\n", "1\n14.092\n", small_shells) + "*\n");
    ASSERT_EQ(run_program(internal ? "--imode 25 --internal" : "--imode 25"), 0)
        << read_file("console.txt");
    const std::string res = read_file("pep.res");
    EXPECT_EQ(res.find("Constant d^2 :") != std::string::npos, internal);
    EXPECT_EQ(res.find(" LIST OF DIPOLES") != std::string::npos, internal);
    EXPECT_EQ(std::filesystem::exists("pep.bon"), internal);
    EXPECT_EQ(std::filesystem::exists("pep.log"), internal);
    if (internal) {
      // The per-dipole trace, the three artificial dipoles included.
      const std::string log = read_file("pep.log");
      EXPECT_NE(log.find(" DIPOLE NUMBER   5 ----------------------------"), std::string::npos);
      EXPECT_NE(log.find("Matrix which transforms from lab-system to rot-dif-system"), std::string::npos);
    }
  }
}

TEST(Nmr, BadInputEndsWithOneLineAndKeepsFinishedCases) {
  struct Row {
    const char* name;
    std::string second_case;
    int status;
    const char* fragment;
    bool has_third_case;  // the case after the bad one still runs
  };
  const Row rows[] = {
      {"no needed atoms", nmr_case("Oxygens", "bad", "oxy.pdb", "1\n", "1\n14.092\n", small_shells), 1,
       "oxy.pdb has none of the atoms the dipoles need", true},
      // Bonds that need the file's hydrogens, from a file without any.
      {"IFLAG 2 without hydrogens", nmr_case("No H", "bad", "noh.pdb", "2\n", "1\n14.092\n", small_shells), 1,
       "quirbelt.dat:25: IFLAG 2 takes the N-H bonds from the amide hydrogens of the structure, but "
       "noh.pdb has none (ATOM lines named H): use IFLAG 1 (N-H) or 3 (CA-HA)", true},
      {"IFLAG 4 without hydrogens", nmr_case("No HA", "bad", "noh.pdb", "4\n", "1\n14.092\n", small_shells), 1,
       "quirbelt.dat:25: IFLAG 4 takes the CA-HA bonds from the alpha hydrogens of the structure, but "
       "noh.pdb has none (ATOM lines named HA): use IFLAG 1 (N-H) or 3 (CA-HA)", true},
      {"user list shorter than declared", nmr_case("Short", "bad", "dip.pdb", "9\nshort.txt\n", "1\n14.092\n", small_shells),
       1, "short.txt:3: unexpected end of file", true},
      {"IFLAG not allowed", nmr_case("Five", "bad", "dip.pdb", "5\n", "1\n14.092\n", small_shells), 1,
       "***ERROR iflag= 5 IS NOT ALLOWED. PROGRAM STOPS", false},
      {"NF above 8", nmr_case("Many", "bad", "dip.pdb", "2\n", "9\n", small_shells), 1,
       "quirbelt.dat:29: ERROR** Number of values of magnetic field exceeds 8", false},
      {"field of zero", nmr_case("Zero", "bad", "dip.pdb", "2\n", "1\n0.\n", small_shells), 1,
       "quirbelt.dat:30: a magnetic field", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    write_file("dip.pdb", testing::dipeptide_pdb);
    write_file("oxy.pdb",
               "ATOM      1  O   ALA A   1       2.700  -1.100   0.300  1.00  0.00\n"
               "ATOM      2  O   GLY A   2       6.500  -1.100   0.300  1.00  0.00\n");
    write_file("short.txt", "  3\n1 0 0\n");
    {
      // The dipeptide without its hydrogens (its lines 6 and 11).
      std::istringstream all(testing::dipeptide_pdb);
      std::string heavy;
      for (std::string line; std::getline(all, line);)
        if (line.substr(12, 4) != " H  ") heavy += line + "\n";
      write_file("noh.pdb", heavy);
    }
    write_file("quirbelt.dat", nmr_case("First", "first", "dip.pdb", "2\n", "1\n14.092\n", small_shells) +
                                   r.second_case +
                                   nmr_case("Third", "third", "dip.pdb", "2\n", "1\n14.092\n", small_shells) + "*\n");
    EXPECT_EQ(run_program("--imode 25"), r.status);
    const std::string console = read_file("console.txt");
    EXPECT_NE(console.find(r.fragment), std::string::npos) << console;
    EXPECT_NE(read_file("first.res").find("Mean <T1/T2>="), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists("first.t12"));
    EXPECT_EQ(std::filesystem::exists("third.t12"), r.has_third_case);
    EXPECT_FALSE(std::filesystem::exists("bad.t12"));
  }
}

}  // namespace
}  // namespace mortavel
