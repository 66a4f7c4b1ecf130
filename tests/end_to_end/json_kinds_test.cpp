// The JSON results file of every input kind read back with a JSON parser and
// held against the results file of the same case; and of a bead-model case:
// the provenance of assumed conditions and of values of one bead model, a
// viscosity the iterative method does not compute, and no shell series.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/captured_outputs.hpp"
#include "support/map_files.hpp"
#include "support/scratch_dir.hpp"
#include "support/small_structures.hpp"

namespace mortavel {
namespace {

const std::string atoms_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";

// The number printed after `label` in a results file; NaN when absent.
double printed_after(const std::string& res, const std::string& label) {
  const auto at = res.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(res.c_str() + at + label.size(), nullptr);
}

// The results file prints four significant digits: the JSON value lies
// within half a unit of the last one, with a float's rounding on top.
void expect_printed_as(double json_value, double printed) {
  ASSERT_FALSE(std::isnan(printed)) << "label not found in the results file";
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(printed))) - 3);
  EXPECT_NEAR(json_value, printed, 0.5 * unit * (1 + 1e-6) + 1e-6 * std::fabs(printed));
}

// Lines 5-18 of a shell case: two shells, conditions, scattering and covolume.
const std::string shell_tail =
    "2          NSIGMA\n0.9        SIGMAMIN\n1.3        SIGMAMAX\n"
    "293.       T\n0.01       ETA\n5000.      MW\n0.73       VBAR\n1.0        RHO\n"
    "     11\n  3.0E7\n     10\n   -1.0\n    500\n1          IDIFF6\n";

struct KindRun {
  const char* name;
  int imode;
  const char* data_file;
  const char* input_kind;
  std::string case_lines;
  std::function<void()> write_structure;
  bool non_hydrodynamic;  // scattering, p(r) and covolume asked for
};

