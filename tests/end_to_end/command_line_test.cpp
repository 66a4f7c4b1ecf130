// Structure files named on the command line: the same engine as the main
// data file, the standard-state values against their formulas, the names
// of the results, and each usage error naming its option or file.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_program;
using testing::write_file;

// Folder of the atomic fixtures, from the MORTAVEL_TEST_DATA build definition; it ends in a slash
// so that a file name can be appended directly.
const std::string atoms_dir = std::string(MORTAVEL_TEST_DATA) + "/atoms/";

// Two shells keep a case to about a second.
const std::string quick = "--sigma 1.6:2.2:2";

// Keeps each line that does not contain "CPU", with a newline added, so two reports can be
// compared with those lines left out; an empty text gives an empty string.
std::string without_cpu_lines(const std::string& text) {
  std::string out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (l.find("CPU") == std::string::npos) out += l + "\n";
  }
  return out;
}

// Both folders hold the same structure, so each run writes outputs with the same names (1ubq.res,
// summary.txt) without overwriting the other's.
TEST(CommandLine, GivesTheNumbersOfTheSameCaseInAMainDataFile) {
  testing::ScratchDir dir;
  fs::create_directory("by-file");
  fs::create_directory("by-line");
  fs::copy_file(atoms_dir + "1ubq.pdb", "by-file/1ubq.pdb");
  fs::copy_file(atoms_dir + "1ubq.pdb", "by-line/1ubq.pdb");
  // The data file states the case the flags below give: viscosity 0.010016 P is 1.0016 cP (1 cP =
  // 0.01 P), temperature 293.15 K, density 0.9982, and sigma 1.6 and 2.2 over two shells, as in
  // quick.
  write_file("by-file/glantive.dat",
             "1ubq\n1ubq\n1ubq.pdb\n2.9        AER\n2          NSIGMA\n1.6\n2.2\n293.15\n0.010016\n"
             "-1.        MW\n-1.        VBAR\n0.9982\n      0\n      0\n      0\n1          IDIFF6\n*\n");
  // Each run starts in its own folder because run_program writes console.txt and the results into
  // the working directory.
  fs::current_path("by-file");
  ASSERT_EQ(run_program("--imode 21"), 0) << read_file("console.txt");
  fs::current_path("../by-line");
  ASSERT_EQ(run_program("1ubq.pdb " + quick +
                        " --temperature 293.15K --viscosity 1.0016cP --density 0.9982g/cm3"),
            0)
      << read_file("console.txt");
  // Back to the scratch root, so the paths below name both folders.
  fs::current_path("..");
  const std::string by_file = without_cpu_lines(read_file("by-file/1ubq.res"));
  // Without this check, two missing or empty reports would pass as equal.
  ASSERT_FALSE(by_file.empty());
  EXPECT_EQ(without_cpu_lines(read_file("by-line/1ubq.res")), by_file);
  // The export and summary files are compared in full, with no lines removed.
  EXPECT_EQ(read_file("by-line/1ubq.sol"), read_file("by-file/1ubq.sol"));
  EXPECT_EQ(read_file("by-line/summary.txt"), read_file("by-file/summary.txt"));
}

