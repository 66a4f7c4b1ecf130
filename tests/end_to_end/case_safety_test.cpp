// Bad input and unsafe names seen from outside: each row runs the program on
// a main data file and checks the exit status, the message on the console,
// which files survive unchanged and which are never written. Also the JSON
// warnings, a killed run's console log, the scratch files and the progress
// line on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/case_names.hpp"
#include "records/line_source.hpp"
#include "run/case_files.hpp"
#include "run/input_kinds.hpp"
#include "run/read_case.hpp"
#include "support/captured_outputs.hpp"
#include "support/map_files.hpp"
#include "support/scratch_dir.hpp"
#include "support/small_structures.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::run_program;
using testing::write_file;

// A bead-file case (--imode 11): lines 1-3, 8-18.
std::string bead_case(const std::string& title, const std::string& name, const std::string& file) {
  return title + "\n" + name + "\n" + file + "\n-1.\n-1.\n1000.\n0.73\n1.0\n0\n0\n0\n0\n";
}

// A case of the voxelised ball ball.pix (--imode 34): lines 1-3, 5-18 of the
// layout, so that NSIGMA is line 4 of the file and SIGMAMAX line 6.
std::string ball_case(const std::string& name, const std::string& shells = "2\n1.0\n1.5\n",
                      const std::string& file = "ball.pix") {
  return "Ball\n" + name + "\n" + file + "\n" + shells +
         "293.\n0.01\n500.\n0.73\n1.0\n0\n0\n0\n0\n";
}

// Bead files: two separate beads; two beads whose spheres overlap; two beads
// 1e-7 A apart; one bead.
const std::string two_beads = "1.0E-08\n     2\n0. 0. 0. 5.\n20. 0. 0. 5.\n";
// The centres are 5 A apart and each radius (the fourth value on a bead line) is 5 A, so the two
// spheres overlap. The first two lines are the header; a bead line's errors cite its own file
// line, as two.txt:4 does for bead 2.
const std::string overlapping = "1.0E-08\n     2\n0. 0. 0. 5.\n5. 0. 0. 5.\n";
// The centres differ only in the seventh decimal of x, which the console later reports as closer
// than single precision can tell apart.
const std::string coincident = "1.0E-08\n     2\n0. 0. 0. 5.\n0.0000001 0. 0. 5.\n";
// The header gives a bead count of 1, the case that triggers the single-bead warnings when no
// volume correction is set.
const std::string one_bead = "1.0E-08\n     1\n0. 0. 0. 5.\n";

// A case for --imode 25 read from quirbelt.dat, naming pep.pdb; the rows write that file from
// testing::dipeptide_pdb before the run.
std::string nmr_case(const std::string& name) {
  return "Dipeptide\n" + name + "\npep.pdb\n2.9\n4\n1.0\n1.6\n298.15\n0.0089\n1\n-2.71\n1.02\n"
         "-160.\n1\n14.092\n";
}

// A case for --imode 41 read from veldrank.dat, naming ab.txt, which the rows fill with
// testing::antibody_subunits.
std::string subunit_case(const std::string& name) {
  return "Antibody-like\n" + name + "\nab.txt\n2\n1.6\n2.4\n293.\n0.01\n150000.\n0.73\n1.0\n"
         "21\n5.0E6\n20\n-1.\n2000\n1\n";
}

// One voxel of 1 A, in a box of one voxel.
std::string one_voxel() { return testing::pixbit_file(1.0f, 1.0f, 1.0f, 1.0f, {0x80}); }

// The console line that follows a refusal when the remaining cases still run. Rows whose refusal
// ends the whole run leave it out of their expected message.
const std::string not_run = "     This case is not run; the other cases of the run are.";
// The advice printed after a failed factorisation under --inter 0. A row may list only the first
// few of these, since the message check matches just the consecutive lines it is given.
const std::string oseen_lines[] = {
    "     The Oseen tensor (--inter 0) holds only for beads that neither overlap nor touch;",
    "     use --inter 1 (Rotne-Prager-Yamakawa, which treats overlapping beads), or move the "
    "beads apart.",
    "     The case stops here, without results."};

// One bad-input scenario: what to write, how to run the program, and what the console and the
// working directory must show afterwards.
struct Row {
  // Passed to SCOPED_TRACE, so a failure names its row.
  const char* name;
  // Passed whole to run_program. It is empty for the rows that use the default kind, whose data
  // file is mortavel.dat.
  std::string options;                        // --imode included
  std::string data_file;                      // the main data file of the kind
  // Each name listed in unchanged must also be a key here, because the check looks its expected
  // content up with at().
  std::map<std::string, std::string> inputs;  // files made before the run
  std::string data;                           // the main data file
  // The exit status the run must return.
  int status;
  // These must appear as one consecutive block somewhere in console.txt; an empty list always
  // matches.
  std::vector<std::string> message;  // consecutive console lines, the first line first
  std::vector<std::string> unchanged;  // inputs that must survive as they were
  // Checked with std::filesystem::exists, which follows links.
  std::vector<std::string> absent;     // files the run must not write
  std::vector<std::string> present;    // files the run must write (the cases that ran)
};

