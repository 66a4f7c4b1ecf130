// The plots of --plots, read by a real SVG reader (rsvg-convert renders each
// to PNG and must say nothing), and the panels each must hold.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "nmr/nmr_case.hpp"
#include "report/svg_plots.hpp"

#include "support/captured_outputs.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::count_of;
using testing::has_tool;
using testing::read_file;

// Renders an SVG file to PNG; the reader must succeed without a message and
// leave a PNG file.
void expect_renders(const std::string& svg) {
  SCOPED_TRACE(svg);
  const std::string cmd = "rsvg-convert '" + svg + "' -o out.png 2> rsvg.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << read_file("rsvg.txt");
  EXPECT_EQ(read_file("rsvg.txt"), "");
  EXPECT_EQ(read_file("out.png").substr(0, 4), "\x89PNG");
  std::filesystem::remove("out.png");
}

void copy_example() {
  const std::filesystem::path source = std::filesystem::path(MORTAVEL_SOURCE_DIR) / "examples/sphere";
  for (const char* f : {"mortavel.dat", "sphere.pix"}) std::filesystem::copy_file(source / f, f);
}

TEST(Plots, ExampleWritesBothPlotsThatAReaderRenders) {
  if (!has_tool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  testing::ScratchDir dir;
  copy_example();
  ASSERT_EQ(testing::run_program("--plots"), 0) << read_file("console.txt");
  expect_renders("sphere-extrapolation.svg");
  expect_renders("sphere-scattering.svg");

  // One panel per property of the table (eleven: the voxelised sphere's
  // relaxation times differ in their last digits), with its five shells, its
  // fitted line, its value at sigma = 0 with an error bar and the R of its fit.
  const std::string extrapolation = read_file("sphere-extrapolation.svg");
  EXPECT_EQ(count_of(extrapolation, "<polyline"), 11u);
  EXPECT_EQ(count_of(extrapolation, "<circle"), 55u);
  EXPECT_EQ(count_of(extrapolation, "width=\"7\" height=\"7\""), 11u);
  EXPECT_EQ(count_of(extrapolation, ">R = 0."), 11u);
  EXPECT_EQ(count_of(extrapolation, "\u00b1 "), 11u);
  EXPECT_EQ(count_of(extrapolation, "e-0"), 0u) << "a number in exponent form";
  // I(q) and p(r), each one unbroken line, the longest distance marked.
  const std::string scattering = read_file("sphere-scattering.svg");
  EXPECT_EQ(count_of(scattering, "<polyline"), 2u);
  EXPECT_EQ(count_of(scattering, "q (\u00c5\u207b\u00b9)"), 1u);
  EXPECT_EQ(count_of(scattering, ">Dmax = "), 1u);
}

// NAME-saxs.dat holds P(h) of the JSON file, with q = h in inverse angstrom:
// h is the modulus of the scattering vector, and the curve starts as
// Guinier's law says for the radius of gyration the case reports.
TEST(Plots, SaxsFileIsTheScatteringCurveInInverseAngstrom) {
  testing::ScratchDir dir;
  copy_example();
  ASSERT_EQ(testing::run_program("--plots"), 0) << read_file("console.txt");
  const nlohmann::json json = nlohmann::json::parse(read_file("sphere.json"));
  const nlohmann::json& scattering = json.at("non_hydrodynamic").at("scattering");
  const auto h = scattering.at("h_per_cm").get<std::vector<double>>();
  const auto p = scattering.at("p_h").get<std::vector<double>>();
  const double rg_angstrom = json.at("properties").at("rg_cm").at("value").get<double>() * 1e8;

  std::istringstream dat(read_file("sphere-saxs.dat"));
  std::string line;
  ASSERT_TRUE(std::getline(dat, line));
  EXPECT_EQ(line.rfind("# q", 0), 0u) << line;
  std::vector<std::array<double, 3>> rows;
  for (std::array<double, 3> r{}; dat >> r[0] >> r[1] >> r[2];) rows.push_back(r);
  EXPECT_TRUE(dat.eof()) << "a line that is not three numbers";
  ASSERT_EQ(rows.size(), h.size());
  ASSERT_EQ(h.size(), 21u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(rows[k][0], h[k] * 1e-8, 1e-6 * h.back() * 1e-8);
    EXPECT_NEAR(rows[k][1], p[k], 1e-6 * std::fabs(p[k]) + 1e-12);
    EXPECT_EQ(rows[k][2], 0.0);
  }
  EXPECT_EQ(rows[0][0], 0.0);
  EXPECT_EQ(rows[0][1], 1.0);
  // Guinier: ln I(q) = -q^2 Rg^2 / 3 while q Rg is small (here 0.16).
  const double q = rows[1][0];
  EXPECT_LT(q * rg_angstrom, 0.3);
  EXPECT_NEAR(std::log(rows[1][1]), -q * q * rg_angstrom * rg_angstrom / 3.0, 0.03 * q * q * rg_angstrom * rg_angstrom / 3.0);
}

// Properties with the same value at every sigma (the relaxation times of a
// symmetric body) are drawn in one panel, named together.
TEST(Plots, EqualPropertiesShareAPanel) {
  testing::ScratchDir dir;
  const Real sigma[] = {2.0f, 1.5f, 1.0f};
  PropertyTable table;
  table.rows = {Property::Dt, Property::Tau1, Property::Tau2, Property::Tau3};
  table.values = {{1.0e-6f, 1.1e-6f, 1.2e-6f}, {5e-9f, 5.5e-9f, 6e-9f}, {4e-9f, 4.5e-9f, 5e-9f},
                  {4e-9f, 4.5e-9f, 5e-9f}};
  std::vector<PropertyFit> fits;
  for (std::size_t p = 0; p < table.rows.size(); ++p) {
    fits.push_back({table.rows[p], {table.values[p][2] * 1.2f, -table.values[p][2] * 0.1f}, 0.0f, 0.99f,
                    false, table.values[p][2] * 0.01});
  }
  std::ostringstream svg;
  write_extrapolation_svg("case", sigma, table, fits, svg);
  EXPECT_EQ(count_of(svg.str(), "<polyline"), 3u);
  EXPECT_EQ(count_of(svg.str(), ">\u03c42 = \u03c43 (ns)<"), 1u) << svg.str();
  EXPECT_EQ(count_of(svg.str(), ">\u03c41 (ns)<"), 1u);
  EXPECT_EQ(count_of(svg.str(), ">Dt (10\u207b\u2077 cm\u00b2/s)<"), 1u);
}

// The numbers of every translation="..." attribute of an X3D text, in order.
std::vector<double> translations(const std::string& x3d) {
  static const std::regex attribute(R"re(translation="([^"]*)")re");
  std::vector<double> v;
  for (auto it = std::sregex_iterator(x3d.begin(), x3d.end(), attribute); it != std::sregex_iterator(); ++it) {
    std::istringstream numbers((*it)[1].str());
    for (double x; numbers >> x;) v.push_back(x);
  }
  return v;
}

// Reads a scene with tovrmlx3d (which picks the format from the extension);
// returns its X3D output and leaves its messages in `warnings`.
std::string read_scene(const std::string& file, std::string& warnings) {
  const std::string cmd = "HOME='" + std::filesystem::current_path().string() +
                          "' tovrmlx3d --encoding=xml '" + file + "' > read.x3d 2> warnings.txt";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << file;
  warnings = read_file("warnings.txt");
  return read_file("read.x3d");
}

// The shell scene under the names viewers know: the .wrl file is the VRML
// text, and the .x3d file the same scene; a real reader takes both without a
// warning and finds one sphere per minibead, at the same places.
TEST(Plots, ShellSceneAsWrlAndX3d) {
  if (!has_tool("tovrmlx3d")) GTEST_SKIP() << "tovrmlx3d is not installed";
  testing::ScratchDir dir;
  copy_example();
  ASSERT_EQ(testing::run_program("--plots"), 0) << read_file("console.txt");
  EXPECT_EQ(read_file("sphere-she.wrl"), read_file("sphere-she.vrml"));

  std::size_t atoms = 0;
  std::istringstream bea(read_file("sphere-she.bea"));
  for (std::string l; std::getline(bea, l);) atoms += l.rfind("ATOM", 0) == 0;
  ASSERT_GT(atoms, 0u);

  std::string warnings;
  const std::string from_wrl = read_scene("sphere-she.wrl", warnings);
  EXPECT_EQ(warnings, "");
  const std::string from_x3d = read_scene("sphere-she.x3d", warnings);
  EXPECT_EQ(warnings, "");
  EXPECT_EQ(count_of(from_wrl, "<Sphere"), atoms);
  EXPECT_EQ(count_of(from_x3d, "<Sphere"), atoms);

  // The VRML text prints 5 significant digits (E13.5, 0.ddddd); the X3D
  // text every digit of a float: they agree within half a unit of the fifth
  // digit, with a float's rounding on top.
  const auto a = translations(from_wrl), b = translations(from_x3d);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), 3 * atoms);
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE("coordinate " + std::to_string(k));
    const double unit = b[k] == 0.0 ? 1e-5 : std::pow(10.0, std::floor(std::log10(std::fabs(b[k]))) - 4);
    EXPECT_NEAR(a[k], b[k], 0.5 * unit + 1e-6 * std::fabs(b[k]));
  }
}

