// The batch run seen from outside: cases in order, the closing '*' line, the
// results-file header and the exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::run_program;
using testing::write_file;

// One case of a small voxelised sphere: lines 1-3, 5-18 of the data file.
std::string sphere_case(const std::string& title, const std::string& name) {
  // Fifteen lines per case: title, base name, the PIXBIT file, then twelve parameter lines; NH, NS
  // and trials are all zero, so no h or r limit lines follow.
  return title + "\n" + name + "\nball.pix\n"
         "2          NSIGMA\n1.0        SIGMAMIN\n1.5        SIGMAMAX\n"
         "293.       T\n0.01       ETA\n500.       MW\n0.73       VBAR\n1.0        RHO\n"
         "0          NH\n0          NS\n0          trials\n1          IDIFF6\n";
}

// Each results file must start with exactly these three lines; the tests check this with
// rfind(..., 0), which matches only at position 0.
const char* const mortavel_header =
    "\n"
    "     ------------------------------------------------------------\n"
    "                        MORTAVEL Version 7.C                     \n";

// Started with its standard output closed, the program writes its console
// nowhere: not into summary.txt, the first file it opens.
TEST(RunControl, ClosedStandardOutputLeavesTheFilesAsTheyAre) {
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  write_file("mortavel.dat", sphere_case("Ball", "ball") + "*\n");
  std::string cmd = MORTAVEL_EXE;
  // ">&-" closes descriptor 1 and stdin comes from /dev/null, so the next file the program opens
  // can take descriptor 1.
  cmd.append(" >&- 2> errors.txt < /dev/null");
  const int status = std::system(cmd.c_str());
  // std::system returns a wait status, and WEXITSTATUS means something only after a normal exit,
  // so WIFEXITED is asserted first.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file("errors.txt");
  const std::string summary = read_file("summary.txt");
  // summary.txt must start with the case title and hold one newline: any console text that went to
  // descriptor 1 would add lines or come before the title.
  EXPECT_EQ(summary.rfind("Ball", 0), 0u) << summary.substr(0, 300);
  EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1) << summary.substr(0, 300);
  EXPECT_NE(read_file("ball.res").find("SUMMARY OF DATA AND RESULTS"), std::string::npos);
}