// Builds the table afresh on each call. The ball map is shared by every row whose cases read
// ball.pix.
std::vector<Row> rows() {
  const std::map<std::string, std::string> ball{{"ball.pix", testing::sphere_pixbit(3.0f, 1.0f)}};
  // Thirty characters leave no room: the bead kind's limit is 25, because 25 plus ".vrml" (5)
  // makes the 30-character file name the refusal message cites.
  const std::string long30 = "abcdefghijklmnopqrstuvwxyz0123";
  // Twenty-two characters are one over the shell limit of 21, because 21 plus "-she.vrml" (9)
  // makes 30.
  const std::string long22 = "abcdefghijklmnopqrstuv";
  return {
      {"the visual file of a bead case on its own bead file", "--imode 11", "vanto.dat",
       {{"two.bea", two_beads}}, bead_case("Own", "two", "two.bea") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: the case would write two.bea over two.bea, the structural file "
        "of this case; change the base name (NAMEOUT)",
        not_run},
       {"two.bea"}, {"two.res", "two.vrml"}, {}},
      {"an output over the bead file of a later case", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}, {"a.bea", overlapping}},
       bead_case("First", "a", "beads.txt") + bead_case("Second", "b", "a.bea") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: the case would write a.bea over a.bea, the structural file "
        "named on line 15; change the base name (NAMEOUT)",
        not_run},
       {"a.bea"}, {"a.res"}, {"b.res", "b.json"}},
      {"an output over the bead file of an earlier case", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}, {"b.bea", two_beads}},
       bead_case("First", "x", "b.bea") + bead_case("Second", "b", "beads.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:14: the case would write b.bea over b.bea, the structural file "
        "named on line 3; change the base name (NAMEOUT)",
        not_run},
       {"b.bea"}, {"b.res"}, {"x.res"}},
      {"an output over the file of a case whose later line is bad", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}, {"a.bea", two_beads}},
       bead_case("First", "a", "beads.txt") + "Second\nb\na.bea\nwarm\n", 1,
       {" *** ERROR: vanto.dat:2: the case would write a.bea over a.bea, the structural file "
        "named on line 15; change the base name (NAMEOUT)",
        not_run},
       {"a.bea"}, {"a.res"}, {}},
      {"30 characters leave no room for the extensions", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}}, bead_case("Long", long30, "beads.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: NAMEOUT \"" + long30 + "\" has 30 characters: at most 25 fit, so "
        "that " + long30 + ".vrml keeps its whole ending in a 30-character file name"},
       {}, {long30}, {}},
      {"22 characters are too many for a shell model's visual files", "", "mortavel.dat", ball,
       ball_case(long22) + "*\n", 1,
       {" *** ERROR: mortavel.dat:2: NAMEOUT \"" + long22 + "\" has 22 characters: at most 21 fit, "
        "so that " + long22 + "-she.vrml keeps its whole ending in a 30-character file name"},
       {}, {long22 + ".res", long22 + "-she.vrm"}, {}},
      {"a base name that climbs out of the working directory", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}}, bead_case("Up", "../mortavel-escaped", "beads.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: NAMEOUT \"../mortavel-escaped\" has a \"..\" component: the "
        "output files must stay in the working directory or below it",
        not_run},
       {}, {"../mortavel-escaped.res"}, {}},
      // The lines after an NSIGMA of 1 are not read, so nothing after this
      // case can be: the refusal ends the run.
      {"a refused base name in a case whose NSIGMA ends the run", "", "mortavel.dat", ball,
       ball_case("../mortavel-escaped", "1\n") + ball_case("next") + "*\n", 1,
       {" *** ERROR: mortavel.dat:2: NAMEOUT \"../mortavel-escaped\" has a \"..\" component: the "
        "output files must stay in the working directory or below it"},
       {}, {"../mortavel-escaped.res", "next.res"}, {}},
      {"an absolute base name", "--imode 11", "vanto.dat", {{"beads.txt", two_beads}},
       bead_case("Abs", "/proc/mortavel-x", "beads.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: NAMEOUT \"/proc/mortavel-x\" is an absolute path: the output "
        "files must stay in the working directory or below it"},
       {}, {}, {}},
      {"a folder that does not exist", "--imode 11", "vanto.dat", {{"beads.txt", two_beads}},
       bead_case("Sub", "none/x", "beads.txt") + bead_case("Next", "next", "beads.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: NAMEOUT \"none/x\": the folder none does not exist in the "
        "working directory",
        not_run},
       {}, {"none"}, {"next.res"}},
      {"a blank base name", "--imode 11", "vanto.dat", {{"beads.txt", two_beads}},
       bead_case("Blank", "   ", "beads.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: NAMEOUT, the base name of the output files, is blank (or starts "
        "with a blank): expected a file name in columns 1-30"},
       {}, {".res", ".json"}, {}},
      {"a control character in the base name", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}}, bead_case("Ctl", "a\x01z", "beads.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:2: NAMEOUT, the base name of the output files, has a byte that is "
        "not a printable ASCII character (0x01 in column 2): expected letters, digits and signs "
        "only"},
       {}, {"a\x01z.res"}, {}},
      {"the same base name twice", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}, {"other.txt", one_bead}},
       bead_case("First", "same", "beads.txt") + bead_case("Second", "same", "other.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:14: NAMEOUT \"same\" is already the base name of the case at line "
        "2: its files would be replaced",
        not_run},
       {}, {}, {"same.res"}},
      {"another spelling of a base name used before", "--imode 11", "vanto.dat",
       {{"beads.txt", two_beads}},
       bead_case("First", "same", "beads.txt") + bead_case("Second", "./same", "beads.txt") + "*\n",
       1,
       {" *** ERROR: vanto.dat:14: the case would write ./same.res over same.res, an output of the "
        "case whose base name \"same\" is on line 2"},
       {}, {}, {"same.res"}},
      {"a structural file named summary.txt", "--imode 11", "vanto.dat",
       {{"summary.txt", two_beads}}, bead_case("Sum", "s", "summary.txt") + "*\n", 1,
       {" *** ERROR: vanto.dat:3: the summary file summary.txt would replace summary.txt, the "
        "structural file named on this line: rename that file"},
       {"summary.txt"}, {"s.res"}, {}},
      {"a voxel file named like the internal mode's pseudo-PDB file", "--internal", "mortavel.dat",
       {{"pdbpix.pdb", testing::sphere_pixbit(3.0f, 1.0f)}},
       ball_case("ball", "2\n1.0\n1.5\n", "pdbpix.pdb") + "*\n", 1,
       {" *** ERROR: mortavel.dat:2: the case would write pdbpix.pdb over pdbpix.pdb, the "
        "structural file of this case; rename that file, or run without --internal",
        not_run},
       {"pdbpix.pdb"}, {"ball.res", "ball.log"}, {}},
      {"the same voxel file in public mode, which keeps no pseudo-PDB file", "", "mortavel.dat",
       {{"pdbpix.pdb", testing::sphere_pixbit(3.0f, 1.0f)}},
       ball_case("ball", "2\n1.0\n1.5\n", "pdbpix.pdb") + "*\n", 0, {}, {"pdbpix.pdb"}, {},
       {"ball.res"}},
      {"Oseen on overlapping beads, blocked Cholesky", "--imode 11 --inter 0", "vanto.dat",
       {{"over.txt", overlapping}, {"beads.txt", two_beads}},
       bead_case("Over", "over", "over.txt") + bead_case("Next", "next", "beads.txt") + "*\n", 1,
       {" *** ERROR: the hydrodynamic interaction matrix of the model (2 beads) is not positive "
        "definite:",
        "     its Cholesky factorisation fails at row 4, bead 2.", oseen_lines[0], oseen_lines[1],
        oseen_lines[2], " ERROR: INFO1=4 INFO2=0 . SEE INSTRUCTIONS FOR INVSTO_D SUBROUTINE"},
       {"over.txt"}, {"over.res", "over.sol", "over.json", "over.bea"}, {"next.res"}},
      {"Oseen on overlapping beads, packed inversion", "--imode 11 --inter 0 --solver packed",
       "vanto.dat", {{"over.txt", overlapping}}, bead_case("Over", "over", "over.txt") + "*\n", 1,
       {" *** ERROR: the hydrodynamic interaction matrix of the model (2 beads) is not positive "
        "definite:",
        "     its Cholesky factorisation fails at row 4, bead 2.", oseen_lines[0]},
       {}, {"over.sol", "over.json"}, {}},
      {"nearly coincident beads, blocked Cholesky", "--imode 11", "vanto.dat",
       {{"near.txt", coincident}}, bead_case("Near", "near", "near.txt") + "*\n", 1,
       {" *** ERROR: the hydrodynamic interaction matrix of the model (2 beads) is not positive "
        "definite:",
        "     its Cholesky factorisation fails at row 4, bead 2.",
        "     Beads nearly coincide (centres closer than single precision can tell apart), so the",
        "     model has no definite solution: merge or remove the coincident beads."},
       {}, {"near.sol"}, {}},
      {"nearly coincident beads, packed inversion", "--imode 11 --solver packed", "vanto.dat",
       {{"near.txt", coincident}}, bead_case("Near", "near", "near.txt") + "*\n", 1,
       {" *** ERROR: the hydrodynamic interaction matrix of the model (2 beads) is not positive "
        "definite:"},
       {}, {"near.sol"}, {}},
      {"Oseen on the touching minibeads of a shell", "--inter 0", "mortavel.dat", ball,
       ball_case("ball") + "*\n", 1,
       {" *** ERROR: the hydrodynamic interaction matrix of the model (11 beads) is not positive "
        "definite:"},
       {}, {"ball.res", "ball.sol", "ball.json"}, {}},
      {"Oseen on the shells of an NMR case", "--imode 25 --inter 0", "quirbelt.dat",
       {{"pep.pdb", testing::dipeptide_pdb}}, nmr_case("pep") + "*\n", 1,
       {" *** ERROR: the hydrodynamic interaction matrix of the model (16 beads) is not positive "
        "definite:"},
       {"pep.pdb"}, {"pep.res", "pep.t12", "pep.json"}, {}},
      {"SIGMAMIN equal to SIGMAMAX", "", "mortavel.dat", ball,
       ball_case("ball", "3\n1.0\n1.0\n") + ball_case("next") + "*\n", 1,
       {" *** ERROR: mortavel.dat:6: SIGMAMAX equals SIGMAMIN (1.000 Angstroms): 3 shells of one "
        "minibead radius cannot be extrapolated to zero radius; give two different radii",
        not_run},
       {}, {"ball.res"}, {"next.res"}},
      {"--order as high as NSIGMA", "--order 2", "mortavel.dat", ball, ball_case("ball") + "*\n", 1,
       {" *** ERROR: mortavel.dat:4: a polynomial of degree 2 (--order 2) has 3 coefficients, more "
        "than the 2 shells of NSIGMA=2 can fix: give more shells or a lower --order"},
       {}, {"ball.res"}, {}},
      {"--order as high as the automatic series", "--order 7", "mortavel.dat", ball,
       ball_case("ball", "-1\n") + "*\n", 1,
       {" *** ERROR: mortavel.dat:4: a polynomial of degree 7 (--order 7) has 8 coefficients, more "
        "than the 7 shells of NSIGMA -1 can fix: give more shells or a lower --order"},
       {}, {"ball.res"}, {}},
      {"no hydrodynamic interaction on a shell series", "--inter 9", "mortavel.dat", ball,
       ball_case("ball") + "*\n", 0,
       {" *** Warning: the translational diffusion coefficient is not positive (-3.811E-07 cm2/s): "
        "--inter 9 leaves out the hydrodynamic interaction, and without it the shell models do "
        "not extrapolate to the particle; use --inter 1"},
       {}, {}, {"ball.res", "ball.json"}},
      {"an automatic search that cannot start ends its case only", "", "mortavel.dat",
       {{"one.pix", one_voxel()}, {"ball.pix", testing::sphere_pixbit(3.0f, 1.0f)}},
       ball_case("one", "-1\n", "one.pix") + ball_case("b2") + ball_case("b3") + "*\n", 1,
       {"*** ERROR. It was not possible to estimate  SIGMAMIN and SIGMAMAX",
        "    Use your own estimates.",
        "    mortavel.dat, line     4: NSIGMA -1 of the case one",
        "     This case ends here; the other cases of the run go on."},
       {}, {"one.res", "one.json"}, {"b2.res", "b2.json", "b3.res", "b3.json"}},
      {"a single voxel", "", "mortavel.dat", {{"one.pix", one_voxel()}},
       ball_case("one", "3\n0.5\n1.0\n", "one.pix") + "*\n", 0,
       {" *** Warning: the rotational diffusion coefficient is not positive (-1.343E+14 s-1): the "
        "shell of sigma=1.000 Angstroms has only 1 minibead, too few to outline the particle; "
        "lower SIGMAMAX"},
       {}, {}, {"one.res", "one.json"}},
      {"a single bead without volume corrections", "--imode 11", "vanto.dat",
       {{"one.txt", one_bead}}, bead_case("One", "one", "one.txt") + "*\n", 0,
       {" *** Warning: the rotational diffusion coefficient is not a number: use --ivolr 1 for a "
        "single bead",
        " *** Warning: the radius of gyration is not positive (0.000E+00 cm): use --ivolg 1 for a "
        "single bead",
        " *** Warning: the relaxation times (1), (2), (3), (4), (5) are not positive or not finite: "
        "use --ivolr 1 for a single bead",
        " *** Warning: the intrinsic viscosity is not positive (0.000E+00 cm3/g): use --ivolv 1 "
        "for a single bead"},
       {}, {}, {"one.res", "one.json"}},
  };
}