TEST(Plots, NotWrittenWithoutTheOption) {
  testing::ScratchDir dir;
  copy_example();
  ASSERT_EQ(testing::run_program(), 0) << read_file("console.txt");
  EXPECT_TRUE(std::filesystem::exists("sphere.json"));
  EXPECT_FALSE(std::filesystem::exists("sphere-extrapolation.svg"));
  EXPECT_FALSE(std::filesystem::exists("sphere-scattering.svg"));
  EXPECT_FALSE(std::filesystem::exists("sphere-she.wrl"));
  EXPECT_FALSE(std::filesystem::exists("sphere-she.x3d"));
  EXPECT_FALSE(std::filesystem::exists("sphere-saxs.dat"));
  EXPECT_FALSE(std::filesystem::exists("report.html"));
}

// Three bonds, the second not valid, at two fields.
nmr::NmrResults three_bonds() {
  nmr::NmrResults r;
  r.real_count = 3;
  for (int i = 0; i < 3; ++i) {
    nmr::Dipole d;
    d.residue = 10 + i;
    d.is_valid = i != 1;
    r.dipoles.push_back(d);
  }
  for (double field : {14.1, 18.8}) {
    nmr::FieldResults f;
    f.terms.field_t = field;
    f.terms.nu_h_mhz = field * 42.577;
    for (int i = 0; i < 3; ++i) {
      nmr::DipoleRelaxation d;
      d.t1 = 0.03 * field + 0.01 * i;
      d.t2 = 0.12 - 0.01 * i;
      d.noe = 0.8;
      d.t1_t2 = d.t1 / d.t2;
      f.dipoles.push_back(d);
    }
    r.fields.push_back(f);
  }
  return r;
}

