// Subunit structures run whole: every output of a case, a case without any
// scattering, and a subunit file fault that ends only its own case.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "support/rotations.hpp"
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

// The centre of diffusion of the case, angstrom, from its JSON results.
std::array<double, 3> centre_of_diffusion(const std::string& name) {
  const auto json = nlohmann::json::parse(read_file(name + ".json"));
  const auto& c = json.at("diffusion_matrix").at("centre_of_diffusion_cm");
  return {c[0].get<double>() * 1e8, c[1].get<double>() * 1e8, c[2].get<double>() * 1e8};
}

// The centre of diffusion is a point of the structure as the file gives it:
// a dumbbell of unequal spheres, turned and moved, has its centre turned and
// moved with it (the models are computed about the volume centre).
TEST(SubunitRuns, CentreOfDiffusionMovesWithTheStructure) {
  testing::ScratchDir dir;
  struct Sphere { double x, y, z, radius; };
  const Sphere spheres[] = {{0.0, 0.0, 0.0, 15.0}, {25.0, 0.0, 0.0, 8.0}};
  const testing::Rotation turn = testing::Rotation::about(0.9, 1.0, 2.0, 3.0);
  const std::array<double, 3> shift{120.0, -75.0, 40.0};
  const auto file_of = [&](bool moved) {
    std::string text = "2\n";
    for (const Sphere& b : spheres) {
      std::array<double, 3> c{b.x, b.y, b.z};
      if (moved) {
        std::array<double, 3> t{};
        for (int i = 0; i < 3; ++i)
          t[i] = turn.r[i][0] * c[0] + turn.r[i][1] * c[1] + turn.r[i][2] * c[2] + shift[i];
        c = t;
      }
      char line[120];
      std::snprintf(line, sizeof line, "1 %.4f %.4f %.4f 0 0 %.1f %.1f\n", c[0], c[1], c[2], b.radius,
                    b.radius);
      text += line;
    }
    return text + "0\n";
  };
  write_file("still.txt", file_of(false));
  write_file("moved.txt", file_of(true));
  const std::string quiet = "0          NH\n0          NS\n0          trials\n";
  write_file("veldrank.dat",
             case_of("still", "still.txt", quiet) + case_of("moved", "moved.txt", quiet) + "*\n");
  ASSERT_EQ(run_program("--imode 41"), 0) << read_file("console.txt");

  const std::array<double, 3> still = centre_of_diffusion("still");
  // On the axis of the dumbbell, nearer the larger sphere than the middle.
  EXPECT_NEAR(still[1], 0.0, 0.05);
  EXPECT_NEAR(still[2], 0.0, 0.05);
  EXPECT_GT(still[0], 0.0);
  EXPECT_LT(still[0], 12.5);
  const std::array<double, 3> moved = centre_of_diffusion("moved");
  for (int i = 0; i < 3; ++i) {
    const double want =
        turn.r[i][0] * still[0] + turn.r[i][1] * still[1] + turn.r[i][2] * still[2] + shift[i];
    // The minibeads of a sphere lie in rings about the z axis of the file,
    // turned or not: the two shell models differ by that much.
    EXPECT_NEAR(moved[i], want, 0.3) << "axis " << i;
  }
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
