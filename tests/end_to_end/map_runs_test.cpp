// Density-map cases run whole: the same grid points in four map formats and
// as a voxel file give the same models and results (the centre of diffusion
// in the frame of each: half a spacing apart); a map with nothing above
// its threshold ends its own case only; internal mode keeps pdbspi.pdb.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>

#include "support/map_files.hpp"
#include "support/scratch_dir.hpp"

namespace mortavel {
namespace {

using testing::Endian;
using testing::Grid;
using testing::read_file;
using testing::run_program;
using testing::write_file;

constexpr float spacing = 1.5f;

// An ellipsoid of semi-axes 7, 5.5 and 4 A on a grid of 11 x 9 x 7 points;
// densities inside differ from point to point, and none lies near the
// threshold 0, so the text grid's four decimals keep the same set.
Grid ellipsoid() {
  return testing::make_grid(11, 9, 7, [](int i, int j, int k) {
    const double x = (i - 5) * spacing / 7.0, y = (j - 4) * spacing / 5.5, z = (k - 3) * spacing / 4.0;
    return x * x + y * y + z * z <= 1.0 ? 1.0f + 0.01f * float(i + j + k) : -0.5f;
  });
}

// The same set as a PIXBIT file: x fastest, most significant bit first.
std::string ellipsoid_pixbit(const Grid& g) {
  std::vector<std::uint8_t> bytes((g.d.size() + 7) / 8, 0);
  for (std::size_t v = 0; v < g.d.size(); ++v)
    if (g.d[v] > 0.0f) bytes[v / 8] |= static_cast<std::uint8_t>(0x80u >> (v % 8));
  return testing::pixbit_file(g.nx * spacing, g.ny * spacing, g.nz * spacing, spacing, bytes);
}

// Lines 5-18 of a case: two shells, solution conditions, no scattering.
const char* const case_tail =
    "2          NSIGMA\n0.9        SIGMAMIN\n1.3        SIGMAMAX\n"
    "293.       T\n0.01       ETA\n5000.      MW\n0.73       VBAR\n1.0        RHO\n"
    "0          NH\n0          NS\n0          trials\n1          IDIFF6\n";

std::string map_case(const std::string& name, const std::string& file, int type,
                     const std::string& thresold = "0.0") {
  std::string c = "Ellipsoid\n" + name + "\n" + file + "\n" + thresold + "  THRESOLD\n1.5  SPACING\n" +
                  std::to_string(type) + "  ITYPEMIC\n";
  if (type == 4) c += "9  NROWS\n11  NCOLUMNS\n7  NSLICES\n";
  return c + case_tail;
}

// The results file from the temperature line on: what the models gave,
// but the centre of diffusion, which each input gives in its own frame.
std::string results_part(const std::string& res) {
  const auto at = res.find("Temperature:");
  if (at == std::string::npos) return std::string();
  std::istringstream in(res.substr(at));
  std::string part;
  for (std::string l; std::getline(in, l);)
    if (l.find("Center of diffusion") == std::string::npos) part += l + "\n";
  return part;
}

// The centre of diffusion of a results file, angstrom.
std::array<double, 3> centre_of_diffusion(const std::string& res) {
  std::array<double, 3> c{};
  for (int k = 0; k < 3; ++k) {
    const std::string label = std::string("Center of diffusion (") + "xyz"[k] + "):";
    const auto at = res.find(label);
    c[k] = at == std::string::npos ? std::nan("") : std::strtod(res.c_str() + at + label.size(), nullptr) * 1e8;
  }
  return c;
}

TEST(MapRuns, FourFormatsAndTheVoxelFileGiveTheSameResults) {
  testing::ScratchDir dir;
  const Grid g = ellipsoid();
  write_file("big.spi", testing::spider_file(g, Endian::Big));
  write_file("little.spi", testing::spider_file(g, Endian::Little));
  testing::MrcOptions o;
  o.axis = {2, 3, 1};  // rows along z, sections along x: placed back by the axis words
  o.endian = Endian::Big;
  write_file("map.mrc", testing::mrc_file(g, o));
  write_file("grid.txt", testing::text_grid(g));
  write_file("teskolan.dat", map_case("spibig", "big.spi", 1) + map_case("spilit", "little.spi", 2) +
                                 map_case("mrc", "map.mrc", 3) + map_case("txt", "grid.txt", 4) + "*\n");
  ASSERT_EQ(run_program("--imode 31"), 0) << read_file("console.txt");
  const std::string maps_summary = read_file("summary.txt");

  write_file("ell.pix", ellipsoid_pixbit(g));
  write_file("mortavel.dat", "Ellipsoid\npix\nell.pix\n" + std::string(case_tail) + "*\n");
  ASSERT_EQ(run_program(), 0) << read_file("console.txt");

  const std::string want = results_part(read_file("pix.res"));
  ASSERT_NE(want.find("Translational diffusion coefficient"), std::string::npos) << want;
  const std::string want_shell = read_file("pix-she.bea");
  const std::string want_line = read_file("summary.txt");
  // The centre of the ellipsoid, grid point (6, 5, 4) from 1: in the voxel
  // grid at (i - 1/2) SPACING, in the map grid at (i - 1) SPACING.
  const std::array<double, 3> voxel_centre = centre_of_diffusion(read_file("pix.res"));
  const double voxel_want[] = {5.5 * spacing, 4.5 * spacing, 3.5 * spacing};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(voxel_centre[k], voxel_want[k], 0.1) << "axis " << k;
  for (const char* name : {"spibig", "spilit", "mrc", "txt"}) {
    SCOPED_TRACE(name);
    const std::string res = read_file(std::string(name) + ".res");
    EXPECT_NE(res.find("TESKOLAN"), std::string::npos);
    EXPECT_NE(res.find("          Number of (+) pixels :     "), std::string::npos) << res;
    EXPECT_EQ(results_part(res), want);
    const std::array<double, 3> centre = centre_of_diffusion(res);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centre[k], voxel_centre[k] - 0.5 * spacing, 2e-3) << "axis " << k;
    EXPECT_EQ(read_file(std::string(name) + "-she.bea"), want_shell);
    EXPECT_TRUE(std::filesystem::exists(std::string(name) + ".sol"));
    EXPECT_TRUE(std::filesystem::exists(std::string(name) + "-she.vrml"));
  }
  // Four identical summary lines, each the voxel file's line.
  EXPECT_EQ(maps_summary, want_line + want_line + want_line + want_line);
}

TEST(MapRuns, AMapWithNothingAboveTheThresholdEndsOnlyItsCase) {
  testing::ScratchDir dir;
  write_file("map.mrc", testing::mrc_file(ellipsoid(), {}));
  write_file("teskolan.dat", map_case("empty", "map.mrc", 3, "5.0") + map_case("full", "map.mrc", 3) + "*\n");
  // The next case runs, but a run with a failed case does not end as a normal one.
  EXPECT_EQ(run_program("--imode 31"), 1) << read_file("console.txt");
  const std::string console = read_file("console.txt");
  EXPECT_NE(console.find(" N(+)PIXELS (density higher than THRESOLD) =      0"), std::string::npos) << console;
  EXPECT_NE(console.find(" *** No grid point of map.mrc is denser than THRESOLD"), std::string::npos) << console;
  // A failed case keeps no file of its own.
  EXPECT_FALSE(std::filesystem::exists("empty.res"));
  EXPECT_FALSE(std::filesystem::exists("empty.sol"));
  EXPECT_NE(read_file("full.res").find("Translational diffusion coefficient"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("full.sol"));
  const std::string summary = read_file("summary.txt");
  EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 1);
}

// NaN once counted as empty and infinity as particle, with the density range
// printed as stars and a normal exit.
TEST(MapRuns, ANonFiniteDensityEndsOnlyItsCaseNamingTheGridPoint) {
  struct Row {
    const char* name;
    float density;
    int type;      // ITYPEMIC: 2 little-endian SPIDER, 3 MRC
    int mode = 2;  // of an MRC map
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Row rows[] = {
      {"MRC mode 2 NaN", nan, 3},
      {"MRC mode 2 infinity", inf, 3},
      {"MRC mode 12 half-float NaN", nan, 3, 12},
      {"MRC mode 12 half-float infinity", inf, 3, 12},
      {"SPIDER negative infinity", -inf, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testing::ScratchDir dir;
    Grid g = ellipsoid();
    g.d[static_cast<std::size_t>(2 + g.nx * (3 + g.ny * 4))] = r.density;
    testing::MrcOptions o;
    o.mode = r.mode;
    write_file("bad.map", r.type == 2 ? testing::spider_file(g, Endian::Little) : testing::mrc_file(g, o));
    write_file("good.mrc", testing::mrc_file(ellipsoid(), {}));
    write_file("teskolan.dat",
               map_case("bad", "bad.map", r.type) + map_case("good", "good.mrc", 3) + "*\n");
    EXPECT_EQ(run_program("--imode 31"), 1);
    const std::string console = read_file("console.txt");
    const std::string value = std::isnan(r.density) ? "nan" : r.density > 0 ? "inf" : "-inf";
    EXPECT_NE(console.find(" *** READ ERROR: bad.map: the grid point of column 3, row 4, slice 5: "
                           "the density " + value + " is not a finite number\n"),
              std::string::npos)
        << console;
    EXPECT_FALSE(std::filesystem::exists("bad.sol"));
    EXPECT_NE(read_file("good.res").find("Translational diffusion coefficient"), std::string::npos);
  }
}

TEST(MapRuns, InternalModeKeepsThePseudoPdbLines) {
  testing::ScratchDir dir;
  const Grid g = ellipsoid();
  write_file("little.spi", testing::spider_file(g, Endian::Little));
  write_file("teskolan.dat", map_case("ell", "little.spi", 2) + "*\n");
  ASSERT_EQ(run_program("--imode 31 --internal"), 0) << read_file("console.txt");
  const std::string pdb = read_file("pdbspi.pdb");
  const auto above = static_cast<long>(std::count_if(g.d.begin(), g.d.end(), [](float d) { return d > 0.0f; }));
  EXPECT_EQ(std::count(pdb.begin(), pdb.end(), '\n'), above);
  EXPECT_EQ(pdb.substr(0, 14), "ATOM      1  X");
  EXPECT_TRUE(std::filesystem::exists("ell-pri.bea"));
}

TEST(MapRuns, AnUnknownMapTypeStopsTheRunWithItsMessage) {
  testing::ScratchDir dir;
  write_file("teskolan.dat", "Bad\nbad\nmap.mrc\n0.0\n1.5\n7\n");
  EXPECT_NE(run_program("--imode 31"), 0);
  const std::string console = read_file("console.txt");
  EXPECT_NE(console.find(" Type of structural file format ITYPEMIC=  7"), std::string::npos) << console;
  EXPECT_NE(console.find("VALUE NOT VALID FOR ITYPEMIC="), std::string::npos) << console;
}

}  // namespace
}  // namespace mortavel
