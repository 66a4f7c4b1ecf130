// The bundled example against its reviewed golden report. Layout must match
// exactly; a printed number may differ from the golden one by at most two
// units of its last printed digit (the tolerance of printing single-precision
// results computed with a different BLAS kernel or compiler), except where the
// number is rounding noise on its own scale (the off-diagonal entries of the
// 6x6 diffusion matrix, below).
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

const std::regex& number_pattern() {
  static const std::regex number(R"([-+]?\d*\.\d+(?:[Ee][-+]?\d+)?|[-+]?\d+)");
  return number;
}

std::vector<double> numbers_of(const std::string& line) {
  std::vector<double> v;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), number_pattern());
       it != std::sregex_iterator(); ++it)
    v.push_back(std::stod(it->str()));
  return v;
}

// The part of an off-diagonal entry of the 6x6 diffusion matrix that the
// single-precision solution leaves to rounding, as a fraction of its own
// scale sqrt(D_ii D_jj) (an entry of a positive definite matrix never exceeds
// it). For the example sphere these entries (coupling, and the cross terms of
// Dtt and Drr) are zero up to that rounding, so one OpenBLAS kernel, thread
// count or library build prints other digits than the next. Measured on the
// example with the Haswell, SkylakeX and Zen kernels at one and two threads
// and with the packed solver: at most 1.1e-7 of the scale. 1e-5 leaves a
// hundredfold margin and still catches a wrong sign, row or block.
constexpr double off_diagonal_noise = 1e-5;

// The tolerance of each number on a line of a report, keyed by line index:
// lines not in the map take two units of their last printed digit.
using LineTolerances = std::map<std::size_t, std::vector<double>>;

// The rows of the golden 6x6 diffusion matrix (the six lines of six numbers
// after its heading) and the noise tolerance of their off-diagonal entries.
LineTolerances matrix_tolerances(const std::vector<std::string>& want) {
  std::vector<std::size_t> rows;
  bool in_matrix = false;
  for (std::size_t i = 0; i < want.size() && rows.size() < 6; ++i) {
    if (want[i].find("Generalized (6x6) diffusion matrix") != std::string::npos) in_matrix = true;
    if (in_matrix && numbers_of(want[i]).size() == 6 &&
        want[i].find_first_not_of(" +-.0123456789Ee") == std::string::npos)
      rows.push_back(i);
  }
  LineTolerances tolerances;
  if (rows.size() != 6) return tolerances;
  double diagonal[6];
  for (int k = 0; k < 6; ++k) diagonal[k] = numbers_of(want[rows[k]])[k];
  for (int i = 0; i < 6; ++i) {
    std::vector<double>& t = tolerances[rows[i]];
    for (int j = 0; j < 6; ++j)
      t.push_back(i == j ? 0.0 : off_diagonal_noise * std::sqrt(std::fabs(diagonal[i] * diagonal[j])));
  }
  return tolerances;
}

// Compares two lines: the text between numbers must be equal, and each number
// within two units of its last printed digit, or within its noise tolerance
// where that is larger.
void expect_same_line(const std::string& got, const std::string& want, std::size_t line_no,
                      const std::vector<double>& noise) {
  const std::regex& number = number_pattern();
  SCOPED_TRACE("line " + std::to_string(line_no) + "\n got: " + got + "\nwant: " + want);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(std::regex_replace(got, number, "#"), std::regex_replace(want, number, "#"));
  auto g = std::sregex_iterator(got.begin(), got.end(), number);
  auto w = std::sregex_iterator(want.begin(), want.end(), number);
  for (std::size_t k = 0; g != std::sregex_iterator() && w != std::sregex_iterator(); ++g, ++w, ++k) {
    const double gv = std::stod(g->str()), wv = std::stod(w->str());
    const double digits = 2.0 * last_digit_unit(w->str()) * (1 + 1e-9);
    EXPECT_LE(std::fabs(gv - wv), std::max(digits, k < noise.size() ? noise[k] : 0.0))
        << g->str() << " vs " << w->str();
  }
}

