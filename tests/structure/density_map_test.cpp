// The three map converters: byte orders, MRC modes, axis order and extended
// header, the header checks against the file length, the text-grid layout,
// the strict threshold and the placing of every grid point.
#include "structure/density_map.hpp"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "records/input_error.hpp"
#include "records/run_stop.hpp"
#include "support/captured_outputs.hpp"
#include "support/map_files.hpp"
#include "support/scratch_dir.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::Endian;
using testing::Grid;
using testing::MrcOptions;

using Index = std::array<int, 3>;

struct Read {
  MapScan scan;
  std::string log;
  std::string console;
};

enum class Format { SpiderBig, SpiderLittle, Mrc, Text };

// Runs one converter on the given bytes and returns its scan together with the log and console
// text it wrote. The size argument is passed only to the text-grid reader. The binary readers
// learn their sizes from their headers. The file names chosen here are the ones the expected error
// messages start with.
Read read_map(Format f, const std::string& bytes, float thresold, float spacing,
              MapInput::GridSize size = {}) {
  // The converters read from a stream, so the test bytes are wrapped in a string stream.
  std::istringstream in(bytes);
  testing::Captured cap;
  Read r;
  {
    // The notes object lives only inside this block, so the captured text is taken after it has
    // gone.
    testing::StructureNotesInto notes{cap};
    switch (f) {
      case Format::SpiderBig: r.scan = read_spider_map(in, "map.spi", ByteOrder::Big, thresold, spacing, notes); break;
      case Format::SpiderLittle: r.scan = read_spider_map(in, "map.spi", ByteOrder::Little, thresold, spacing, notes); break;
      case Format::Mrc: r.scan = read_mrc_map(in, "map.mrc", thresold, spacing, notes); break;
      case Format::Text: r.scan = read_text_grid(in, "map.txt", size, thresold, spacing, notes); break;
    }
  }
  r.log = cap.log.str();
  r.console = cap.console.str();
  return r;
}

// The grid indices of the points found; positions must be whole multiples of the spacing.
std::set<Index> indices(const MapScan& s, float spacing) {
  // Divides each coordinate by the spacing and rounds it, which turns positions back into column,
  // row and slice indices. For example, x = 10.5 at a spacing of 1.5 gives index 7. The float
  // check then fails any point that sits off the grid.
  std::set<Index> out;
  for (const auto& p : s.points) {
    Index i;
    for (int a = 0; a < 3; ++a) {
      i[a] = static_cast<int>(std::lround(p[a] / spacing));
      EXPECT_FLOAT_EQ(p[a], static_cast<float>(i[a]) * spacing);
    }
    out.insert(i);
  }
  return out;
}

// Brute-force reference: every grid point whose value is strictly greater than the threshold. For
// example, with a threshold of 112 the point (2, 1, 1), whose value is exactly 112, is left out.
std::set<Index> expected(const Grid& g, float thresold) {
  std::set<Index> out;
  for (int k = 0; k < g.nz; ++k)
    for (int j = 0; j < g.ny; ++j)
      for (int i = 0; i < g.nx; ++i)
        if (g.at(i, j, k) > thresold) out.insert({i, j, k});
  return out;
}

// Different sizes on each axis and a different value at every point, so
// that a transposition or a mirror cannot pass.
Grid ramp() {
  // Values run from 0 at (0, 0, 0) to 124 at (4, 2, 1). Since i < 5 and j < 3, no two points share
  // a value.
  return testing::make_grid(5, 3, 2, [](int i, int j, int k) { return float(i + 10 * j + 100 * k); });
}
// 112 is the value at (2, 1, 1): a density equal to the threshold is outside.
constexpr float ramp_thresold = 112.0f;

