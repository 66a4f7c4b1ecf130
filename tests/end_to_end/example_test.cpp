// The bundled example against its reviewed golden report. Layout must match
// exactly; a printed number may differ from the golden one by at most two
// units of its last printed digit (the tolerance of printing single-precision
// results computed with a different BLAS kernel or compiler).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "support/captured_outputs.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;

using testing::lines_of;

// One unit of the last printed digit of a number such as 2.438E-06 or 0.730.
double last_digit_unit(const std::string& token) {
  const auto e = token.find_first_of("Ee");
  const std::string mantissa = token.substr(0, e);
  const auto dot = mantissa.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
  const int exponent = e == std::string::npos ? 0 : std::stoi(token.substr(e + 1));
  return std::pow(10.0, exponent - decimals);
}

// Compares two lines: the text between numbers must be equal, and each number
// within two units of its last printed digit.
void expect_same_line(const std::string& got, const std::string& want, std::size_t line_no) {
  static const std::regex number(R"([-+]?\d*\.\d+(?:[Ee][-+]?\d+)?|[-+]?\d+)");
  SCOPED_TRACE("line " + std::to_string(line_no) + "\n got: " + got + "\nwant: " + want);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(std::regex_replace(got, number, "#"), std::regex_replace(want, number, "#"));
  auto g = std::sregex_iterator(got.begin(), got.end(), number);
  auto w = std::sregex_iterator(want.begin(), want.end(), number);
  for (; g != std::sregex_iterator() && w != std::sregex_iterator(); ++g, ++w) {
    const double gv = std::stod(g->str()), wv = std::stod(w->str());
    EXPECT_LE(std::fabs(gv - wv), 2.0 * last_digit_unit(w->str()) * (1 + 1e-9))
        << g->str() << " vs " << w->str();
  }
}

void expect_same_report(const std::string& got, const std::string& want) {
  const auto g = lines_of(got), w = lines_of(want);
  ASSERT_EQ(g.size(), w.size()) << got;
  for (std::size_t i = 0; i < g.size(); ++i) expect_same_line(g[i], w[i], i + 1);
}

TEST(Example, SphereMatchesItsGoldenReport) {
  const std::filesystem::path source = std::filesystem::path(MORTAVEL_SOURCE_DIR) / "examples/sphere";
  testing::ScratchDir dir;
  for (const char* f : {"mortavel.dat", "sphere.pix"}) std::filesystem::copy_file(source / f, f);
  ASSERT_EQ(testing::run_program(), 0) << read_file("console.txt");

  const std::filesystem::path data(MORTAVEL_TEST_DATA);
  expect_same_report(read_file("sphere.res"), read_file(data / "sphere.res.golden"));
  expect_same_report(read_file("summary.txt"), read_file(data / "sphere.summary.golden"));
  EXPECT_EQ(std::filesystem::file_size("sphere.sol"), 304u);

  // The smallest shell, as the console reports it, is what the visual files draw.
  const std::string console = read_file("console.txt");
  const std::regex shell_line(R"(Shell with N=\s+(\d+))");
  std::string last_shell;
  for (auto it = std::sregex_iterator(console.begin(), console.end(), shell_line);
       it != std::sregex_iterator(); ++it)
    last_shell = (*it)[1];
  ASSERT_FALSE(last_shell.empty());
  const std::string bea = read_file("sphere-she.bea");
  std::size_t atoms = 0;
  for (const auto& l : lines_of(bea)) atoms += l.rfind("ATOM", 0) == 0;
  EXPECT_EQ(atoms, std::stoul(last_shell));
  EXPECT_TRUE(std::filesystem::exists("sphere-she.vrml"));
}

// The packed inversion, kept beside the default path, still writes the
// reports it wrote before the default changed (golden files of that time).
TEST(Example, PackedSolverMatchesItsGoldenReport) {
  const std::filesystem::path source = std::filesystem::path(MORTAVEL_SOURCE_DIR) / "examples/sphere";
  testing::ScratchDir dir;
  for (const char* f : {"mortavel.dat", "sphere.pix"}) std::filesystem::copy_file(source / f, f);
  ASSERT_EQ(testing::run_program("--solver packed"), 0) << read_file("console.txt");
  const std::filesystem::path data(MORTAVEL_TEST_DATA);
  expect_same_report(read_file("sphere.res"), read_file(data / "sphere-packed.res.golden"));
  expect_same_report(read_file("summary.txt"), read_file(data / "sphere-packed.summary.golden"));
}

TEST(Example, ShellVisualFileReadsAsPdbWithGemmi) {
  if (std::system("command -v gemmi > /dev/null 2>&1") != 0) GTEST_SKIP() << "gemmi not installed";
  const std::filesystem::path source = std::filesystem::path(MORTAVEL_SOURCE_DIR) / "examples/sphere";
  testing::ScratchDir dir;
  for (const char* f : {"mortavel.dat", "sphere.pix"}) std::filesystem::copy_file(source / f, f);
  ASSERT_EQ(testing::run_program(), 0);
  ASSERT_EQ(std::system("gemmi convert --from=pdb --to=pdb sphere-she.bea back.pdb > gemmi.txt 2>&1"), 0)
      << read_file("gemmi.txt");
  std::size_t in = 0, out = 0;
  for (const auto& l : lines_of(read_file("sphere-she.bea"))) in += l.rfind("ATOM", 0) == 0;
  for (const auto& l : lines_of(read_file("back.pdb")))
    out += l.rfind("ATOM", 0) == 0 || l.rfind("HETATM", 0) == 0;
  EXPECT_GT(in, 0u);
  EXPECT_EQ(out, in);
}

}  // namespace
}  // namespace mortavel
