// The bundled example against its reviewed golden report. Layout must match
// exactly; a printed number may differ from the golden one by at most two
// units of its last printed digit (the tolerance of printing single-precision
// results computed with a different BLAS kernel or compiler).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "records/layout.hpp"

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

// The payloads of a file of sequential framed records (4-byte little-endian
// length, payload, the same length again), decoded independently of the
// program's reader. Fails the test on a broken frame.
std::vector<std::string> framed_payloads(const std::string& bytes) {
  std::vector<std::string> records;
  auto length_at = [&](std::size_t at) {
    std::uint32_t n = 0;
    for (int b = 3; b >= 0; --b) n = n << 8 | static_cast<unsigned char>(bytes[at + b]);
    return static_cast<std::size_t>(n);
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    EXPECT_LE(at + 4, bytes.size()) << "record " << records.size() + 1;
    if (at + 4 > bytes.size()) break;
    const std::size_t n = length_at(at);
    EXPECT_LE(at + 8 + n, bytes.size()) << "record " << records.size() + 1;
    if (at + 8 + n > bytes.size()) break;
    EXPECT_EQ(length_at(at + 4 + n), n) << "record " << records.size() + 1;
    records.push_back(bytes.substr(at + 4, n));
    at += 8 + n;
  }
  return records;
}

float float_le(const std::string& payload) {
  std::uint32_t bits = 0;
  for (int b = 3; b >= 0; --b) bits = bits << 8 | static_cast<unsigned char>(payload[b]);
  float v = 0.0f;
  std::memcpy(&v, &bits, 4);
  return v;
}

// The export file: the title, then T, ETA, MW, V, Rg, the longest distance,
// Drr row by row, tau1..tau5, Dt, [eta] and the covolume, one per record.
// Each value must be the one the summary line and the results file print.
void expect_sol_agrees_with_reports(const std::string& sol, const std::string& res,
                                    const std::string& summary) {
  const auto records = framed_payloads(sol);
  ASSERT_EQ(records.size(), 24u);
  EXPECT_EQ(records[0], "Voxelised sphere R=8");
  std::vector<float> v;
  for (std::size_t k = 1; k < records.size(); ++k) {
    ASSERT_EQ(records[k].size(), 4u) << "record " << k + 1;
    v.push_back(float_le(records[k]));
  }
  // The case's input values, as mortavel.dat gives them.
  EXPECT_EQ(v[0], 293.0f);
  EXPECT_FLOAT_EQ(v[1], 0.01f);
  EXPECT_EQ(v[2], 2100.0f);

  // The summary line: the title in 10 columns, then E10.2 values in the
  // order Dt, Rg, V, tau1..tau5, [eta], s, longest distance, covolume.
  const auto summary_lines = lines_of(summary);
  ASSERT_EQ(summary_lines.size(), 1u);
  std::istringstream fields(summary_lines[0].substr(10));
  std::vector<std::string> printed{std::istream_iterator<std::string>(fields),
                                   std::istream_iterator<std::string>()};
  ASSERT_GE(printed.size(), 12u);
  struct Row { const char* name; std::size_t sol; std::size_t summary; };
  const Row rows[] = {
      {"V", 3, 2},      {"Rg", 4, 1},     {"longest distance", 5, 10},
      {"tau1", 15, 3},  {"tau2", 16, 4},  {"tau3", 17, 5},
      {"tau4", 18, 6},  {"tau5", 19, 7},  {"Dt", 20, 0},
      {"[eta]", 21, 8}, {"covolume", 22, 11},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const std::string& want = printed[r.summary];
    EXPECT_EQ(records::format_value("1P,E10.2", v[r.sol]), std::string(10 - want.size(), ' ') + want);
  }

  // Drr: the lower right block of the 6x6 matrix in the results file, E10.3.
  // The report prints its own copy of the tensor: agree within half a unit
  // of the last printed digit (rounding of the print) and a float's rounding.
  const auto res_lines = lines_of(res);
  std::vector<std::vector<double>> matrix_rows;
  bool in_matrix = false;
  for (const auto& l : res_lines) {
    if (l.find("Generalized (6x6) diffusion matrix") != std::string::npos) in_matrix = true;
    if (!in_matrix) continue;
    std::istringstream row(l);
    std::vector<double> numbers{std::istream_iterator<double>(row), std::istream_iterator<double>()};
    if (numbers.size() == 6) matrix_rows.push_back(numbers);
    if (matrix_rows.size() == 6) break;
  }
  ASSERT_EQ(matrix_rows.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      SCOPED_TRACE("Drr(" + std::to_string(i + 1) + "," + std::to_string(j + 1) + ")");
      const double want = matrix_rows[3 + i][3 + j];
      const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(want))) - 3);
      EXPECT_NEAR(v[6 + 3 * i + j], want, 0.5 * unit + 1e-6 * std::fabs(want));
    }
  }
}

TEST(Example, SphereMatchesItsGoldenReport) {
  const std::filesystem::path source = std::filesystem::path(MORTAVEL_SOURCE_DIR) / "examples/sphere";
  testing::ScratchDir dir;
  for (const char* f : {"mortavel.dat", "sphere.pix"}) std::filesystem::copy_file(source / f, f);
  ASSERT_EQ(testing::run_program(), 0) << read_file("console.txt");

  const std::filesystem::path data(MORTAVEL_TEST_DATA);
  expect_same_report(read_file("sphere.res"), read_file(data / "sphere.res.golden"));
  expect_same_report(read_file("summary.txt"), read_file(data / "sphere.summary.golden"));
  expect_sol_agrees_with_reports(read_file("sphere.sol"), read_file("sphere.res"),
                                 read_file("summary.txt"));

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

}  // namespace
}  // namespace mortavel