// Slides a window over lines and returns true at the first index where all of want matches in
// order, leaving at on that index. An empty want matches at index 0 even when lines is empty. A
// want longer than lines returns false with at left at 0.
bool has_lines_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& want,
                        std::size_t& at) {
  // Adding to at rather than subtracting want.size() from lines.size() keeps the unsigned bound
  // from wrapping when want is the longer of the two.
  for (at = 0; at + want.size() <= lines.size(); ++at) {
    bool all = true;
    // The all condition in the loop test stops the comparison at the first mismatching line.
    for (std::size_t k = 0; k < want.size() && all; ++k) all = lines[at + k] == want[k];
    if (all) return true;
  }
  return false;
}

// Every row runs in a fresh ScratchDir, so files from one row never reach the next and the
// relative names below refer to this row's files.
TEST(CaseSafety, BadInputGetsItsStatusAndMessageAndLosesNoFile) {
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    testing::ScratchDir dir;
    // The inputs are written before the data file.
    for (const auto& [file, content] : row.inputs) write_file(file, content);
    write_file(row.data_file, row.data);
    // EXPECT rather than ASSERT, so a wrong status still reports the console and file checks of
    // the same row.
    EXPECT_EQ(run_program(row.options), row.status);
    // run_program leaves the console text in console.txt, and the lines are matched against it
    // here.
    const std::string console = read_file("console.txt");
    const std::vector<std::string> lines = testing::lines_of(console);
    std::size_t at = 0;
    // The console is printed on failure so the actual message can be compared with the expected
    // block.
    EXPECT_TRUE(has_lines_in_order(lines, row.message, at)) << console;
    // at() throws if a listed name is not an input, which fails the test instead of comparing
    // against nothing.
    for (const std::string& file : row.unchanged) EXPECT_EQ(read_file(file), row.inputs.at(file)) << file;
    // A dangling link counts as absent here, since exists() follows it.
    for (const std::string& file : row.absent) EXPECT_FALSE(std::filesystem::exists(file)) << file;
    for (const std::string& file : row.present) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  }
}