// Defaults at 30 C: water's viscosity and density at 30 C, and D20,w and
// s20,w by their formulas from the values of the case.
TEST(CommandLine, StandardStateValuesFollowTheirFormulas) {
  testing::ScratchDir dir;
  fs::copy_file(atoms_dir + "1ejg.pdb", "1ejg.pdb");
  // Three shells leave the line through them a degree of freedom: an uncertainty.
  ASSERT_EQ(run_program("1ejg.pdb --sigma 1.6:2.2:3 --temperature 30C"), 0) << read_file("console.txt");
  const auto j = nlohmann::json::parse(read_file("1ejg.json"));
  const auto& set = j["settings"];
  // Each setting is an object that holds a value and a provenance.
  const double t = set["temperature_k"]["value"], eta = set["viscosity_poise"]["value"];
  const double rho = set["density_g_cm3"]["value"], vbar = set["vbar_cm3_g"]["value"];
  EXPECT_NEAR(t, 303.15, 1e-4);
  // Water at 30 C: 0.7972 mPa s and 0.99565 g/cm3 (CRC Handbook).
  EXPECT_NEAR(eta, 0.007972, 0.002 * 0.007972);
  EXPECT_NEAR(rho, 0.99565, 5e-5);
  EXPECT_EQ(set["temperature_k"]["provenance"], "given");
  for (const char* name : {"viscosity_poise", "density_g_cm3"}) {
    EXPECT_EQ(set[name]["provenance"], "assumed") << name;
  }
  const double dt = j["properties"]["dt_cm2_s"]["value"], s = j["properties"]["sedimentation_svedberg"]["value"];
  const double eta20 = 0.010016, rho20 = 0.998204;
  const auto& d = j["derived"];
  // D20,w = Dt (293.15/T)(eta/eta20). At 30 C: 293.15/303.15 = 0.9670 and 0.007972/0.010016 =
  // 0.7959, so D20,w is about 0.770 Dt.
  EXPECT_NEAR(d["d20w_cm2_s"]["value"].get<double>(), dt * (293.15 / t) * (eta / eta20), 1e-5 * dt);
  // s20,w uses the same viscosity ratio and the buoyancy ratio (1 - vbar rho20)/(1 - vbar rho),
  // which brings the density of the case to that of water at 20 C.
  EXPECT_NEAR(d["s20w_svedberg"]["value"].get<double>(),
              s * (eta / eta20) * (1.0 - vbar * rho20) / (1.0 - vbar * rho), 1e-5 * s);
  // The uncertainty of D20,w is that of Dt, scaled as the value.
  const double u_dt = j["properties"]["dt_cm2_s"]["uncertainty"];
  // The factor is the one applied to the value, so the relative uncertainty stays the same.
  EXPECT_NEAR(d["d20w_cm2_s"]["uncertainty"].get<double>(), u_dt * (293.15 / t) * (eta / eta20), 1e-4 * u_dt);
  // The table shows them in the units of papers.
  const std::string table = read_file("console.txt");
  EXPECT_NE(table.find("  D20,w "), std::string::npos) << table;
  EXPECT_NE(table.find("1e-7 cm2/s"), std::string::npos);
  EXPECT_NE(table.find("T 303.15 K;"), std::string::npos) << table;
  EXPECT_NE(table.find("viscosity 0.797"), std::string::npos) << table;
  // Every value ends in one column, whatever the length of its label.
  std::istringstream lines(table);
  // Counts the labelled lines in all; four means the expected value rows were found.
  int rows = 0;
  for (std::string line; std::getline(lines, line);) {
    for (const char* label : {"  Dt ", "  V ", "  union_volume ", "  M "}) {
      if (!line.starts_with(label)) continue;
      ++rows;
      // This assertion comes before the indexing so that a short line cannot be read past its end.
      ASSERT_GT(line.size(), 23u) << line;
      // Index 22 is column 23: the last digit of every value must sit there, followed by a space.
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[22])) && line[23] == ' ') << line;
    }
  }
  EXPECT_EQ(rows, 4) << table;
}

TEST(CommandLine, NamesComeFromTheFilesAndAreMadeUnique) {
  testing::ScratchDir dir;
  fs::create_directories("a");
  fs::create_directories("b");
  fs::copy_file(atoms_dir + "1ejg.pdb", "a/crambin.pdb");
  fs::copy_file(atoms_dir + "1ejg.pdb", "b/crambin.pdb");
  const std::string long_name = "crambin_at_100K_from_a_very_long_file_name";
  fs::copy_file(atoms_dir + "1ejg.pdb", long_name + ".pdb");
  // Two of the files share the stem crambin, and --out sends every output into results.
  ASSERT_EQ(run_program("a/crambin.pdb b/crambin.pdb " + long_name + ".pdb " + quick + " --out results"), 0)
      << read_file("console.txt");
  const std::string console = read_file("console.txt");
  EXPECT_TRUE(fs::exists("results/crambin.res"));
  EXPECT_TRUE(fs::exists("results/crambin-2.res"));
  EXPECT_NE(console.find("b/crambin.pdb: results under the name crambin-2 (another file has the name crambin)"),
            std::string::npos)
      << console;
  // Cut to fit every file name of the case, and said so.
  const std::string note = long_name + ".pdb: results under the name ";
  const auto at = console.find(note);
  ASSERT_NE(at, std::string::npos) << console;
  // The first word after the note is the name the program chose for the long file.
  std::istringstream rest(console.substr(at + note.size()));
  std::string cut;
  rest >> cut;
  // rfind(cut, 0) == 0 holds only when cut is a prefix of long_name.
  EXPECT_EQ(long_name.rfind(cut, 0), 0u) << cut;
  EXPECT_TRUE(fs::exists("results/" + cut + ".res"));
  EXPECT_TRUE(fs::exists("results/" + cut + "-she.bea"));
  // One summary line per case.
  std::istringstream summary(read_file("results/summary.txt"));
  int lines = 0;
  for (std::string l; std::getline(summary, l);) ++lines;
  // Three files give three cases, so three lines.
  EXPECT_EQ(lines, 3);
}