// Every figure whose title holds the characters XML reserves is still a
// file the reader takes without a message.
struct FigureWriter {
  const char* name;
  void (*write)(const std::string& title, std::ostream& out);
};

class FigureTitles : public ::testing::TestWithParam<FigureWriter> {};

TEST_P(FigureTitles, MarkupCharactersStayValid) {
  if (!has_tool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  testing::ScratchDir dir;
  {
    std::ofstream f("title.svg");
    GetParam().write("A&B <\"x\">", f);
  }
  expect_renders("title.svg");
  EXPECT_NE(read_file("title.svg").find("A&amp;B &lt;&quot;x&quot;&gt;"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, FigureTitles,
    ::testing::Values(
        FigureWriter{"extrapolation",
                     [](const std::string& title, std::ostream& out) {
                       const Real sigma[] = {2.0f, 1.5f, 1.0f};
                       PropertyTable table;
                       table.rows = {Property::Dt};
                       table.values = {{1.0e-6f, 1.1e-6f, 1.2e-6f}};
                       const PropertyFit fit{Property::Dt, {1.4e-6f, -2.0e-7f}, 0.0f, 1.0f, false, 1e-8};
                       write_extrapolation_svg(title, sigma, table, std::span(&fit, 1), out);
                     }},
        FigureWriter{"scattering",
                     [](const std::string& title, std::ostream& out) {
                       NonHydResult n;
                       for (int k = 0; k < 11; ++k) {
                         n.h.push_back(static_cast<Real>(k * 5e6));
                         n.p_h.push_back(std::exp(-0.02 * k * k));
                       }
                       n.rmax_cm = 2e-7f;
                       n.longest_distance_cm = 1.9e-7f;
                       n.p_r = {1e6f, 4e6f, 6e6f, 4e6f, 1e6f};
                       write_scattering_svg(title, n, out);
                     }},
        FigureWriter{"relaxation",
                     [](const std::string& title, std::ostream& out) {
                       write_relaxation_svg(title, three_bonds(), out);
                     }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A bond that is not valid is a gap in every panel at every field: a point
// for each valid bond, and each line broken where it lies.
TEST(Plots, RelaxationLeavesInvalidBondsAsGaps) {
  std::ostringstream svg;
  write_relaxation_svg("case", three_bonds(), svg);
  const std::string text = svg.str();
  EXPECT_EQ(count_of(text, "<circle"), 4u * 2u * 2u + 2u);  // four panels, two fields, two bonds; the legend
  EXPECT_EQ(count_of(text, "<polyline"), 0u) << "a line across the bond that is not valid";
  EXPECT_EQ(count_of(text, " MHz (14.10 T)<"), 1u);
  EXPECT_EQ(count_of(text, " MHz (18.80 T)<"), 1u);
  for (const char* title : {">T1 (s)<", ">T2 (s)<", ">NOE<", ">T1/T2<"}) EXPECT_EQ(count_of(text, title), 1u) << title;
}

}  // namespace
}  // namespace mortavel