// The rows that warn also carry the warnings in the results file.
TEST(CaseSafety, WarningsOfUnphysicalResultsAreInTheResultsFileAndTheJson) {
  // Two cases share one run: the single bead, which warns, and the pair, which does not. That lets
  // the test check that warnings stay with their own case.
  testing::ScratchDir dir;
  write_file("one.txt", one_bead);
  write_file("beads.txt", two_beads);
  write_file("vanto.dat",
             bead_case("One", "one", "one.txt") + bead_case("Two", "two", "beads.txt") + "*\n");
  // The warnings do not change the exit status; the run must still end with 0.
  ASSERT_EQ(run_program("--imode 11"), 0) << read_file("console.txt");
  const std::vector<std::string> res = testing::lines_of(read_file("one.res"));
  std::size_t at = 0;
  // In one.res, the first warning must directly follow the solution viscosity line.
  ASSERT_TRUE(has_lines_in_order(res, {"      Solution viscosity assumed 0.01 poise (water, 20C)",
                                       " *** Warning: the rotational diffusion coefficient is not "
                                       "a number: use --ivolr 1 for a single bead"},
                                 at))
      << read_file("one.res");

  // parse throws on a malformed file, which fails the test.
  const nlohmann::json one = nlohmann::json::parse(read_file("one.json"));
  ASSERT_TRUE(one.contains("warnings"));
  // These are the same four texts the console shows in the row for a single bead, without the
  // console's leading blank.
  const std::vector<std::string> want = {
      "*** Warning: the rotational diffusion coefficient is not a number: use --ivolr 1 for a "
      "single bead",
      "*** Warning: the radius of gyration is not positive (0.000E+00 cm): use --ivolg 1 for a "
      "single bead",
      "*** Warning: the relaxation times (1), (2), (3), (4), (5) are not positive or not finite: "
      "use --ivolr 1 for a single bead",
      "*** Warning: the intrinsic viscosity is not positive (0.000E+00 cm3/g): use --ivolv 1 for "
      "a single bead"};
  // The comparison covers both the order of the warnings and their count.
  EXPECT_EQ(one["warnings"].get<std::vector<std::string>>(), want);
  // A case that warns of nothing has an empty list, not the other case's.
  const nlohmann::json two = nlohmann::json::parse(read_file("two.json"));
  // An empty JSON array is expected, so the one-bead case's warnings must not carry over to the
  // next case.
  EXPECT_EQ(two["warnings"], nlohmann::json::array());
}

// The warnings the program wrote before this list existed reach it too: the
// iterative method stopped after one block, on the console and in the
// results file.
TEST(CaseSafety, TheJsonListsTheIterativeMethodsWarnings) {
  // One case of two separate beads, run with the iterative method (--inter 4).
  testing::ScratchDir dir;
  write_file("beads.txt", two_beads);
  write_file("vanto.dat", bead_case("Two", "two", "beads.txt") + "*\n");
  // Limiting the run to one block forces the maximum-blocks warning, yet the run must still exit
  // with 0.
  ASSERT_EQ(run_program("--imode 11 --inter 4 --iter-blocks 1"), 0) << read_file("console.txt");
  const nlohmann::json j = nlohmann::json::parse(read_file("two.json"));
  const std::vector<std::string> want = {
      "*** WARNING: Maximum number: 1 of blocks of 4 iterations has been reached",
      "*** WARNING: the iterative method did not converge: its results are those of the last "
      "block"};
  // The list is dumped on failure so the actual warnings show beside the expected ones.
  EXPECT_EQ(j["warnings"].get<std::vector<std::string>>(), want) << j["warnings"].dump();
}