// All four readers must agree on the sizes, the density range, the count and the placing for the
// same grid.
TEST(DensityMap, EveryFormatPlacesTheSamePointsAboveTheThreshold) {
  const Grid g = ramp();
  struct Row { const char* name; Format format; std::string bytes; };
  const Row rows[] = {
      {"SPIDER big-endian", Format::SpiderBig, testing::spider_file(g, Endian::Big)},
      {"SPIDER little-endian", Format::SpiderLittle, testing::spider_file(g, Endian::Little)},
      {"MRC", Format::Mrc, testing::mrc_file(g, {})},
      {"text grid", Format::Text, testing::text_grid(g)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // For the text grid the size is given as rows, columns, slices: 3 rows of 5 columns in 2
    // slices.
    const Read got = read_map(r.format, r.bytes, ramp_thresold, 2.0f, {3, 5, 2});
    EXPECT_EQ(got.scan.ncolumns, 5);
    EXPECT_EQ(got.scan.nrows, 3);
    EXPECT_EQ(got.scan.nslices, 2);
    EXPECT_EQ(got.scan.min_density, 0.0f);
    // The largest value is 4 + 10 * 2 + 100 * 1 = 124, at the last point of the last slice.
    EXPECT_EQ(got.scan.max_density, 124.0f);
    EXPECT_EQ(indices(got.scan, 2.0f), expected(g, ramp_thresold));
    EXPECT_EQ(got.scan.npix, 7);  // 113, 114, 120..124
  }
}

// Every value of the ramp, 0 to 124, is held exactly by each of these data modes, so any wrong
// decoding shows up as a changed point set.
TEST(DensityMap, MrcModesAndByteOrders) {
  const Grid g = ramp();
  struct Row { const char* name; int mode; Endian endian; };
  const Row rows[] = {
      {"mode 0 little", 0, Endian::Little},  {"mode 1 little", 1, Endian::Little},
      {"mode 2 little", 2, Endian::Little},  {"mode 6 little", 6, Endian::Little},
      {"mode 12 little", 12, Endian::Little}, {"mode 0 big", 0, Endian::Big},
      {"mode 1 big", 1, Endian::Big},        {"mode 2 big", 2, Endian::Big},
      {"mode 6 big", 6, Endian::Big},        {"mode 12 big", 12, Endian::Big},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MrcOptions o;
    o.mode = r.mode;
    o.endian = r.endian;
    // A spacing of 1 makes each position equal to its index.
    const Read got = read_map(Format::Mrc, testing::mrc_file(g, o), ramp_thresold, 1.0f);
    EXPECT_EQ(got.scan.max_density, 124.0f);
    EXPECT_EQ(indices(got.scan, 1.0f), expected(g, ramp_thresold));
  }
}

TEST(DensityMap, MrcSignedAndUnsignedSixteenBitModes) {
  // 0xFFFF is -1 in mode 1 and 65535 in mode 6; 0xFF is -1 in mode 0.
  const Grid g = testing::make_grid(2, 1, 1, [](int i, int, int) { return i == 0 ? -1.0f : 0.0f; });
  struct Row { const char* name; int mode; float want_min; float want_max; };
  const Row rows[] = {{"mode 0 is signed", 0, -1.0f, 0.0f},
                      {"mode 1 is signed", 1, -1.0f, 0.0f},
                      {"mode 12 keeps the sign", 12, -1.0f, 0.0f}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    MrcOptions o;
    o.mode = r.mode;
    // With a threshold of 0.5 no point is above it; only the density range is checked.
    const Read got = read_map(Format::Mrc, testing::mrc_file(g, o), 0.5f, 1.0f);
    EXPECT_EQ(got.scan.min_density, r.want_min);
    EXPECT_EQ(got.scan.max_density, r.want_max);
  }
  const Grid zeros = testing::make_grid(2, 1, 1, [](int, int, int) { return 0.0f; });
  // A mode 6 map whose two values are both zero.
  std::string unsigned_map = testing::mrc_file(zeros, [] { MrcOptions o; o.mode = 6; return o; }());
  // Byte 1024 is the first data byte of a test file with no extended header. Mode 6 takes two
  // bytes per value, so these two bytes form the first value.
  unsigned_map[1024] = char(0xff);
  unsigned_map[1025] = char(0xff);
  EXPECT_EQ(read_map(Format::Mrc, unsigned_map, 0.5f, 1.0f).scan.max_density, 65535.0f);
}

TEST(DensityMap, MrcGridStepOtherThanSpacingIsPointedOut) {
  // The test files have cells of one angstrom per interval.
  const std::string file = testing::mrc_file(ramp(), {});
  EXPECT_EQ(read_map(Format::Mrc, file, ramp_thresold, 1.0f).console.find("Note:"), std::string::npos);
  const Read other = read_map(Format::Mrc, file, ramp_thresold, 1.5f);
  EXPECT_NE(other.console.find(" Note: the MRC header gives a grid step of   1.0000 A along x; SPACING=   1.5000 A is used"),
            std::string::npos) << other.console;
}

// Each bit pattern is paired with the float it must give. The row 0x0001 is the smallest
// subnormal, 2^-24.
TEST(DensityMap, HalfPrecisionValues) {
  struct Row { std::uint16_t bits; float value; };
  const Row rows[] = {{0x3C00, 1.0f},        {0xC000, -2.0f},          {0x7BFF, 65504.0f},
                      {0x0001, 0x1p-24f},     {0x3555, 0.333251953125f}, {0x0000, 0.0f},
                      {0x7C00, INFINITY}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.bits);
    EXPECT_EQ(half_to_float(r.bits), r.value);
  }
  // NaN compares unequal to everything, including itself, so it is checked with isnan rather than
  // with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(half_to_float(0x7E00)));
}