void expect_same_report(const std::string& got, const std::string& want) {
  const auto g = lines_of(got), w = lines_of(want);
  ASSERT_EQ(g.size(), w.size()) << got;
  const LineTolerances noise = matrix_tolerances(w);
  static const std::vector<double> none;
  for (std::size_t i = 0; i < g.size(); ++i) {
    const auto t = noise.find(i);
    expect_same_line(g[i], w[i], i + 1, t == noise.end() ? none : t->second);
  }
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

// The value printed after `label` (the text up to and including its colon)
// on a line of the results file; NaN when no line carries the label.
double res_value(const std::string& res, const std::string& label) {
  for (const auto& l : lines_of(res)) {
    const auto at = l.find(label);
    if (at == std::string::npos) continue;
    return std::stod(l.substr(at + label.size()));
  }
  return std::nan("");
}

// A value of the JSON file against the same value printed in the results file
// with four significant digits: within half a unit of the last printed digit
// (the rounding of the print), with a float's rounding on top.
void expect_printed_as(double json_value, double printed) {
  ASSERT_FALSE(std::isnan(printed)) << "label not found in the results file";
  const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(printed))) - 3);
  EXPECT_NEAR(json_value, printed, 0.5 * unit * (1 + 1e-6) + 1e-6 * std::fabs(printed));
}

