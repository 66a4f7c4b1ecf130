// The plots of --plots, read by a real SVG reader (rsvg-convert renders each
// to PNG and must say nothing), and the panels each must hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "report/svg_plots.hpp"

#include "support/captured_outputs.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::read_file;

bool has_tool(const std::string& name) {
  return std::system(("command -v " + name + " > /dev/null 2>&1").c_str()) == 0;
}

std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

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

TEST(Plots, NotWrittenWithoutTheOption) {
  testing::ScratchDir dir;
  copy_example();
  ASSERT_EQ(testing::run_program(), 0) << read_file("console.txt");
  EXPECT_TRUE(std::filesystem::exists("sphere.json"));
  EXPECT_FALSE(std::filesystem::exists("sphere-extrapolation.svg"));
  EXPECT_FALSE(std::filesystem::exists("sphere-scattering.svg"));
}

// A title with the characters XML reserves still gives a file the reader takes.
TEST(Plots, TitleWithMarkupCharactersStaysValid) {
  if (!has_tool("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  testing::ScratchDir dir;
  const Real sigma[] = {2.0f, 1.5f, 1.0f};
  PropertyTable table;
  table.rows = {Property::Dt};
  table.values = {{1.0e-6f, 1.1e-6f, 1.2e-6f}};
  const PropertyFit fit{Property::Dt, {1.4e-6f, -2.0e-7f}, 0.0f, 1.0f, false};
  {
    std::ofstream f("title.svg");
    write_extrapolation_svg("A&B <\"x\">", sigma, table, std::span(&fit, 1), f);
  }
  expect_renders("title.svg");
  EXPECT_NE(read_file("title.svg").find("A&amp;B &lt;&quot;x&quot;&gt;"), std::string::npos);
}

}  // namespace
}  // namespace mortavel
