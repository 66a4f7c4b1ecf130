// Subunit structures run whole: every output of a case, a case without any
// scattering, and a subunit file fault that ends only its own case.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/scratch_dir.hpp"
#include "support/small_structures.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::run_program;
using testing::write_file;

// Lines 4-17 of a case after the structural file: two shells, solution
// conditions, then the scattering and covolume lines given.
std::string case_of(const std::string& name, const std::string& file, const std::string& nonhyd) {
  return "Antibody-like\n" + name + "\n" + file +
         "\n2          NSIGMA\n1.6        SIGMAMIN\n2.4        SIGMAMAX\n"
         "293.       T\n0.01       ETA\n150000.    MW\n0.73       VBAR\n1.0        RHO\n" +
         nonhyd + "1          IDIFF6\n";
}

TEST(SubunitRuns, EveryOutputOfTheCase) {
  testing::ScratchDir dir;
  write_file("ab.txt", testing::antibody_subunits);
  write_file("veldrank.dat",
             case_of("ab", "ab.txt", "21         NH\n5.0E6      HMAX\n20         NS\n-1.        RMAX\n2000       trials\n") +
                 case_of("quiet", "ab.txt", "0          NH\n0          NS\n0          trials\n") + "*\n");
  ASSERT_EQ(run_program("--imode 41"), 0) << read_file("console.txt");
  for (const char* f : {"ab.res", "ab.sol", "quiet.res", "quiet.sol", "summary.txt"}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(std::filesystem::exists(f));
  }
  const std::string res = read_file("ab.res");
  EXPECT_NE(res.find("VELDRANK"), std::string::npos);
  EXPECT_NE(res.find("Translational diffusion coefficient"), std::string::npos) << res;
  EXPECT_NE(res.find("Longest distance"), std::string::npos);
  EXPECT_NE(res.find("Covolume="), std::string::npos);
  const std::string console = read_file("console.txt");
  EXPECT_NE(console.find("     Number of extra beads added to filling model:   2"), std::string::npos);
  EXPECT_EQ(console.find("NaN"), std::string::npos);
  EXPECT_EQ(res.find("NaN"), std::string::npos);
  const std::string quiet = read_file("quiet.res");
  EXPECT_NE(quiet.find("Translational diffusion coefficient"), std::string::npos) << quiet;
}

TEST(SubunitRuns, BadTypeEndsOnlyItsCase) {
  testing::ScratchDir dir;
  write_file("good.txt", "1\n1 0 0 0 0 0 20 10\n0\n");
  write_file("bad.txt", "2\n1 0 0 0 0 0 20 10\n6 0 0 0 0 0 20 10\n0\n");
  const std::string quiet = "0          NH\n0          NS\n0          trials\n";
  write_file("veldrank.dat",
             case_of("bad", "bad.txt", quiet) + case_of("good", "good.txt", quiet) + "*\n");
  EXPECT_EQ(run_program("--imode 41"), 1);
  const std::string console = read_file("console.txt");
  EXPECT_NE(console.find(" **** TYPE FOR SUBUNIT  2, EQUAL TO 6 NOT VALID"), std::string::npos) << console;
  EXPECT_NE(console.find("bad.txt, line     3"), std::string::npos) << console;
  EXPECT_TRUE(std::filesystem::exists("good.sol"));
  EXPECT_FALSE(std::filesystem::exists("bad.sol"));
}

}  // namespace
}  // namespace mortavel