// Every file a case writes is among those its names were checked for before
// it ran: the rules see every output, at the longest base name they allow.
// The files that the owner opens cannot be others (it refuses them); this
// catches those that a step still writes by itself. Every kind runs once,
// in internal mode with plots, which writes the most files.
TEST(CaseSafety, EveryFileACaseWritesWasCheckedBeforeItRan) {
  // One row per input kind. settings is what files_of_case needs to list the names that were
  // checked before the run.
  struct KindRow {
    const char* name;
    std::string options;
    Settings settings;
    std::string data_file;
    std::map<std::string, std::string> inputs;
    std::string data;
  };
  // Every row runs in internal mode; plots is off only for NMR, matching its options string, which
  // lacks --plots.
  const auto settings = [](InputKind kind, bool plots) {
    Settings s;
    s.kind = kind;
    s.internal = true;
    s.plots = plots;
    return s;
  };
  // Lines 8-18 (T ... IDIFF6) with scattering, covolume and the 6x6 report.
  const std::string nonhyd_tail = "293.\n0.01\n500.\n0.73\n1.0\n10\n5.0E7\n10\n-1.\n100\n1\n";
  // Twenty-one characters is the longest NAMEOUT the shell rule accepts, as the 22-character row
  // above shows by being refused, so every name with a shell suffix is as long as it can get.
  const std::string nonhyd_ball =
      "Ball\n" + std::string(21, 'v') + "\nball.pix\n2\n1.0\n1.5\n" + nonhyd_tail;
  // MW and VBAR from the sequence, which the PDB-reading log records.
  const std::string nonhyd_atoms = "Di\n" + std::string(21, 'a') +
                                   "\npep.pdb\n2.9\n2\n1.0\n1.6\n293.\n0.01\n-1.\n-1.\n1.0\n"
                                   "10\n5.0E7\n10\n-1.\n100\n1\n";
  // A map case naming map.mrc, which the row builds from the grid below.
  const std::string nonhyd_map = "Map\n" + std::string(21, 'm') +
                                 "\nmap.mrc\n0.0\n1.5\n3\n2\n1.0\n1.5\n" + nonhyd_tail;
  // The grid is 7 by 6 by 5 voxels: 1.0 inside an ellipsoid centred at (3, 2.5, 2) with semi-axes
  // 3, 2.5 and 2, and -0.5 outside. At (3,2,2) the sum is 0.04, so the voxel holds 1.0; at corner
  // (0,0,0) it is 3, so the voxel holds -0.5.
  const testing::Grid grid = testing::make_grid(7, 6, 5, [](int i, int j, int k) {
    const double x = (i - 3) / 3.0, y = (j - 2.5) / 2.5, z = (k - 2) / 2.0;
    return x * x + y * y + z * z <= 1.0 ? 1.0f : -0.5f;
  });
  // The bead row uses 25 characters, the bead limit shown by the 30-character refusal; the other
  // rows use 21.
  const KindRow rows[] = {
      {"voxels", "--internal --plots", settings(InputKind::Voxels, true), "mortavel.dat",
       {{"ball.pix", testing::sphere_pixbit(3.0f, 1.0f)}}, nonhyd_ball},
      {"bead file", "--imode 11 --internal --plots", settings(InputKind::Beads, true), "vanto.dat",
       {{"beads.txt", two_beads}}, bead_case("Beads", std::string(25, 'b'), "beads.txt")},
      {"NMR", "--imode 25 --internal", settings(InputKind::Nmr, false), "quirbelt.dat",
       {{"pep.pdb", testing::dipeptide_pdb}}, nmr_case(std::string(21, 'n'))},
      {"subunits", "--imode 41 --internal --plots", settings(InputKind::Subunits, true),
       "veldrank.dat", {{"ab.txt", testing::antibody_subunits}}, subunit_case(std::string(21, 's'))},
      {"atoms", "--imode 21 --internal --plots", settings(InputKind::Atoms, true), "glantive.dat",
       {{"pep.pdb", testing::dipeptide_pdb}}, nonhyd_atoms},
      {"density map", "--imode 31 --internal --plots", settings(InputKind::Map, true),
       "teskolan.dat", {{"map.mrc", testing::mrc_file(grid, {})}}, nonhyd_map},
  };
  // A kind added to the table gets a row here too.
  for (const InputKindRow& kind : input_kinds()) {
    // Fails naming the kind's data file when input_kinds() lists a kind that has no row in this
    // table.
    EXPECT_TRUE(std::any_of(std::begin(rows), std::end(rows),
                            [&](const KindRow& r) { return r.settings.kind == kind.kind; }))
        << kind.data_file;
  }
  // Each row runs the program, then reads the same case text itself to list the names that were
  // checked. Every file the run left must be among them.
  for (const KindRow& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    for (const auto& [file, content] : r.inputs) write_file(file, content);
    // The terminator is added only for the program; read_case below reads r.data, which holds a
    // single case.
    write_file(r.data_file, r.data + "*\n");
    ASSERT_EQ(run_program(r.options), 0) << read_file("console.txt");

    std::istringstream text(r.data);
    // LineSource is given the data file's name, as the program's own messages use.
    records::LineSource lines(text, r.data_file);
    const std::optional<CaseInput> input = read_case(r.settings.kind, lines);
    // A case that read_case cannot parse stops this row, because without it there is no list to
    // compare against.
    ASSERT_TRUE(input);
    // The base name comes from NAMEOUT through CaseNames, as the file names are built from it.
    const std::string base = CaseNames(input->header.nameout).base();
    std::set<std::string> checked;
    // Each CaseFile turns the base into a concrete name; the set holds every name the rules saw.
    for (const CaseFile& f : files_of_case(r.settings, *input, 0)) checked.insert(f.name(base));
    for (const auto& entry : std::filesystem::directory_iterator(".")) {
      const std::string file = entry.path().filename().string();
      // These skipped names are the row's own inputs, the data file, the captured console and the
      // run-wide summary, none of them a file of the case.
      if (r.inputs.count(file) || file == r.data_file || file == "console.txt" || file == "summary.txt")
        continue;
      // A file not in the set was written by some step without passing the name checks.
      EXPECT_TRUE(checked.count(file)) << file;
    }
    // The JSON file must exist, which proves the case ran and wrote under this base name.
    EXPECT_TRUE(std::filesystem::exists(base + ".json"));
  }
}