// The JSON results file read back with a JSON parser: every value it shares
// with the results file agrees with the print, and the values it shares with
// the export file carry the same single-precision value, every digit kept.
TEST(Example, SphereJsonAgreesWithItsResultsFile) {
  const std::filesystem::path source = std::filesystem::path(MORTAVEL_SOURCE_DIR) / "examples/sphere";
  testing::ScratchDir dir;
  for (const char* f : {"mortavel.dat", "sphere.pix"}) std::filesystem::copy_file(source / f, f);
  ASSERT_EQ(testing::run_program(), 0) << read_file("console.txt");
  const std::string res = read_file("sphere.res");
  const nlohmann::json j = nlohmann::json::parse(read_file("sphere.json"));

  EXPECT_EQ(j["case"]["title"], "Voxelised sphere R=8");
  EXPECT_EQ(j["case"]["name"], "sphere");
  EXPECT_EQ(j["case"]["input_kind"], "voxel_file");
  EXPECT_EQ(j["case"]["imode"], 34);

  struct Row { const char* name; const char* label; nlohmann::json value; };
  const Row rows[] = {
      {"T", "Temperature:", j["settings"]["temperature_k"]["value"]},
      {"eta", "Solvent viscosity:", j["settings"]["viscosity_poise"]["value"]},
      {"M", "Molecular weight:", j["settings"]["molecular_weight_da"]["value"]},
      {"vbar", "Specific volume of solute:", j["settings"]["vbar_cm3_g"]["value"]},
      {"rho", "Solution Density:", j["settings"]["density_g_cm3"]["value"]},
      {"Dt", "Translational diffusion coefficient:", j["properties"]["dt_cm2_s"]["value"]},
      {"Rg", "Radius of gyration:", j["properties"]["rg_cm"]["value"]},
      {"V", "Volume:", j["properties"]["volume_cm3"]["value"]},
      {"Dr", "Rotational diffusion coefficient:", j["properties"]["dr_per_s"]["value"]},
      {"tau1", "Relaxation time (1):", j["properties"]["tau1_s"]["value"]},
      {"tau2", "Relaxation time (2):", j["properties"]["tau2_s"]["value"]},
      {"tau3", "Relaxation time (3):", j["properties"]["tau3_s"]["value"]},
      {"tau4", "Relaxation time (4):", j["properties"]["tau4_s"]["value"]},
      {"tau5", "Relaxation time (5):", j["properties"]["tau5_s"]["value"]},
      {"[eta]", "Intrinsic viscosity:", j["properties"]["intrinsic_viscosity_cm3_g"]["value"]},
      {"s", "Sedimentation coefficient:", j["properties"]["sedimentation_svedberg"]["value"]},
      {"longest distance", "Longest distance :", j["non_hydrodynamic"]["longest_distance_cm"]},
      {"covolume", "Covolume=", j["non_hydrodynamic"]["covolume"]["covolume_cm3"]},
      {"covolume error", "+-", j["non_hydrodynamic"]["covolume"]["error_cm3"]},
      {"centre x", "Center of diffusion (x):", j["diffusion_matrix"]["centre_of_diffusion_cm"][0]},
      {"centre y", "Center of diffusion (y):", j["diffusion_matrix"]["centre_of_diffusion_cm"][1]},
      {"centre z", "Center of diffusion (z):", j["diffusion_matrix"]["centre_of_diffusion_cm"][2]},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(r.value.is_number());
    expect_printed_as(r.value.get<double>(), res_value(res, r.label));
  }
  EXPECT_EQ(j["properties"]["dt_cm2_s"]["provenance"], "extrapolated");
  EXPECT_EQ(j["settings"]["temperature_k"]["provenance"], "given");

  // The 6x6 matrix, block by block, against the results file's print.
  std::vector<std::vector<double>> matrix;
  bool in_matrix = false;
  for (const auto& l : lines_of(res)) {
    if (l.find("Generalized (6x6) diffusion matrix") != std::string::npos) in_matrix = true;
    if (!in_matrix) continue;
    std::istringstream row(l);
    std::vector<double> numbers{std::istream_iterator<double>(row), std::istream_iterator<double>()};
    if (numbers.size() == 6) matrix.push_back(numbers);
    if (matrix.size() == 6) break;
  }
  ASSERT_EQ(matrix.size(), 6u);
  struct Block { const char* name; const char* field; int row0; int col0; };
  for (const Block& b : {Block{"Dtt", "dtt_cm2_s", 0, 0}, Block{"Drt", "drt_cm_s", 3, 0},
                         Block{"Drr", "drr_per_s", 3, 3}}) {
    for (int i = 0; i < 3; ++i) {
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(std::string(b.name) + "(" + std::to_string(i + 1) + "," + std::to_string(k + 1) + ")");
        expect_printed_as(j["diffusion_matrix"][b.field][i][k].get<double>(), matrix[b.row0 + i][b.col0 + k]);
      }
    }
  }

  // P(h) and p(r): the tables of the results file, row by row.
  const auto& h = j["non_hydrodynamic"]["scattering"]["h_per_cm"];
  const auto& p_h = j["non_hydrodynamic"]["scattering"]["p_h"];
  const auto& r = j["non_hydrodynamic"]["distance_distribution"]["r_cm"];
  const auto& p_r = j["non_hydrodynamic"]["distance_distribution"]["p_r_per_cm"];
  ASSERT_EQ(h.size(), 21u);
  ASSERT_EQ(p_h.size(), 21u);
  ASSERT_EQ(r.size(), 20u);
  ASSERT_EQ(p_r.size(), 20u);
  std::vector<std::vector<double>> ph_rows, pr_rows;
  for (const auto& l : lines_of(res)) {
    std::istringstream row(l);
    std::vector<double> numbers{std::istream_iterator<double>(row), std::istream_iterator<double>()};
    if (!row.eof()) continue;  // a line with text
    if (numbers.size() == 2) ph_rows.push_back(numbers);
    if (numbers.size() == 4) pr_rows.push_back(numbers);
  }
  ASSERT_EQ(ph_rows.size(), 21u);
  ASSERT_EQ(pr_rows.size(), 20u);
  for (std::size_t k = 0; k < 21; ++k) {
    SCOPED_TRACE("P(h) row " + std::to_string(k + 1));
    // E9.2 in the results file: three significant digits.
    const double unit_h = ph_rows[k][0] == 0 ? 1e-30 : std::pow(10.0, std::floor(std::log10(ph_rows[k][0])) - 2);
    EXPECT_NEAR(h[k].get<double>(), ph_rows[k][0], 0.5 * unit_h * (1 + 1e-6));
    const double unit_p = std::pow(10.0, std::floor(std::log10(ph_rows[k][1])) - 2);
    EXPECT_NEAR(p_h[k].get<double>(), ph_rows[k][1], 0.5 * unit_p * (1 + 1e-6));
  }
  for (std::size_t k = 0; k < 20; ++k) {
    SCOPED_TRACE("p(r) row " + std::to_string(k + 1));
    expect_printed_as(r[k].get<double>(), pr_rows[k][2]);
    expect_printed_as(p_r[k].get<double>(), pr_rows[k][3]);
  }

  // The shell series: the sigma values the data file asks for, largest first,
  // and one value per sigma for each property.
  const auto& sigma = j["shell_series"]["sigma_angstrom"];
  ASSERT_EQ(sigma.size(), 5u);
  EXPECT_FLOAT_EQ(sigma[0].get<float>(), 1.2f);
  EXPECT_FLOAT_EQ(sigma[4].get<float>(), 0.6f);
  for (const auto& [name, values] : j["shell_series"]["properties"].items()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(values.size(), 5u);
  }
  EXPECT_EQ(j["shell_series"]["properties"].size(), 11u);

  // The fits: the final value is the constant term, and the line is the
  // least-squares line of the table, fitted here again in double precision
  // (the program solves the normal equations in single precision: 1e-4).
  ASSERT_EQ(j["shell_series"]["fits"].size(), 11u);
  for (const auto& [name, fit] : j["shell_series"]["fits"].items()) {
    SCOPED_TRACE(name);
    ASSERT_EQ(fit["degree"], 1);
    EXPECT_EQ(fit["coefficients"][0].get<float>(), j["properties"][name]["value"].get<float>());
    const auto& y = j["shell_series"]["properties"][name];
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const double n = static_cast<double>(sigma.size());
    for (std::size_t k = 0; k < sigma.size(); ++k) {
      const double xk = sigma[k].get<double>(), yk = y[k].get<double>();
      sx += xk; sy += yk; sxx += xk * xk; sxy += xk * yk;
    }
    const double slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / n;
    EXPECT_NEAR(fit["coefficients"][0].get<double>(), intercept, 1e-4 * std::fabs(intercept));
    EXPECT_NEAR(fit["coefficients"][1].get<double>(), slope,
                1e-4 * std::fabs(intercept) + 1e-3 * std::fabs(slope));
  }

  // Full single precision: the export file holds the same float values.
  const auto records = framed_payloads(read_file("sphere.sol"));
  ASSERT_EQ(records.size(), 24u);
  struct Exact { const char* name; std::size_t record; nlohmann::json value; };
  const Exact exact[] = {
      {"Rg", 5, j["properties"]["rg_cm"]["value"]},
      {"tau1", 16, j["properties"]["tau1_s"]["value"]},
      {"tau5", 20, j["properties"]["tau5_s"]["value"]},
      {"Dt", 21, j["properties"]["dt_cm2_s"]["value"]},
      {"[eta]", 22, j["properties"]["intrinsic_viscosity_cm3_g"]["value"]},
      {"covolume", 23, j["non_hydrodynamic"]["covolume"]["covolume_cm3"]},
  };
  for (const auto& e : exact) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.value.get<float>(), float_le(records[e.record]));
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

// The noise tolerance of the matrix lets through the digits another kernel
// prints for a coupling that is zero but for rounding, and nothing that is a
// wrong number: the largest coupling off by a third, or a diagonal entry off
// by more than two units of its last digit.
TEST(GoldenComparison, MatrixNoiseToleranceKeepsTheRealNumbers) {
  const std::string golden = read_file(std::filesystem::path(MORTAVEL_TEST_DATA) / "sphere.res.golden");
  // Every print of a value, or only its first (the coupling block is printed twice).
  auto replaced = [&](const std::string& from, const std::string& to, bool all) {
    std::string s = golden;
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
      s.replace(at, from.size(), to);
      if (!all) break;
    }
    return s;
  };
  expect_same_report(replaced("-1.519E-05", "-1.555E-05", true), golden);  // seen on SkylakeX
  EXPECT_NONFATAL_FAILURE(expect_same_report(replaced("-2.913E-03", "-1.913E-03", false), golden),
                          "-1.913E-03 vs -2.913E-03");
  EXPECT_NONFATAL_FAILURE(expect_same_report(replaced("2.600E+08", "2.603E+08", true), golden),
                          "2.603E+08 vs 2.600E+08");
}

}  // namespace
}  // namespace mortavel