TEST(JsonKinds, EveryKindAgreesWithItsResultsFile) {
  const auto copy_atoms = [](const char* f) {
    return [f] { std::filesystem::copy_file(atoms_dir + f, f); };
  };
  const KindRun runs[] = {
      {"bead file", 11, "vanto.dat", "bead_model",
       "Beads\nout\nfour.bea\n293.\n0.01\n1000.\n0.73\n1.0\n     11\n  3.0E7\n     10\n   -1.0\n    500\n1\n",
       [] { testing::write_file("four.bea", "1.0E-08\n4\n0 0 0 3\n7 0 0 3\n0 7 0 3\n0 0 7 4\n"); }, true},
      {"atomic structure", 21, "glantive.dat", "atomic_structure",
       "Crambin\nout\n1ejg.pdb\n2.9        AER\n-1         NSIGMA\n293.\n0.01\n-1.\n-1.\n1.0\n"
       "     11\n  3.0E7\n     10\n   -1.0\n    500\n1\n",
       copy_atoms("1ejg.pdb"), true},
      {"NMR", 25, "quirbelt.dat", "atomic_structure_nmr",
       "Crambin\nout\n1ejg.pdb\n2.9        AER\n-1         NSIGMA\n293.\n0.01\n2\n-2.71\n1.02\n-160.\n1\n14.092\n",
       copy_atoms("1ejg.pdb"), false},
      {"density map", 31, "teskolan.dat", "density_map",
       "Ellipsoid\nout\ngrid.txt\n0.0  THRESOLD\n1.5  SPACING\n4  ITYPEMIC\n9  NROWS\n11  NCOLUMNS\n7  NSLICES\n" +
           shell_tail,
       [] {
         testing::write_file("grid.txt", testing::text_grid(testing::make_grid(11, 9, 7, [](int i, int j, int k) {
                               const double x = (i - 5) / 4.6, y = (j - 4) / 3.6, z = (k - 3) / 2.6;
                               return x * x + y * y + z * z <= 1.0 ? 1.0f : -0.5f;
                             })));
       },
       true},
      {"subunits", 41, "veldrank.dat", "subunits",
       "Ellipsoid\nout\nell.txt\n" + shell_tail.substr(0, shell_tail.find("0.9")) + "1.6\n2.4\n" +
           shell_tail.substr(shell_tail.find("293.")),
       [] { testing::write_file("ell.txt", "1\n1 0 0 0 0 0 22.0 9.0\n0\n"); }, true},
  };
  for (const KindRun& k : runs) {
    SCOPED_TRACE(k.name);
    testing::ScratchDir dir;
    k.write_structure();
    testing::write_file(k.data_file, k.case_lines + "*\n");
    ASSERT_EQ(testing::run_program("--imode " + std::to_string(k.imode)), 0)
        << testing::read_file("console.txt");
    const std::string res = testing::read_file("out.res");
    const nlohmann::json j = nlohmann::json::parse(testing::read_file("out.json"));
    EXPECT_EQ(j["case"]["input_kind"], k.input_kind);
    EXPECT_EQ(j["case"]["imode"], k.imode);

    struct Row { const char* label; nlohmann::json value; };
    const auto& p = j["properties"];
    std::vector<Row> rows = {
        {"Temperature:", j["settings"]["temperature_k"]["value"]},
        {"Translational diffusion coefficient:", p["dt_cm2_s"]["value"]},
        {"Rotational diffusion coefficient:", p["dr_per_s"]["value"]},
    };
    if (k.imode == 25) {
      // NMR cases print the times of the principal values of the corrected
      // tensor, and the relaxation at each field.
      const auto& rot = j["nmr"]["rotational_diffusion"];
      const auto& field = j["nmr"]["fields"][0];
      rows.insert(rows.end(), {{"Relaxation time (1):", rot["relaxation_times_s"][0]},
                               {"Relaxation time (5):", rot["relaxation_times_s"][4]},
                               {"Harm. mean relax.(correlation) time:", rot["correlation_time_s"]},
                               {"Mean <T1/T2>=", field["mean_t1_t2"]}});
      EXPECT_EQ(field["bonds"].size(), 46u);
      EXPECT_EQ(field["valid_bonds"], 40);
      // Residue 2: T1, T2 and NOE as its row of the table prints them (F9.4).
      const auto& bond = field["bonds"][1];
      EXPECT_EQ(bond["residue_name"], "THR");
      const auto row = res.find("\n   2     2     A   THR");
      ASSERT_NE(row, std::string::npos) << res;
      std::istringstream numbers(res.substr(row + 24, 60));
      double t1_t2 = 0, nabla = 0, t1 = 0, t2 = 0, noe = 0;
      numbers >> t1_t2 >> nabla >> t1 >> t2 >> noe;
      EXPECT_NEAR(bond["t1_t2"].get<double>(), t1_t2, 5e-5 + 1e-6 * t1_t2);
      EXPECT_NEAR(bond["t1_s"].get<double>(), t1, 5e-5 + 1e-6 * t1);
      EXPECT_NEAR(bond["t2_s"].get<double>(), t2, 5e-5 + 1e-6 * t2);
      EXPECT_NEAR(bond["noe"].get<double>(), noe, 5e-5 + 1e-6 * noe);
      EXPECT_FALSE(field["bonds"][0]["valid"].get<bool>());  // residue 1 has no N-H partner
      EXPECT_TRUE(field["bonds"][0]["t1_s"].is_null());
    } else {
      rows.insert(rows.end(), {{"Relaxation time (1):", p["tau1_s"]["value"]},
                               {"Relaxation time (5):", p["tau5_s"]["value"]}});
      EXPECT_FALSE(j.contains("nmr"));
    }
    if (k.imode != 25) {
      rows.insert(rows.end(), {{"Molecular weight:", j["settings"]["molecular_weight_da"]["value"]},
                               {"Radius of gyration:", p["rg_cm"]["value"]},
                               {"Volume:", p["volume_cm3"]["value"]},
                               {"Intrinsic viscosity:", p["intrinsic_viscosity_cm3_g"]["value"]},
                               {"Sedimentation coefficient:", p["sedimentation_svedberg"]["value"]}});
    } else {
      EXPECT_FALSE(p.contains("rg_cm"));
    }
    if (k.non_hydrodynamic) {
      rows.insert(rows.end(),
                  {{"Longest distance :", j["non_hydrodynamic"]["longest_distance_cm"]},
                   {"Covolume=", j["non_hydrodynamic"]["covolume"]["covolume_cm3"]}});
      EXPECT_EQ(j["non_hydrodynamic"]["scattering"]["p_h"].size(), 11u);
      EXPECT_EQ(j["non_hydrodynamic"]["distance_distribution"]["p_r_per_cm"].size(), 10u);
    }
    rows.push_back({"Center of diffusion (x):", j["diffusion_matrix"]["centre_of_diffusion_cm"][0]});
    for (const Row& r : rows) {
      SCOPED_TRACE(r.label);
      ASSERT_TRUE(r.value.is_number()) << r.value;
      expect_printed_as(r.value.get<double>(), printed_after(res, r.label));
    }
    const bool shells = k.imode != 11;
    EXPECT_EQ(j.contains("shell_series"), shells);
    EXPECT_EQ(p["dt_cm2_s"]["provenance"], shells ? "extrapolated" : "single_bead_model");
  }
}