// In a forked child: becomes the program with the blank-separated `args`.
[[noreturn]] void exec_program(const std::string& args) {
  // MORTAVEL_EXE serves as both the path and argv[0]. The other words are split on whitespace, so
  // no argument can contain a blank.
  std::vector<std::string> words{MORTAVEL_EXE};
  std::istringstream split(args);
  for (std::string w; split >> w;) words.push_back(w);
  std::vector<char*> argv;
  // data() gives a writable pointer into each string, and words outlives the execv call.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// The program run in the working directory with every file it writes held
// to `file_size_limit` bytes (0: no limit), as a full disk stops writes: a
// write past the limit fails (EFBIG) instead of ending the process. The
// console goes through a pipe, which no limit cuts, into console.txt.
int run_program_with_limit(const std::string& args, rlim_t file_size_limit) {
  // Returns the exit status, or -1 when the pipe fails or the program dies by a signal; no row
  // expects -1.
  int console[2];
  if (::pipe(console) != 0) return -1;
  const pid_t pid = ::fork();
  // In the child, stdout and stderr both go into the pipe, so console.txt holds them interleaved
  // as written.
  if (pid == 0) {
    ::close(console[0]);
    ::dup2(console[1], 1);
    ::dup2(console[1], 2);
    // With stdin on /dev/null, any read of it sees end of file at once instead of waiting.
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    // A limit of 0 leaves the inherited limit in place.
    if (file_size_limit > 0) {
      // Soft and hard limits are equal, so the program cannot raise its own.
      const rlimit limit{file_size_limit, file_size_limit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::signal(SIGXFSZ, SIG_IGN);
    }
    // The limit and the ignored signal survive execv, so they bind the program.
    exec_program(args);
  }
  ::close(console[1]);
  std::string text;
  char buf[4096];
  // Reads until every writer has closed the pipe, normally when the program exits.
  for (ssize_t n; (n = ::read(console[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(console[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // console.txt is written by the test itself, which has no file-size limit, so the capture is
  // never cut.
  write_file("console.txt", text);
  // WEXITSTATUS is read only when WIFEXITED holds.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder outside the working directory, for the targets of links.
class OutsideFolder {
 public:
  // mkdtemp replaces the X's in pattern in place, creating a new folder under the system temporary
  // directory.
  OutsideFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mortavel-outside-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  // The error_code overload keeps the destructor from throwing.
  ~OutsideFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // Copying is deleted, so only one object ever removes the folder.
  OutsideFolder(const OutsideFolder&) = delete;
  OutsideFolder& operator=(const OutsideFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Lists names only, not recursively. The caller compares the count with the files the row put
// there.
std::set<std::string> files_in(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Faults of the file system, and of files left where a run writes: each row
// runs a bead case "pair" (two.txt) and checks the exit status, the
// console, which files are gone, which are as they were and which were
// written as files of their own rather than through a link. No row leaves a
// temporary file behind.
TEST(CaseSafety, FileFaultsEndTheCaseAndLeaveNoFileThatPassesForAResult) {
  // A link made before the run. A target that begins with the {outside}/ prefix is resolved into
  // the OutsideFolder.
  struct Link {
    std::string name;
    std::string target;  // "{outside}/..." lies in the folder outside
    // A hard link shares the target's contents, so writing through it would change the target.
    bool is_hard = false;
  };
  // Designated initializers with defaults let each row set only what it checks. The defaults are
  // status 0, no message, no limit and no lock.
  struct FaultRow {
    const char* name = "";
    std::string options{};
    std::map<std::string, std::string> inputs{}; // an earlier run's files among them
    std::vector<Link> links{};
    std::map<std::string, std::string> outside{};// files in the folder outside
    rlim_t file_size_limit = 0;
    // The test itself holds an exclusive flock on the working directory for the whole run.
    bool is_folder_locked = false;               // by another run
    int status = 0;
    std::vector<std::string> message{};          // consecutive console lines
    std::vector<std::string> absent{};           // no file, nor link, under these names
    std::vector<std::string> unchanged{};        // inputs as they were
    // An empty text means the file must exist and be empty; otherwise the file must contain the
    // text.
    std::map<std::string, std::string> holding{};  // files that hold a text
    // These must be regular files under their own names, so any link there was replaced rather
    // than written through.
    std::vector<std::string> regular{};          // files of their own, not links
  };
  const std::string data = bead_case("Pair", "pair", "two.txt") + "*\n";
  // The second bead's radius is -5, which two.txt:4 reports as a read error.
  const std::string negative_radius = "1.0E-08\n     2\n0. 0. 0. 5.\n20. 0. 0. -5.\n";
  // Files a previous run would leave under this case's names. The rows check they are removed or
  // emptied, not left to pass for new results.
  const std::map<std::string, std::string> earlier_run = {
      {"pair.res", "earlier results\n"}, {"pair.json", "{}\n"},     {"pair.sol", "earlier export"},
      {"pair.bea", "ATOM\n"},            {"pair.vrml", "#VRML\n"},  {"summary.txt", "Pair earlier\n"}};
  // files is taken by value and copied. insert keeps an existing entry, so a name in more that is
  // already in files is ignored.
  const auto with = [](std::map<std::string, std::string> files,
                       const std::map<std::string, std::string>& more) {
    files.insert(more.begin(), more.end());
    return files;
  };
  // The five outputs of the pair case; the failure rows expect none of them to remain.
  const std::vector<std::string> outputs = {"pair.res", "pair.json", "pair.sol", "pair.bea",
                                            "pair.vrml"};
  // The rows with a 2048-byte limit expect the cut JSON file to end the case with status 1. The
  // link rows that point outside expect status 0 and no message.
  const FaultRow rows[] = {
      {.name = "a full disk (2 KB files): the JSON file cannot be written whole",
       .options = "--imode 11",
       .inputs = with(earlier_run, {{"two.txt", two_beads}}),
       .file_size_limit = 2048,
       .status = 1,
       .message = {" *** ERROR: cannot write pair.json: File too large"},
       .absent = outputs,
       .holding = {{"summary.txt", ""}}},
      {.name = "a full disk in internal mode: the log itself is cut, so it is not kept",
       .options = "--imode 11 --internal",
       .inputs = {{"two.txt", two_beads}},
       .file_size_limit = 2048,
       .status = 1,
       .message = {" *** ERROR: cannot write pair.json: File too large"},
       .absent = {"pair.res", "pair.json", "pair.log"}},
      {.name = "a rerun on a broken bead file leaves none of the earlier results",
       .options = "--imode 11",
       .inputs = with(earlier_run, {{"two.txt", negative_radius}}),
       .status = 1,
       .message = {" *** READ ERROR: two.txt:4: bead 2: the radius must be positive, found -5.000000"},
       .absent = outputs,
       .holding = {{"summary.txt", ""}}},
      {.name = "the same in internal mode: the log of the failure is kept",
       .options = "--imode 11 --internal",
       .inputs = with(earlier_run, {{"two.txt", negative_radius}, {"pair.log", "earlier log\n"}}),
       .status = 1,
       .absent = outputs,
       .holding = {{"pair.log", " *** READ ERROR: two.txt:4: bead 2: the radius must be positive"}}},
      {.name = "summary.txt a hard link to the main data file",
       .options = "--imode 11",
       .inputs = {{"two.txt", two_beads}, {"vanto.dat", data}},
       .links = {{"summary.txt", "vanto.dat", true}},
       .status = 1,
       .message = {" *** ERROR: the summary file summary.txt would replace vanto.dat, the main data "
                   "file of the run (summary.txt is a link to it): remove summary.txt"},
       .absent = {"pair.res"},
       .unchanged = {"vanto.dat"}},
      {.name = "summary.txt a symbolic link to the main data file",
       .options = "--imode 11",
       .inputs = {{"two.txt", two_beads}, {"vanto.dat", data}},
       .links = {{"summary.txt", "vanto.dat"}},
       .status = 1,
       .message = {" *** ERROR: the summary file summary.txt would replace vanto.dat, the main data "
                   "file of the run (summary.txt is a link to it): remove summary.txt"},
       .unchanged = {"vanto.dat"}},
      {.name = "the JSON file a hard link to the main data file",
       .options = "--imode 11",
       .inputs = {{"two.txt", two_beads}, {"vanto.dat", data}},
       .links = {{"pair.json", "vanto.dat", true}},
       .status = 1,
       .message = {" *** ERROR: vanto.dat:2: the case would write pair.json over vanto.dat, the main "
                   "data file of the run (pair.json is a link to it); remove pair.json, or change "
                   "the base name (NAMEOUT)",
                   not_run},
       .absent = {"pair.res"},
       .unchanged = {"vanto.dat"}},
      {.name = "the results file a link to a file outside",
       .options = "--imode 11",
       .inputs = {{"two.txt", two_beads}},
       .links = {{"pair.res", "{outside}/target"}},
       .outside = {{"target", "not the program's\n"}},
       .regular = {"pair.res", "pair.json"}},
      {.name = "the export file a dangling link out of the folder",
       .options = "--imode 11",
       .inputs = {{"two.txt", two_beads}},
       .links = {{"pair.sol", "{outside}/made-by-the-run"}},
       .regular = {"pair.sol"}},
      {.name = "summary.txt a link to a file outside",
       .options = "--imode 11",
       .inputs = {{"two.txt", two_beads}},
       .links = {{"summary.txt", "{outside}/summary.txt"}},
       .outside = {{"summary.txt", "another folder's summary\n"}},
       .regular = {"summary.txt"}},
      {.name = "another run going on in the folder",
       .options = "--imode 11",
       .inputs = with(earlier_run, {{"two.txt", two_beads}}),
       .is_folder_locked = true,
       .status = 1,
       .message = {" *** ERROR: another run is going on in this folder; one folder holds one run at "
                   "a time: start this run when that one has ended, or in another folder"},
       .unchanged = {"pair.res", "pair.json", "summary.txt"}},
  };
  // Each row gets its own ScratchDir and OutsideFolder, both removed when the iteration ends.
  for (const FaultRow& row : rows) {
    SCOPED_TRACE(row.name);
    testing::ScratchDir dir;
    const OutsideFolder outside;
    for (const auto& [file, content] : row.inputs) write_file(file, content);
    // vanto.dat is written here unless the row lists it among its inputs. The link rows list it
    // there so that unchanged can look up its content.
    if (!row.inputs.count("vanto.dat")) write_file("vanto.dat", data);
    for (const auto& [file, content] : row.outside) write_file(outside.path() / file, content);
    for (const Link& link : row.links) {
      std::string target = link.target;
      // rfind(..., 0) == 0 is a prefix test. substr(10) drops the ten characters of "{outside}/",
      // leaving the name within the folder.
      if (target.rfind("{outside}/", 0) == 0) target = (outside.path() / target.substr(10)).string();
      if (link.is_hard) {
        // The new name shares the inode of its target, for example summary.txt and vanto.dat.
        std::filesystem::create_hard_link(target, link.name);
      } else {
        // The target need not exist; the dangling row links pair.sol to a file nobody made.
        std::filesystem::create_symlink(target, link.name);
      }
    }
    // A descriptor on the working directory. Locking it simulates another run, and closing it
    // after the run drops the lock.
    const int folder = ::open(".", O_RDONLY | O_DIRECTORY);
    if (row.is_folder_locked) {
      // LOCK_NB makes this fail at once, rather than wait, if the directory is already locked.
      ASSERT_EQ(::flock(folder, LOCK_EX | LOCK_NB), 0);
    }
    EXPECT_EQ(run_program_with_limit(row.options, row.file_size_limit), row.status);
    ::close(folder);

    const std::string console = read_file("console.txt");
    std::size_t at = 0;
    EXPECT_TRUE(has_lines_in_order(testing::lines_of(console), row.message, at)) << console;
    for (const std::string& file : row.absent) {
      // symlink_status does not follow links, so a dangling link left under an output name counts
      // as present.
      EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file))) << file;
    }
    // at() requires every unchanged name to be one of the row's inputs.
    for (const std::string& file : row.unchanged) EXPECT_EQ(read_file(file), row.inputs.at(file)) << file;
    for (const auto& [file, text] : row.holding) {
      // The file must exist before its content is checked.
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      if (text.empty()) {
        EXPECT_EQ(read_file(file), "") << file;
      } else {
        // The whole file is printed on failure.
        EXPECT_NE(read_file(file).find(text), std::string::npos) << file << ": " << read_file(file);
      }
    }
    for (const std::string& file : row.regular) {
      // symlink_status reports the entry itself, so a link still standing under the name fails
      // here.
      EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::regular) << file;
    }
    // What lies outside is as it was, and nothing was added there.
    for (const auto& [file, content] : row.outside) EXPECT_EQ(read_file(outside.path() / file), content);
    // An equal count means nothing was added outside. In the dangling row the folder starts empty,
    // so the run must not create made-by-the-run through the link.
    EXPECT_EQ(files_in(outside.path()).size(), row.outside.size());
    // A name containing ".tmp-" in the working directory means a run left a temporary file behind.
    for (const std::string& file : files_in(".")) EXPECT_EQ(file.find(".tmp-"), std::string::npos) << file;
  }
}

// The program started in the background with stdout to console.txt, its
// scratch files in tmp/; returns its process id.
pid_t start_program(const std::string& args, int stderr_fd = -1) {
  // tmp is made in the working directory and passed as an absolute path, so TMPDIR names the same
  // folder however the program resolves it.
  std::filesystem::create_directory("tmp");
  const std::string tmp = (std::filesystem::current_path() / "tmp").string();
  const pid_t pid = ::fork();
  // Returns at once with the child's id, or -1 when fork fails, which the callers reject with
  // ASSERT_GT.
  if (pid == 0) {
    // O_TRUNC empties any console.txt left by an earlier run in the same directory.
    const int out = ::open("console.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(out, 1);
    ::dup2(stderr_fd >= 0 ? stderr_fd : out, 2);
    ::dup2(in, 0);
    ::setenv("TMPDIR", tmp.c_str(), 1);
    exec_program(args);
  }
  return pid;
}

// std::filesystem::is_empty throws if the path does not exist, so the folder must already be
// there.
bool is_empty_directory(const std::string& path) {
  return std::filesystem::is_empty(path);
}

// A case long enough to kill in the middle: the covolume of the ball with
// the largest count of trials the field holds.
std::string long_case() {
  // The data file already ends with "*\n". The base name "long" matches the first run of the rerun
  // test, so both runs write the same outputs.
  return "Long ball\nlong\nball.pix\n2\n1.0\n1.5\n293.\n0.01\n500.\n0.73\n1.0\n0\n0\n9999999\n0\n*\n";
}

// Kills the program `pid` once its console shows `text`; true when the text
// was there while it still ran. The wait is bounded, should the run not
// start.
bool kill_when_console_shows(pid_t pid, const std::string& text) {
  // Polls console.txt every 20 ms for up to 120 seconds. It returns true only if the text was seen
  // before the program exited.
  bool seen_while_running = false;
  bool has_exited = false;
  int status = 0;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!has_exited && std::chrono::steady_clock::now() < give_up) {
    // The console is read before the exit check, so text that appears just as the program ends
    // counts as not seen while running.
    const bool seen = read_file("console.txt").find(text) != std::string::npos;
    has_exited = ::waitpid(pid, &status, WNOHANG) == pid;
    if (seen) {
      // When the program exited in the same round, the match came too late to prove the run was
      // cut mid-case.
      seen_while_running = !has_exited;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // A child already reaped by waitpid is not signalled. Otherwise it is killed, whether or not the
  // text appeared, and reaped.
  if (!has_exited) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  return seen_while_running;
}

// The long case is killed during the covolume. The console must already hold the lines written
// before it, and tmp/ must be empty.
TEST(CaseSafety, KilledRunKeepsItsConsoleLogAndLeavesNoScratchFile) {
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  write_file("mortavel.dat", long_case());
  // An empty options string runs the default kind, which reads mortavel.dat.
  const pid_t pid = start_program("");
  ASSERT_GT(pid, 0);
  // The lines written so far reach the file while the run goes on; written
  // in blocks, the last line before the covolume would wait for the end of
  // the run (or of a block).
  EXPECT_TRUE(kill_when_console_shows(pid, "   * Covolume\n")) << read_file("console.txt");
  // The case title was printed before the covolume started, so it must have reached the file
  // before the kill.
  EXPECT_NE(read_file("console.txt").find(" Case: Long ball"), std::string::npos);
  // The case's log and the PDB-reading log were scratch files: the kill
  // leaves neither behind.
  EXPECT_TRUE(is_empty_directory("tmp"));
}

// A run ends well; its rerun is killed in the middle of the case. The
// earlier run's files are gone, and no file of the unfinished case stands
// under its name: what remains is temporary files, which no reader takes
// for results, and a summary that lists nothing.
TEST(CaseSafety, AKilledRerunLeavesNoResultThatLooksCurrent) {
  // A first, complete run leaves the case's outputs; the killed rerun of the same name must remove
  // them.
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  write_file("mortavel.dat", ball_case("long") + "*\n");
  ASSERT_EQ(run_program(), 0) << read_file("console.txt");
  const std::vector<std::string> outputs = {"long.res", "long.sol", "long.json", "long-she.bea",
                                            "long-she.vrml"};
  // These outputs must exist, or the absence checks after the kill would prove nothing.
  for (const std::string& file : outputs) ASSERT_TRUE(std::filesystem::exists(file)) << file;

  // The rerun uses long_case, with the same base name "long" but far more trials, so it can be
  // killed during the covolume.
  write_file("mortavel.dat", long_case());
  const pid_t pid = start_program("");
  ASSERT_GT(pid, 0);
  // ASSERT, because the checks below mean something only if the run was killed mid-case.
  ASSERT_TRUE(kill_when_console_shows(pid, "   * Covolume\n")) << read_file("console.txt");
  for (const std::string& file : outputs) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  // The summary must be empty, because the unfinished case must not be listed.
  EXPECT_EQ(read_file("summary.txt"), "");
  // The files of the test and the run itself; tmp is the TMPDIR folder.
  const std::set<std::string> run_files = {"ball.pix", "mortavel.dat", "console.txt", "summary.txt",
                                           "tmp"};
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    const std::string file = e.path().filename().string();
    if (!run_files.count(file)) {
      // Any other file must carry ".tmp-" in its name, so none can pass for a result.
      EXPECT_NE(file.find(".tmp-"), std::string::npos) << file;
    }
  }
}

// A run that stops on its own must also leave tmp/ empty.
TEST(CaseSafety, FatalStopLeavesNoScratchFile) {
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  // NSIGMA 1 stops the run after the primary model is built.
  write_file("mortavel.dat", ball_case("stop", "1\n") + "*\n");
  int status = 0;
  // start_program rather than run_program, so the scratch files go to tmp/ where the test can
  // look.
  const pid_t pid = start_program("");
  ASSERT_GT(pid, 0);
  ::waitpid(pid, &status, 0);
  // Exit status 1 marks the stop.
  EXPECT_EQ(WEXITSTATUS(status), 1) << read_file("console.txt");
  EXPECT_TRUE(is_empty_directory("tmp"));
}

// Everything the program wrote on the terminal `master`, until it exits.
std::string drain_terminal(int master, pid_t pid, int& status) {
  std::string text;
  char buf[4096];
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::read(master, buf, sizeof buf);
      // After a successful read the loop polls again without checking for exit, so a busy terminal
      // is drained first.
      if (n > 0) {
        text.append(buf, static_cast<std::size_t>(n));
        continue;
      }
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
  }
  // What is left after the exit.
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  return text;
}

// The same case runs twice: once with no terminal, for reference, then with stderr on a
// pseudo-terminal. Only the terminal may show the progress lines.
TEST(CaseSafety, ProgressLineOnTheTerminalOnlyAndNoChangeToTheFiles) {
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  // 200000 trials give a covolume long enough to reach the 50% mark in the progress line.
  const std::string data =
      "Ball\nball\nball.pix\n2\n1.0\n1.5\n293.\n0.01\n500.\n0.73\n1.0\n0\n0\n200000\n1\n*\n";
  write_file("mortavel.dat", data);
  // In this reference run the console is not a terminal.
  ASSERT_EQ(run_program(), 0) << read_file("console.txt");
  const std::string res_without = read_file("ball.res");
  const std::string console_without = read_file("console.txt");
  // No carriage return may appear when the console is a plain file.
  EXPECT_EQ(console_without.find('\r'), std::string::npos);

  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  // Only stderr goes to the terminal; stdout stays in console.txt.
  const pid_t pid = start_program("", slave);
  ::close(slave);
  int status = 0;
  const std::string terminal = drain_terminal(master, pid, status);
  ::close(master);
  // A run ended by a signal fails here, before its exit status is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The shell progress line must appear, starting with '\r' so it overwrites itself in place.
  EXPECT_NE(terminal.find("\rShell models: solving shell 1 of 2 ("), std::string::npos) << terminal;
  EXPECT_NE(terminal.find("\rCovolume, Monte Carlo trials: 50% of 200000"), std::string::npos)
      << terminal;
  // Each line is erased in the end: the last thing on the terminal is '\r'.
  ASSERT_FALSE(terminal.empty());
  // The final '\r' leaves the cursor at the start of the erased line.
  EXPECT_EQ(terminal.back(), '\r');
  // The files and the console are those of a run without a terminal.
  EXPECT_EQ(read_file("ball.res"), res_without);
  EXPECT_EQ(read_file("console.txt"), console_without);
}

}  // namespace
}  // namespace mortavel