TEST(CommandLine, JsonOnStandardOutput) {
  testing::ScratchDir dir;
  fs::copy_file(atoms_dir + "1ejg.cif", "1ejg.cif");
  // Runs the executable through the shell instead of run_program, so standard output can go to
  // out.json and standard input is empty.
  std::string cmd = MORTAVEL_EXE;
  cmd.append(" 1ejg.cif ").append(quick).append(" --json - > out.json 2> err.txt < /dev/null");
  ASSERT_EQ(std::system(cmd.c_str()), 0) << read_file("err.txt");
  const auto j = nlohmann::json::parse(read_file("out.json"));
  EXPECT_EQ(j["case"]["name"], "1ejg");
  EXPECT_TRUE(j["properties"]["dt_cm2_s"].contains("uncertainty"));
  // With "--json -" the JSON goes to standard output and no 1ejg.json is written, yet the .res
  // report still is.
  EXPECT_FALSE(fs::exists("1ejg.json"));
  EXPECT_TRUE(fs::exists("1ejg.res"));
}

// One usage case: a label for the trace, the arguments, the expected exit status and a text the
// console must contain.
struct UsageRow {
  const char* name;
  const char* args;
  int status;
  const char* says;
};

TEST(CommandLine, EveryUsageErrorNamesItsOptionOrFile) {
  testing::ScratchDir dir;
  fs::copy_file(atoms_dir + "1ejg.pdb", "1ejg.pdb");
  write_file("map.mrc", std::string(1024, '\0'));
  write_file("model.xyz", "1\n");
  // Usage errors end with status 2; only the missing file, a failure of its own case, ends with 1.
  const UsageRow rows[] = {
      {"a bad unit", "1ejg.pdb --temperature 20", 2, "--temperature 20: give the unit"},
      {"an unknown unit", "1ejg.pdb --viscosity 1cp", 2, "--viscosity 1cp: unknown unit 'cp'"},
      {"a value out of range", "1ejg.pdb --viscosity 1.002P", 2, "--viscosity 1.002P: outside 0.002 to 0.2 P"},
      {"a file of unknown kind", "model.xyz", 2, "model.xyz: cannot tell the kind"},
      {"an unknown --kind", "model.xyz --kind points", 2, "--kind points: expected beads"},
      {"a map without threshold", "map.mrc --mass 10kDa --vbar 0.73", 2, "map.mrc: a map needs --threshold"},
      {"a map without its grid step", "map.mrc --threshold 0.5 --mass 10kDa --vbar 0.73", 2,
       "map.mrc: the grid step is not in the file's header; give --spacing"},
      {"a map without mass", "map.mrc --threshold 0.5 --spacing 1.5", 2, "map.mrc: give --mass and --vbar"},
      {"--name with several files", "1ejg.pdb 1ejg.pdb --name x", 2, "--name x: names one case, but 2 files"},
      {"a bad sigma range", "1ejg.pdb --sigma 3:1:4", 2, "--sigma 3:1:4: expected 0 < MIN < MAX"},
      {"an option of the command line alone", "--temperature 20C", 2,
       "--temperature applies to structure files named on the command line"},
      {"--imode with files", "1ejg.pdb --imode 21", 2, "--imode chooses the main data file"},
      {"a missing file", "nothere.pdb", 1, "nothere.pdb: cannot open the structural file"},
  };
  for (const UsageRow& r : rows) {
    // SCOPED_TRACE tags any failure in this pass with the row's label.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(run_program(r.args), r.status);
    const std::string console = read_file("console.txt");
    EXPECT_NE(console.find(r.says), std::string::npos) << console;
  }
}

// A missing file fails its own case; the file after it still runs.
TEST(CommandLine, AFailedFileLeavesTheOthersToRun) {
  testing::ScratchDir dir;
  fs::copy_file(atoms_dir + "1ejg.pdb", "1ejg.pdb");
  // Status 1 although 1ejg.pdb succeeds: one failed case sets the status of the whole run.
  EXPECT_EQ(run_program("nothere.pdb 1ejg.pdb " + quick), 1);
  EXPECT_TRUE(fs::exists("1ejg.res"));
  EXPECT_TRUE(fs::exists("1ejg.json"));
  EXPECT_FALSE(fs::exists("nothere.res"));
  // The console names each file with the result files it produced.
  EXPECT_NE(read_file("console.txt").find("1ejg.pdb  (results: 1ejg.res, 1ejg.json)"), std::string::npos);
}

}  // namespace
}  // namespace mortavel