TEST(JsonKinds, BeadModelWithAssumedConditionsAndIterativeMethod) {
  testing::ScratchDir dir;
  testing::write_file("two.bea", "1.0E-08\n     2\n0. 0. 0. 5.\n20. 0. 0. 5.\n");
  // T and ETA negative: the default values, which the results file marks as assumed.
  testing::write_file("vanto.dat", "Two beads\npair\ntwo.bea\n-1.\n-1.\n1000.\n0.73\n1.0\n0\n0\n0\n0\n*\n");
  ASSERT_EQ(testing::run_program("--imode 11 --inter 4"), 0) << testing::read_file("console.txt");
  const nlohmann::json j = nlohmann::json::parse(testing::read_file("pair.json"));

  EXPECT_EQ(j["case"]["input_kind"], "bead_model");
  EXPECT_EQ(j["case"]["treatment"], "iterative");
  struct Row { const char* name; nlohmann::json got; const char* want; };
  const Row rows[] = {
      {"T assumed", j["settings"]["temperature_k"]["provenance"], "assumed"},
      {"eta assumed", j["settings"]["viscosity_poise"]["provenance"], "assumed"},
      {"M given", j["settings"]["molecular_weight_da"]["provenance"], "given"},
      {"Dt of the model", j["properties"]["dt_cm2_s"]["provenance"], "single_bead_model"},
      {"[eta] not computed", j["properties"]["intrinsic_viscosity_cm3_g"]["provenance"], "not_computed"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.got, r.want);
  }
  EXPECT_TRUE(j["properties"]["intrinsic_viscosity_cm3_g"]["value"].is_null());
  EXPECT_FALSE(j.contains("shell_series"));
  EXPECT_FALSE(j["settings"].contains("sigma_angstrom"));

  // Two spheres of radius 5 A, 20 A apart: Dt lies between that of one
  // sphere (kT / 6 pi eta a) and that of two free ones (half of it).
  const double t = j["settings"]["temperature_k"]["value"].get<double>();
  const double eta = j["settings"]["viscosity_poise"]["value"].get<double>();
  const double one_sphere = 1.380658e-16 * t / (6.0 * M_PI * eta * 5.0e-8);
  const double dt = j["properties"]["dt_cm2_s"]["value"].get<double>();
  EXPECT_LT(dt, one_sphere);
  EXPECT_GT(dt, 0.5 * one_sphere);
}

