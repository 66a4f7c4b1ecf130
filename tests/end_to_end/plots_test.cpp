// The plots of --plots, read by a real SVG reader (rsvg-convert renders each
// to PNG and must say nothing), and the panels each must hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>
#include <string>
#include <string_view>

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

  // One panel per property of the table (eleven), with its five shells, its
  // fitted line and its value at sigma = 0.
  const std::string extrapolation = read_file("sphere-extrapolation.svg");
  EXPECT_EQ(count_of(extrapolation, "<polyline"), 11u);
  EXPECT_EQ(count_of(extrapolation, "<circle"), 55u);
  EXPECT_EQ(count_of(extrapolation, "fill=\"firebrick\""), 11u);
  // P(h) at 21 values of h, p(r) in 20 intervals.
  const std::string scattering = read_file("sphere-scattering.svg");
  EXPECT_EQ(count_of(scattering, "<polyline"), 2u);
  EXPECT_EQ(count_of(scattering, "<circle"), 41u);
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
}

// A title with the characters XML reserves still gives a file the reader takes.
TEST(Plots, TitleWithMarkupCharactersStaysValid) {
  if (!has_tool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  testing::ScratchDir dir;
  const Real sigma[] = {2.0f, 1.5f, 1.0f};
  PropertyTable table;
  table.rows = {Property::Dt};
  table.values = {{1.0e-6f, 1.1e-6f, 1.2e-6f}};
  const PropertyFit fit{Property::Dt, {1.4e-6f, -2.0e-7f}, 0.0f, 1.0f, false, std::nullopt};
  {
    std::ofstream f("title.svg");
    write_extrapolation_svg("A&B <\"x\">", sigma, table, std::span(&fit, 1), f);
  }
  expect_renders("title.svg");
  EXPECT_NE(read_file("title.svg").find("A&amp;B &lt;&quot;x&quot;&gt;"), std::string::npos);
}

}  // namespace
}  // namespace mortavel