TEST(DensityMap, MrcAxisOrderPutsEveryPointAtItsTrueXyz) {
  const Grid g = ramp();
  // These are all six permutations of the axes 1, 2, 3.
  const std::array<int, 3> orders[] = {{1, 2, 3}, {2, 1, 3}, {3, 1, 2}, {3, 2, 1}, {2, 3, 1}, {1, 3, 2}};
  for (const auto& axis : orders) {
    SCOPED_TRACE(std::to_string(axis[0]) + std::to_string(axis[1]) + std::to_string(axis[2]));
    MrcOptions o;
    o.axis = axis;
    const Read got = read_map(Format::Mrc, testing::mrc_file(g, o), ramp_thresold, 1.0f);
    // The reported sizes stay 5, 3, 2 whatever order the file stores its axes in, so the reader
    // must map the file axes back to x, y, z.
    EXPECT_EQ(got.scan.ncolumns, 5);
    EXPECT_EQ(got.scan.nrows, 3);
    EXPECT_EQ(got.scan.nslices, 2);
    EXPECT_EQ(indices(got.scan, 1.0f), expected(g, ramp_thresold));
  }
}

TEST(DensityMap, MrcExtendedHeaderIsSkippedAndAnEmptyStampIsWorkedOut) {
  const Grid g = ramp();
  struct Row { const char* name; MrcOptions o; };
  const Row rows[] = {
      {"extended header of 96 bytes", [] { MrcOptions o; o.nsymbt = 96; return o; }()},
      {"big-endian without stamp", [] { MrcOptions o; o.endian = Endian::Big; o.stamp = false; return o; }()},
      {"little-endian without stamp", [] { MrcOptions o; o.stamp = false; return o; }()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Read got = read_map(Format::Mrc, testing::mrc_file(g, r.o), ramp_thresold, 1.0f);
    EXPECT_EQ(indices(got.scan, 1.0f), expected(g, ramp_thresold));
  }
}

// Bad binary input: the message names the file and the header word or byte.
TEST(DensityMap, BadBinaryMapsAreClearErrors) {
  const Grid g = ramp();
  // Builds a fresh little-endian MRC file of the ramp and applies one change to it, so each row
  // breaks a single header field.
  auto mrc_with = [&](auto change) {
    std::string s = testing::mrc_file(g, {});
    change(s);
    return s;
  };
  struct Row { const char* name; Format format; std::string bytes; const char* fragment; };
  const Row rows[] = {
      {"SPIDER read in the wrong byte order", Format::SpiderBig,
       testing::spider_file(g, Endian::Little), "map.spi: header word 1 (NZ, slices, byte 0)"},
      {"SPIDER size not whole", Format::SpiderLittle,
       [&] { std::string s = testing::spider_file(g, Endian::Little); testing::put_f32(s, 4, 2.5f, Endian::Little); return s; }(),
       "header word 2 (NY, rows, byte 4): expected a positive whole number, found 2.5"},
      {"SPIDER size NaN", Format::SpiderLittle,
       [&] { std::string s = testing::spider_file(g, Endian::Little); testing::put_f32(s, 44, NAN, Endian::Little); return s; }(),
       "header word 12 (NX, columns, byte 44)"},
      {"SPIDER shorter than its header claims", Format::SpiderLittle,
       testing::spider_file(g, Endian::Little).substr(0, 1024 + 4 * 29), "but the file has 1140 bytes"},
      {"SPIDER longer than its header claims", Format::SpiderLittle,
       testing::spider_file(g, Endian::Little) + std::string(4, '\0'), "but the file has 1164 bytes"},
      {"SPIDER too short for a header", Format::SpiderLittle, std::string(100, '\0'), "fewer than the 120"},
      {"MRC mode 4", Format::Mrc, mrc_with([](std::string& s) { testing::put_u32(s, 12, 4, Endian::Little); }),
       "map.mrc: header word 4 (mode, byte 12): data mode 4 cannot be read"},
      {"MRC shorter than its header claims", Format::Mrc, testing::mrc_file(g, {}).substr(0, 1024 + 100),
       "after byte 1024 (header and extended header), but the file has only 1124 bytes"},
      {"MRC extended header past the end", Format::Mrc,
       mrc_with([](std::string& s) { testing::put_u32(s, 92, 1000, Endian::Little); }), "after byte 2024"},
      {"MRC absurd sizes", Format::Mrc,
       mrc_with([](std::string& s) { for (int k = 0; k < 3; ++k) testing::put_u32(s, 4 * k, 0x7fffffff, Endian::Little); }),
       "the header claims 2147483647 x 2147483647 x 2147483647 values"},
      {"MRC zero size", Format::Mrc, mrc_with([](std::string& s) { testing::put_u32(s, 4, 0, Endian::Little); }),
       "header word 2 (NY, rows, byte 4): expected a positive size, found 0"},
      {"MRC axis order not a permutation", Format::Mrc,
       mrc_with([](std::string& s) { testing::put_u32(s, 68, 1, Endian::Little); }),
       "header words 17-19 (MAPC, MAPR, MAPS, bytes 64-75): expected an order of the axes 1, 2, 3, found 1, 1, 3"},
      {"MRC unknown stamp and nonsense header", Format::Mrc,
       mrc_with([](std::string& s) { s[212] = 0x20; testing::put_u32(s, 12, 77, Endian::Little); }),
       "header word 54 (machine stamp, byte 212): unknown stamp 20"},
      {"MRC too short for a header", Format::Mrc, std::string(500, '\0'), "fewer than the 1024 of an MRC header"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      // Every row must throw InputError. Returning normally counts as a failure.
      read_map(r.format, r.bytes, 0.0f, 1.0f);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
  }
}

TEST(DensityMap, SpiderHeaderLengthChecksOut) {
  // 64 columns: records of 256 bytes, 4 of them; 100 columns: 3 of 400 bytes.
  struct Row { const char* name; int nx; const char* line; };
  const Row rows[] = {{"64 columns", 64, "  LABBYT (calculated): 1024   LABBYT2 (from file): 1024"},
                      {"100 columns", 100, "  LABBYT (calculated): 1200   LABBYT2 (from file): 1200"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // A one-row, one-slice map, so the number of columns alone sets the record length.
    const Grid g = testing::make_grid(r.nx, 1, 1, [](int, int, int) { return 0.0f; });
    const Read got = read_map(Format::SpiderLittle, testing::spider_file(g, Endian::Little), 0.5f, 1.0f);
    EXPECT_NE(got.log.find(r.line), std::string::npos) << got.log;
  }
  const Grid g = testing::make_grid(64, 1, 1, [](int, int, int) { return 0.0f; });
  try {
    // The third argument writes 1200 as the header length the file claims. For 64 columns the
    // calculated length is 1024, so the two disagree and the run stops.
    read_map(Format::SpiderLittle, testing::spider_file(g, Endian::Little, 1200.0f), 0.5f, 1.0f);
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& e) {
    EXPECT_NE(std::string(e.what()).find("ERROR IN SUBROUTINE SPIPDB: LABBYT.NE.LABBYT2"), std::string::npos);
    std::ostringstream console;
    // Only a console stream is given. write must put the file name there along with the stop
    // message.
    records::Outputs out{&console, nullptr, nullptr};
    e.write(out);
    EXPECT_NE(console.str().find("map.spi"), std::string::npos) << console.str();
  }
}

TEST(DensityMap, TextGridRowsRunDownAndTakeSixValuesALine) {
  // 8 columns: two lines per row (six values, then two). Only (7, 0, 0) is above.
  const Grid g = testing::make_grid(8, 3, 1, [](int i, int j, int) { return i == 7 && j == 0 ? 5.0f : 1.0f; });
  const std::string text = testing::text_grid(g);
  // Three rows of two lines each, in one slice, make six newlines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
  // The point at column 8 (index 7) lies at x = 7 * 1.5 = 10.5.
  const Read got = read_map(Format::Text, text, 2.0f, 1.5f, {3, 8, 1});
  ASSERT_EQ(got.scan.points.size(), 1u);
  // Row 1 (y = 0) is the last row of the slice in the file.
  EXPECT_EQ(got.scan.points[0], (std::array<Real, 3>{10.5f, 0.0f, 0.0f}));

  // The first row of the file is row NROWS, at y = (NROWS - 1) * SPACING.
  const std::string first_row_dense = "    9.0000    9.0000\n    0.0000    0.0000\n";
  // Two columns, two rows. Only the first line, of 9.0 values, is above the threshold of 1, so
  // both of its points land at row index 1.
  const Read top = read_map(Format::Text, first_row_dense, 1.0f, 2.0f, {2, 2, 1});
  EXPECT_EQ(indices(top.scan, 2.0f), (std::set<Index>{{0, 1, 0}, {1, 1, 0}}));
}

TEST(DensityMap, TextGridFieldsHaveFourImpliedDecimals) {
  // The first field has no decimal point, so four decimals are implied: 12345 becomes 1.2345. The
  // second field carries its own point and is read as written.
  const Read got = read_map(Format::Text, "     12345   -2.5000\n", 0.0f, 1.0f, {1, 2, 1});
  EXPECT_FLOAT_EQ(got.scan.max_density, 1.2345f);
  EXPECT_FLOAT_EQ(got.scan.min_density, -2.5f);
}

TEST(DensityMap, BadTextGridsNameTheFileAndLine) {
  struct Row { const char* name; std::string text; MapInput::GridSize size; const char* fragment; };
  const Row rows[] = {
      {"fewer rows than declared", "    1.0000    1.0000\n", {2, 2, 1}, "map.txt:2: unexpected end of file"},
      {"short line", "    1.0000    1.0000\n    1.0000\n", {2, 2, 1},
       "map.txt:2: columns 11-20: expected a density (F10.4), found blanks"},
      {"letters", "    1.0000     abcde\n", {1, 2, 1}, "map.txt:1: columns 11-20 (density)"},
      {"more lines than declared", "    1.0000\n    1.0000\n", {1, 1, 1}, "map.txt:2: the grid"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      read_map(Format::Text, r.text, 0.0f, 1.0f, r.size);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
  }
  try {
    // An oversized row count stops the run before any line is read, so the empty text is never
    // reached.
    read_map(Format::Text, "", 0.0f, 1.0f, {1001, 1, 1});
    ADD_FAILURE() << "no stop";
  } catch (const RunStop& e) {
    EXPECT_NE(std::string(e.what()).find("NUMBER OF ROWS GREATER THAN DIMENSION"), std::string::npos);
  }
}

TEST(DensityMap, PointsTooFarForThePseudoPdbFieldsAreRefused) {
  // Column 101 at a spacing of 100 A lies at x = 10000 A: F8.3 cannot hold it.
  const Grid g = testing::make_grid(101, 1, 1, [](int i, int, int) { return i == 100 ? 1.0f : 0.0f; });
  try {
    // F8.3 has room for 9999.999 at most. The point at index 100 times a spacing of 100 gives
    // 10000.000, which needs nine characters.
    read_map(Format::Mrc, testing::mrc_file(g, {}), 0.5f, 100.0f);
    ADD_FAILURE() << "no error";
  } catch (const records::InputError& e) {
    EXPECT_NE(std::string(e.what()).find("map.mrc: the grid point of column 101, row 1, slice 1 lies 10000"),
              std::string::npos) << e.what();
  }
  // The same point below the threshold is no trouble, and 9999 A fits.
  EXPECT_EQ(read_map(Format::Mrc, testing::mrc_file(g, {}), 2.0f, 100.0f).scan.npix, 0);
  // 100 * 99.99 = 9999.0, which is written as 9999.000 and fits the eight characters.
  EXPECT_EQ(read_map(Format::Mrc, testing::mrc_file(g, {}), 0.5f, 99.99f).scan.npix, 1);
}

// The pseudo-PDB text keeps three decimals: a spacing whose grid points it
// would move by more than 1 % of the spacing is refused; one whose points
// fall on the decimals is kept.
TEST(DensityMap, SpacingTooSmallForThreeDecimalsIsRefused) {
  // All 24 points (4 x 3 x 2) are above 0.5, so every one of them is placed and checked.
  const Grid g = testing::make_grid(4, 3, 2, [](int, int, int) { return 1.0f; });
  struct Row { const char* name; float spacing; const char* error; };
  const Row rows[] = {
      {"0.01: points at 0, 0.01, 0.02", 0.01f, ""},
      {"0.0005: the second point of a row moves by all of it", 0.0005f,
       "map.mrc: SPACING of 0.0005 Angstroms (main data file) is too small for the pseudo-PDB "
       "coordinates, which keep three decimals: the grid point of column 2, row 1, slice 1 moves by"},
      {"0.0015: 0.0015 moves to 0.002", 0.0015f, "column 2, row 1, slice 1 moves by 0.0005"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // An empty error string marks a row that must read without error.
    if (*r.error == '\0') {
      EXPECT_EQ(read_map(Format::Mrc, testing::mrc_file(g, {}), 0.5f, r.spacing).scan.npix, 24);
      continue;
    }
    try {
      read_map(Format::Mrc, testing::mrc_file(g, {}), 0.5f, r.spacing);
      ADD_FAILURE() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.error), std::string::npos) << e.what();
    }
  }
}

TEST(DensityMap, MapModelReportsAndPlacesTheSpheres) {
  testing::ScratchDir dir;
  // Dividing the ramp by 100 gives values from 0 to 1.24, so 1.12 keeps the same seven points as
  // before.
  const Grid g = testing::make_grid(5, 3, 2, [](int i, int j, int k) { return float(i + 10 * j + 100 * k) / 100.0f; });
  testing::write_file("map.spi", testing::spider_file(g, Endian::Big));
  MapInput map;
  map.thresold = 1.12f;
  map.spacing = 2.0f;
  map.itypemic = 1;
  CaseHeader header;
  header.filestruct = "map.spi";
  testing::Captured o;
  testing::MemoryStructureFiles files;
  const PrimaryModel m = map_primary_model(header, map, testing::StructureNotesInto{o, false, &files});

  // The volume is 7 points times a 2 A cube: 7 * 8 = 56 A^3.
  EXPECT_EQ(o.res.str(),
            "\n"
            "     Data/results from structural file:  map.spi                       \n"
            "                   Type of file format:  1\n"
            "                              Thresold:  1.12\n"
            "                              Spacing :  2.000 A\n"
            "           Nslices ; Nrows ; Ncolumns :    2   3   5\n"
            "                 Number of (+) pixels :       7\n"
            "   Approx. volume from structural file:  5.60E+01 A^3\n");
  const std::string console = o.console.str();
  // 7 of the 30 grid points give the 0.2333 fraction of grid volume.
  for (const char* line : {" Parameters for 3D structure:  THRESOLD=  1.1200   SPACING= 2.0 Angs.\n",
                           " Reading SPIDER (SGI/SUN) file: map.spi",
                           " Parameters from SPIDER file:\n NSLICES=   2    NROWS=   3    NCOLUMNS=   5\n",
                           " Minimum and maximum values of density :   0.0000   1.2400\n",
                           " N(+)PIXELS (density higher than THRESOLD) =      7\n",
                           " Approximate volume from SPIDER file= 5.600E+01 Angs^3\n",
                           " Fraction of grid volume: 0.2333\n",
                           " There are      7 spheres in the primary hydrodynamic model\n"}) {
    EXPECT_NE(console.find(line), std::string::npos) << line << "\n" << console;
  }
  // Points 1.13, 1.14 (row 2) and 1.20..1.24 (row 3) of slice 2, radius SPACING,
  // moved so that x - r, y - r, z - r start at 0.
  ASSERT_EQ(m.size(), 7);
  EXPECT_EQ(m.aer, 2.0f);
  // The smallest placed coordinates are x 0, y 2 (row index 1) and z 2 (slice index 1). Taking
  // away the radius of 2 gives -2, 0, 0.
  EXPECT_EQ(m.translation, (std::array<Real, 3>{-2.0f, 0.0f, 0.0f}));
  // The spans are x 0 to 8, y 2 to 4 and z 2 to 2. Each grows by twice the radius, giving 12, 6
  // and 4.
  EXPECT_EQ(m.box, (std::array<Real, 3>{12.0f, 6.0f, 4.0f}));
  EXPECT_EQ(files.pseudo_pdb_name, "");  // public mode keeps no pseudo-PDB file
}

}  // namespace
}  // namespace mortavel