// A title or residue name in Latin-1, or with control bytes, once made the
// JSON library throw: an empty NAME.json, a message naming no file, and no
// next case.
TEST(JsonKinds, TextThatIsNotUtf8IsReplacedAndTheNextCaseRuns) {
  const std::string replacement = "\xef\xbf\xbd";  // U+FFFD
  struct Row {
    const char* name;
    std::string title;
    std::string title_in_json;
  };
  const Row rows[] = {
      {"Latin-1 letter", "Prot\xe9ine", "Prot" + replacement + "ine"},
      {"escape and 0xFF bytes", "A\x1b[1mB\xff", "A\x1b[1mB" + replacement},
      {"valid UTF-8 kept", "Prot\xc3\xa9ine", "Prot\xc3\xa9ine"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    testing::write_file("two.bea", "1.0E-08\n     2\n0. 0. 0. 5.\n20. 0. 0. 5.\n");
    const std::string tail = "two.bea\n293.\n0.01\n1000.\n0.73\n1.0\n0\n0\n0\n0\n";
    testing::write_file("vanto.dat", r.title + "\nodd\n" + tail + "Next\nnext\n" + tail + "*\n");
    ASSERT_EQ(testing::run_program("--imode 11"), 0) << testing::read_file("console.txt");
    const nlohmann::json j = nlohmann::json::parse(testing::read_file("odd.json"));
    EXPECT_EQ(j["case"]["title"].get<std::string>().substr(0, r.title_in_json.size()), r.title_in_json);
    EXPECT_TRUE(std::filesystem::exists("next.json"));
  }
}

TEST(JsonKinds, ResidueNameThatIsNotUtf8IsReplacedInAnNmrCase) {
  testing::ScratchDir dir;
  std::string pdb = testing::dipeptide_pdb;
  for (auto at = pdb.find("GLY"); at != std::string::npos; at = pdb.find("GLY")) pdb.replace(at, 3, "GL\xe9");
  testing::write_file("di.pdb", pdb);
  testing::write_file("quirbelt.dat",
                      "Di\ndi\ndi.pdb\n2.9\n2\n1.0\n1.6\n293.\n0.01\n2\n-2.71\n1.02\n-160.\n1\n14.092\n*\n");
  ASSERT_EQ(testing::run_program("--imode 25"), 0) << testing::read_file("console.txt");
  const nlohmann::json j = nlohmann::json::parse(testing::read_file("di.json"));
  const nlohmann::json& bonds = j["nmr"]["fields"][0]["bonds"];
  ASSERT_EQ(bonds.size(), 2u);
  EXPECT_EQ(bonds[1]["residue_name"], "GL\xef\xbf\xbd");
}

// Without a sequence, M and VBAR come from the residues of the model, or are
// typical values when no residue is known; each source says so in the JSON
// file and warns, and a given value stays given.
TEST(JsonKinds, ProvenanceOfTheMassAndItsWarnings) {
  std::string unknown = testing::dipeptide_pdb;  // no SEQRES lines
  for (const char* code : {"ALA", "GLY"}) {
    for (auto at = unknown.find(code); at != std::string::npos; at = unknown.find(code)) unknown.replace(at, 3, "LIG");
  }
  struct Row {
    const char* name;
    std::string pdb;
    const char* mw;
    const char* mw_provenance;
    const char* vbar_provenance;
    std::vector<const char*> warnings;  // in the JSON list
    const char* res_note;               // a line of the results file
  };
  const Row rows[] = {
      {"residues of the model", testing::dipeptide_pdb, "-1.", "computed_from_residues",
       "computed_from_residues",
       {"no usable sequence in the file: M and v-bar computed from the 2 residues of the model read"},
       "Molecular weight was calculated from the residues of the model read"},
      {"given M", testing::dipeptide_pdb, "5000.", "given", "computed_from_residues",
       {"no usable sequence in the file"},
       "Partial specific volume was calculated from the residues of the model read"},
      {"no residue of known mass", unknown, "-1.", "assumed", "assumed",
       {"2 residues of unknown mass (LIG x2) were left out of M and v-bar",
        "the molecular weight is an estimate, 14 Da per atom",
        "the partial specific volume is a typical value"},
       " *** Typical values assumed:"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    testing::write_file("di.pdb", r.pdb);
    testing::write_file("glantive.dat", std::string("Di\ndi\ndi.pdb\n2.9\n2\n1.0\n1.6\n293.\n0.01\n") + r.mw +
                                            "\n-1.\n1.0\n0\n0\n0\n0\n*\n");
    ASSERT_EQ(testing::run_program("--imode 21"), 0) << testing::read_file("console.txt");
    const nlohmann::json j = nlohmann::json::parse(testing::read_file("di.json"));
    EXPECT_EQ(j["settings"]["molecular_weight_da"]["provenance"], r.mw_provenance);
    EXPECT_EQ(j["settings"]["vbar_cm3_g"]["provenance"], r.vbar_provenance);
    const std::string warnings = j["warnings"].dump();
    for (const char* w : r.warnings) EXPECT_NE(warnings.find(w), std::string::npos) << w << "\n" << warnings;
    const std::string res = testing::read_file("di.res");
    EXPECT_EQ(res.find("calculated from the sequence"), std::string::npos) << res;
    EXPECT_NE(res.find(r.res_note), std::string::npos) << res;
  }
}

}  // namespace
}  // namespace mortavel