TEST(RunControl, TwoCasesThenTheStarLine) {
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  write_file("mortavel.dat", sphere_case("First ball", "first") + sphere_case("Second ball", "second") + "*\n");
  // The same ball.pix serves both cases; each case differs only in its title and base name.
  EXPECT_EQ(run_program(), 0) << read_file("console.txt");
  for (const char* res : {"first.res", "second.res"}) {
    SCOPED_TRACE(res);
    const std::string text = read_file(res);
    EXPECT_EQ(text.rfind(mortavel_header, 0), 0u) << text.substr(0, 300);
    EXPECT_NE(text.find("                         SUMMARY OF DATA AND RESULTS"), std::string::npos);
    EXPECT_NE(text.find("       Approx. volume from PIXBIT file:"), std::string::npos);
  }
  EXPECT_NE(read_file("second.res").find("                           Case:  Second ball"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("summary.txt"));
  // The default mode leaves no NAME.log behind; the internal-mode test below expects one.
  EXPECT_FALSE(std::filesystem::exists("first.log"));  // public mode
  const std::string console = read_file("console.txt");
  // find gives string positions, so the first case's console line must come before the second's.
  EXPECT_LT(console.find(" Case: First ball"), console.find(" Case: Second ball"));
}

TEST(RunControl, MissingStarLineFinishesTheCasesThenStopsWithAReadError) {
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  write_file("mortavel.dat", sphere_case("Only ball", "only"));
  // A nonzero status alone does not show how far the run got; the checks below show that the case
  // finished and that the read failed afterwards.
  EXPECT_NE(run_program(), 0);
  const std::string console = read_file("console.txt");
  // The case has 15 lines (no h or r limits): the missing title is line 16.
  EXPECT_NE(console.find("mortavel.dat:16:"), std::string::npos) << console;
  EXPECT_NE(console.find("unexpected end of file"), std::string::npos) << console;
  // The read error comes after the case, so only.res is already complete.
  EXPECT_NE(read_file("only.res").find("SUMMARY OF DATA AND RESULTS"), std::string::npos);
}

TEST(RunControl, StarOnTheFirstLineWritesOnlyAnEmptySummary) {
  testing::ScratchDir dir;
  write_file("mortavel.dat", "* no cases\n");
  EXPECT_EQ(run_program(), 0);
  EXPECT_TRUE(std::filesystem::exists("summary.txt"));
  EXPECT_EQ(read_file("summary.txt"), "");
  std::size_t files = 0;
  // Every directory entry is counted, so any extra file, such as a stray .res or log, makes the
  // count differ from 3.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(".")) ++files;
  EXPECT_EQ(files, 3u);  // mortavel.dat, summary.txt, console.txt
}

TEST(RunControl, MissingMainDataFileIsNamed) {
  testing::ScratchDir dir;
  // No data file is written, so the program must fail and name the file it looked for.
  EXPECT_NE(run_program(), 0);
  EXPECT_NE(read_file("console.txt").find("mortavel.dat"), std::string::npos);
}

TEST(RunControl, BadOptionTouchesNoFile) {
  testing::ScratchDir dir;
  write_file("mortavel.dat", "* no cases\n");
  // Exit status 2 for an unknown --imode value; summary.txt must not exist, so the option is
  // checked before any output file is opened.
  EXPECT_EQ(run_program("--imode 7"), 2);
  EXPECT_FALSE(std::filesystem::exists("summary.txt"));
}

TEST(RunControl, InternalModeKeepsTheLogAndWorkFiles) {
  testing::ScratchDir dir;
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  write_file("mortavel.dat", sphere_case("Kept ball", "kept") + "*\n");
  // --internal keeps the case log and the PDB work files, and the .res file records the working
  // mode as 1.
  EXPECT_EQ(run_program("--internal"), 0) << read_file("console.txt");
  EXPECT_TRUE(std::filesystem::exists("kept.log"));
  EXPECT_TRUE(std::filesystem::exists("pdbpix.pdb"));
  EXPECT_TRUE(std::filesystem::exists("pdblog001.txt"));
  const std::string log = read_file("kept.log");
  EXPECT_NE(log.find("    Subroutine PIXBIT has entered"), std::string::npos);
  EXPECT_NE(log.find(" Parameters in PIXBIT file: SPACING= 1.0000 Angstroms"), std::string::npos);
  EXPECT_NE(read_file("kept.res").find("        Working mode (internal/public):   1 internal"),
            std::string::npos);
}

}  // namespace
}  // namespace mortavel

namespace mortavel {
namespace {

TEST(RunControl, OutputsNeverReplaceTheStructuralFile) {
  testing::ScratchDir dir;
  // A scale line, a bead count of 2, then four numbers per bead.
  const std::string beads = "1.0E-08\n     2\n0. 0. 0. 5.\n20. 0. 0. 5.\n";
  testing::write_file("two.bea", beads);
  testing::write_file("vanto.dat", "Two beads\ntwo\ntwo.bea\n-1.\n-1.\n1000.\n0.73\n1.0\n0\n0\n0\n0\n*\n");
  // The visual file NAME.bea would replace the bead file: the case is
  // refused before it writes anything.
  EXPECT_EQ(testing::run_program("--imode 11"), 1) << testing::read_file("console.txt");
  // The bead file must be unchanged byte for byte, and two.vrml must not exist: the refusal comes
  // before the case writes anything.
  EXPECT_EQ(testing::read_file("two.bea"), beads);
  EXPECT_FALSE(std::filesystem::exists("two.vrml"));
  EXPECT_NE(testing::read_file("console.txt")
                .find(" *** ERROR: vanto.dat:2: the case would write two.bea over two.bea, the "
                      "structural file of this case; change the base name (NAMEOUT)\n"),
            std::string::npos)
      << testing::read_file("console.txt");

  // A results name equal to the structure's name: refused the same way.
  testing::write_file("three.res", beads);
  // Here the structural file is named three.res, so the case's own results file would overwrite
  // it.
  testing::write_file("vanto.dat", "Bad name\nthree\nthree.res\n-1.\n-1.\n1000.\n0.73\n1.0\n0\n0\n0\n0\n*\n");
  EXPECT_NE(testing::run_program("--imode 11"), 0);
  EXPECT_EQ(testing::read_file("three.res"), beads);
  EXPECT_NE(testing::read_file("console.txt").find("vanto.dat:2: the case would write three.res over three.res"),
            std::string::npos)
      << testing::read_file("console.txt");
}

}  // namespace
}  // namespace mortavel
