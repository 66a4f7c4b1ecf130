// NMR relaxation asked for on the command line (--nmr, --bonds): the same
// case as through the main data file of --imode 25, the bond option chosen
// by the hydrogens the file has, the table's means, and the usage errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_program;
using testing::write_file;

const std::string data_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";

// The field of a spectrometer named by its proton frequency: B = 2 pi nu /
// gamma_H, gamma_H = 26.7522e7 rad s-1 T-1; written with the digits that
// give back the same single-precision value.
std::string field_line(double mhz) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g\n", 2.0 * std::numbers::pi * mhz * 1e6 / 26.7522e7);
  return text;
}

// The first model of the ubiquitin ensemble (residues 1-10, with their H and
// HA) as it is, and without any hydrogen.
void write_structures() {
  fs::copy_file(data_dir + "2k39_truncated.pdb", "ensemble.pdb");
  fs::copy_file(data_dir + "2k39_truncated.cif", "ensemble.cif");
  std::istringstream whole(read_file(data_dir + "2k39_truncated.pdb"));
  std::string heavy, line;
  while (std::getline(whole, line)) {
    if (line.rfind("ATOM", 0) == 0 && line.size() > 77 && line[77] == 'H') continue;
    heavy += line + "\n";
  }
  write_file("heavy.pdb", heavy);
}

nlohmann::json json_of(const std::string& path) { return nlohmann::json::parse(read_file(path)); }

struct SameCase {
  const char* file;
  const char* bonds;   // --bonds
  int iflag;           // the option the data file needs for the same bonds
  // gamma, X-H distance and CSA lines of the data file
  const char* nucleus;

  std::string stem() const { return fs::path(file).stem().string(); }
  // The output names of the data file's case and of the command line's folder.
  std::string data_name() const {
    std::string name = "d";
    name.append(std::to_string(iflag)).append(fs::path(file).extension().string().substr(1));
    return name;
  }
  std::string out_dir() const {
    std::string name = "cl";
    name.append(std::to_string(iflag)).append(fs::path(file).extension().string().substr(1));
    return name;
  }
};

// 25 C in a solvent of 0.89 cP, shells of 1.5 to 2.5 A, 600 and 800 MHz;
// 15N-H bonds: gamma -2.71e7, 1.02 A, -160 ppm; 13C-H: 6.728e7, 1.09 A, 25 ppm.
TEST(NmrCommandLine, GivesTheCaseOfTheMainDataFile) {
  testing::ScratchDir dir;
  write_structures();
  const SameCase cases[] = {
      {"ensemble.pdb", "NH", 2, "-2.71\n1.02\n-160.\n"},
      {"heavy.pdb", "NH", 1, "-2.71\n1.02\n-160.\n"},
      {"ensemble.cif", "nh", 2, "-2.71\n1.02\n-160.\n"},
      {"ensemble.pdb", "CH", 4, "6.728\n1.09\n25.\n"},
      {"heavy.pdb", "CH", 3, "6.728\n1.09\n25.\n"},
  };
  std::string data;
  for (const SameCase& c : cases) {
    data.append(c.stem()).append("\n").append(c.data_name()).append("\n").append(c.file);
    data.append("\n2.9\n4\n1.5\n2.5\n298.15\n0.0089\n").append(std::to_string(c.iflag)).append("\n");
    data.append(c.nucleus).append("2\n").append(field_line(600)).append(field_line(800));
  }
  write_file("quirbelt.dat", data + "*\n");
  ASSERT_EQ(run_program("--imode 25"), 0) << read_file("console.txt");

  for (const SameCase& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " --bonds " + c.bonds);
    std::string args = "--nmr 600,800 --temperature 298.15K --viscosity 0.0089P --sigma 1.5:2.5:4 --bonds ";
    args.append(c.bonds).append(" --out ").append(c.out_dir()).append(" ").append(c.file);
    ASSERT_EQ(run_program(args), 0) << read_file("console.txt");
    const std::string results = c.out_dir() + "/" + c.stem();
    const std::string by_data = c.data_name();
    const std::string t12 = read_file(results + ".t12");
    EXPECT_EQ(t12, read_file(by_data + ".t12"));
    EXPECT_NE(t12.find("\n14.09,\n"), std::string::npos) << t12;
    EXPECT_NE(t12.find("\n18.79,\n"), std::string::npos) << t12;
    // Every bond at full precision, and the option that chose them.
    const nlohmann::json nmr = json_of(results + ".json").at("nmr");
    EXPECT_EQ(nmr.at("bond_kind"), c.iflag);
    EXPECT_EQ(nmr, json_of(by_data + ".json").at("nmr"));
    // NMR cases write no summary line.
    EXPECT_FALSE(fs::exists(c.out_dir() + "/summary.txt"));
  }
}

