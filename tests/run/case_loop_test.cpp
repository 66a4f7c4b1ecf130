// The case loop in process: what it writes around the steps (the
// extrapolation report file, the 6x6 report on request, the export files)
// and the message of a step that stops the run.
#include "run/case_loop.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;
using testing::write_file;

// One case of a small voxelised sphere with base name "ball"; `shell` is the
// shell-size lines, `idiff6` the last line.
std::string ball_case(const std::string& shell = "2\n1.0\n1.5\n",
                      const std::string& idiff6 = "1") {
  return "Small ball\nball\nball.pix\n" + shell +
         "293.\n0.01\n500.\n0.73\n1.0\n      0\n      0\n      0\n" + idiff6 + "\n";
}

struct Outcome {
  int status = -1;
  std::string console;
};

Outcome run_here(const Settings& s, const std::string& data) {
  write_file("ball.pix", testing::sphere_pixbit(3.0f, 1.0f));
  write_file("mortavel.dat", data + "*\n");
  std::ostringstream console;
  std::istringstream operator_in;
  Outcome r;
  r.status = run_program(s, console, operator_in, false);
  r.console = console.str();
  return r;
}

TEST(CaseLoop, ExtrapolationReportFileOnlyInInternalMode) {
  for (bool internal : {false, true}) {
    SCOPED_TRACE(internal ? "internal" : "public");
    testing::ScratchDir dir;
    Settings s;
    s.internal = internal;
    const Outcome r = run_here(s, ball_case());
    ASSERT_EQ(r.status, exit_normal) << r.console;
    EXPECT_EQ(std::filesystem::exists("ball.ext"), internal);
    const std::string res = read_file("ball.res");
    EXPECT_EQ(res.find("  Degree of shell-model extrapolations:  1\n\n") != std::string::npos,
              internal);
    EXPECT_EQ(r.console.find(" Open file for reporting shell extrapolations :ball.ext"
                             "                      \n Extrapolation with degree: 1\n") !=
                  std::string::npos,
              internal)
        << r.console;
    if (internal) {
      EXPECT_NE(read_file("ball.ext").find("FITTING DATA TO POLYNOMIAL OF DEGREE 1"),
                std::string::npos);
    }
  }
}

TEST(CaseLoop, SixBySixReportOnlyWhenIdiff6IsOne) {
  for (const char* idiff6 : {"0", "1", "2"}) {
    SCOPED_TRACE(idiff6);
    testing::ScratchDir dir;
    const Outcome r = run_here(Settings{}, ball_case("2\n1.0\n1.5\n", idiff6));
    ASSERT_EQ(r.status, exit_normal) << r.console;
    const bool asked = std::string(idiff6) == "1";
    const std::string res = read_file("ball.res");
    EXPECT_EQ(res.find("Generalized (6x6) diffusion matrix") != std::string::npos, asked);
    EXPECT_EQ(res.find("Center of diffusion (x):") != std::string::npos, asked);
    EXPECT_EQ(r.console.find(" 6x6 Diffusion matrix. Anisotropic trans./rot. diffusion\n") !=
                  std::string::npos,
              asked);
    // The export files are written either way.
    EXPECT_EQ(std::filesystem::file_size("ball.sol"), 304u);
    const std::string summary = read_file("summary.txt");
    EXPECT_EQ(summary.rfind("Small ball  ", 0), 0u) << summary;
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1);
  }
}

// The iterative method computes no viscosity: the results file says so and
// the summary line and the export file carry -1, not another call's value.
// The double sums report no translational tensors, and never 0/0.
TEST(CaseLoop, MethodsReportOnlyWhatTheyComputed) {
  const struct {
    Interaction inter;
    const char* res_text;
  } rows[] = {{Interaction::Iterative, "Intrinsic viscosity:  Not calc., INTER=4"},
              {Interaction::DoubleSumLarge,
               " Translational and coupling diffusion tensors: not computed by the"},
              {Interaction::DoubleSum, " double-sum approximation (INTER=2)"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.inter));
    testing::ScratchDir dir;
    Settings s;
    s.inter = row.inter;
    const Outcome r = run_here(s, ball_case("3\n0.8\n1.5\n"));
    ASSERT_EQ(r.status, exit_normal) << r.console;
    const std::string res = read_file("ball.res");
    EXPECT_NE(res.find(row.res_text), std::string::npos) << res;
    for (const char* bad : {"NaN", "nan", "Infinity"}) EXPECT_EQ(res.find(bad), std::string::npos) << bad;
    const std::string summary = read_file("summary.txt");
    // Fields of 10 after the 10-character title: Dt, Rg, V, tau1..tau5, [eta].
    const std::string viscosity = summary.substr(10 + 8 * 10, 10);
    EXPECT_EQ(viscosity == " -1.00E+00", row.inter == Interaction::Iterative) << summary;
  }
}

TEST(CaseLoop, AStoppingStepsMessageReachesTheConsoleAndTheLog) {
  testing::ScratchDir dir;
  Settings s;
  s.internal = true;  // the log is kept
  const Outcome r = run_here(s, ball_case("0\n"));
  EXPECT_EQ(r.status, exit_stopped);
  const std::string message = "  *** ERROR: Unvalid NSIGMA=           0\n    mortavel.dat, line     4\n";
  EXPECT_NE(r.console.find(message), std::string::npos) << r.console;
  // The results file was opened before the step, but a failed case keeps
  // none; its log, the record of the failure, is kept.
  EXPECT_FALSE(std::filesystem::exists("ball.res"));
  EXPECT_NE(read_file("ball.log").find(" Case: Small ball"), std::string::npos);
  // Only the console carries this message.
  EXPECT_EQ(read_file("ball.log").find(message), std::string::npos);

  testing::ScratchDir other;
  const Outcome big = run_here(s, ball_case("51\n1.\n2.\n"));
  EXPECT_EQ(big.status, exit_stopped);
  const std::string too_many =
      " *** ERROR: NSIGMA=    51 is more than the 50 shell models a case can hold\n"
      "    mortavel.dat, line     4\n";
  EXPECT_NE(big.console.find(too_many), std::string::npos) << big.console;
  EXPECT_NE(read_file("ball.log").find(too_many), std::string::npos);
}

}  // namespace
}  // namespace mortavel