// The table shows, per field, the means over the valid bonds: here those of
// the bonds in the JSON file, and the mean ratio the results file prints.
TEST(NmrCommandLine, TableShowsTheMeansOfTheValidBonds) {
  testing::ScratchDir dir;
  write_structures();
  ASSERT_EQ(run_program("--nmr 500,900.5 --sigma 1.5:2.5:4 heavy.pdb"), 0) << read_file("console.txt");
  const std::string table = read_file("console.txt");
  EXPECT_NE(table.find("NMR: 10 amide N-H bonds, hydrogens placed from the backbone (each bond in heavy.t12)"),
            std::string::npos)
      << table;
  const nlohmann::json fields = json_of("heavy.json").at("nmr").at("fields");
  ASSERT_EQ(fields.size(), 2u);
  const std::string res = read_file("heavy.res");
  std::size_t res_at = 0;
  for (std::size_t f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    const char* mhz = f == 0 ? "500.0" : "900.5";
    double t1 = 0.0, t2 = 0.0;
    int valid = 0;
    for (const nlohmann::json& bond : fields[f].at("bonds")) {
      if (!bond.at("valid").get<bool>()) continue;
      t1 += bond.at("t1_s").get<double>();
      t2 += bond.at("t2_s").get<double>();
      ++valid;
    }
    // The backbone places the H of residues 2-10 (residue 1 has no carbonyl
    // before it), prolines aside.
    ASSERT_GT(valid, 0);
    EXPECT_EQ(fields[f].at("valid_bonds"), valid);
    const std::string head = std::string("at ") + mhz + " MHz";
    const auto at = table.find(head);
    ASSERT_NE(at, std::string::npos) << table;
    EXPECT_NE(table.find("means over " + std::to_string(valid) + " valid N-H bonds", at), std::string::npos)
        << table;
    const auto value_of = [&](const std::string& label) {
      const auto p = table.find("\n  " + label + " ", at);
      return p == std::string::npos ? std::nan("") : std::stod(table.substr(p + 3 + label.size()));
    };
    EXPECT_NEAR(value_of("T1"), t1 / valid, 1e-3 * t1 / valid);
    EXPECT_NEAR(value_of("T2"), t2 / valid, 1e-3 * t2 / valid);
    res_at = res.find("Mean <T1/T2>=", res_at + 1);
    ASSERT_NE(res_at, std::string::npos) << res;
    const double res_ratio = std::stod(res.substr(res_at + 13));
    EXPECT_NEAR(value_of("T1/T2"), res_ratio, 2e-3 * res_ratio);
  }
}

// With --plots an NMR case draws its bonds: a point per valid bond in each
// of the four panels at each field, in a file a real reader takes.
TEST(NmrCommandLine, PlotsTheRelaxationOfEachValidBond) {
  testing::ScratchDir dir;
  write_structures();
  ASSERT_EQ(run_program("--nmr 500,900.5 --sigma 1.5:2.5:4 --plots heavy.pdb"), 0) << read_file("console.txt");
  const nlohmann::json fields = json_of("heavy.json").at("nmr").at("fields");
  std::size_t valid = 0;
  for (const nlohmann::json& f : fields) valid += f.at("valid_bonds").get<std::size_t>();
  ASSERT_GT(valid, 0u);
  const std::string svg = read_file("heavy-relaxation.svg");
  EXPECT_EQ(testing::count_of(svg, "<circle"), 4 * valid + fields.size());  // and the legend's
  if (testing::has_tool("rsvg-convert")) {
    EXPECT_EQ(std::system("rsvg-convert heavy-relaxation.svg -o out.png 2> rsvg.txt"), 0);
    EXPECT_EQ(read_file("rsvg.txt"), "");
  }
}

struct UsageRow {
  const char* args;
  const char* message;  // a part of the one-line error
};

TEST(NmrCommandLine, RefusesWhatItCannotRun) {
  testing::ScratchDir dir;
  write_structures();
  fs::copy_file(std::string(MORTAVEL_TEST_DATA) + "/ubiquitin.mrc", "ubiquitin.mrc");
  const UsageRow rows[] = {
      {"--nmr 600 --threshold 0.5 ubiquitin.mrc",
       "ubiquitin.mrc: --nmr predicts the relaxation of the bonds of an atomic structure"},
      {"--nmr 600 heavy.pdb ubiquitin.mrc --threshold 0.5", "ubiquitin.mrc: --nmr"},
      {"--nmr 0 heavy.pdb", "--nmr 0: 0 MHz is not between 0 and 2000 MHz"},
      {"--nmr 600,2000 heavy.pdb", "--nmr 600,2000: 2000 MHz is not between"},
      {"--nmr -600 heavy.pdb", "--nmr -600: -600 MHz is not between"},
      {"--nmr 600,,800 heavy.pdb", "--nmr 600,,800: an empty frequency"},
      {"--nmr 600, heavy.pdb", "--nmr 600,: an empty frequency"},
      {"--nmr 600MHz heavy.pdb", "--nmr 600MHz: '600MHz' is not a number"},
      {"--nmr nan heavy.pdb", "--nmr nan: 'nan' is not a number"},
      {"--nmr 1,2,3,4,5,6,7,8,9 heavy.pdb", "at most 8 frequencies"},
      {"--nmr 600 --bonds NC heavy.pdb", "--bonds NC: expected NH (amide N-H) or CH (alpha C-H)"},
      {"--bonds CH heavy.pdb", "--bonds CH: applies to NMR relaxation; give --nmr too"},
      {"--nmr 600 --mass 1kDa heavy.pdb", "--mass: does not apply to NMR relaxation"},
      {"--nmr 600 --scattering heavy.pdb", "--scattering: does not apply to NMR relaxation"},
      {"--nmr 600", "--nmr applies to structure files named on the command line"},
  };
  for (const UsageRow& r : rows) {
    SCOPED_TRACE(r.args);
    EXPECT_EQ(run_program(r.args), 2);
    const std::string console = read_file("console.txt");
    EXPECT_NE(console.find(r.message), std::string::npos) << console;
    EXPECT_FALSE(fs::exists("heavy.res"));
    EXPECT_FALSE(fs::exists("summary.txt"));
  }
}

}  // namespace
}  // namespace mortavel
