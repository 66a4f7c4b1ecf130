// The grid counts, the bit order and the pseudo-PDB lines of PIXBIT files,
// and the primary model built from them in memory.
#include "structure/pixbit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <sstream>

#include "records/input_error.hpp"
#include "report/structure_report.hpp"
#include "support/captured_outputs.hpp"
#include "support/run_stops.hpp"
#include "support/scratch_dir.hpp"
#include "support/structure_notes_text.hpp"

namespace mortavel {
namespace {

using testing::pixbit_file;

struct Converted {
  PixbitGrid grid;
  std::string pdb;
  std::string log;
};

Converted convert(const std::string& file) {
  std::istringstream in(file);
  testing::Captured cap;
  Converted c;
  c.grid = read_pixbit(in, "test.pix", testing::StructureNotesInto{cap});
  for (std::size_t v = 0; v < c.grid.centres.size(); ++v) {
    c.pdb += pseudo_pdb_line(static_cast<int>(v + 1), c.grid.centres[v]) + "\n";
  }
  c.log = cap.log.str();
  return c;
}

TEST(Pixbit, GridCountsTruncateQuotientPlusPointFortyFive) {
  struct Row { const char* name; float length; int count; };
  const Row rows[] = {{"16 / 2", 16.0f, 8}, {"9.2 / 2 = 4.6", 9.2f, 5}, {"9.0 / 2 = 4.5", 9.0f, 4}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const auto c = convert(pixbit_file(r.length, 16.0f, 16.0f, 2.0f, std::vector<std::uint8_t>(64)));
    EXPECT_EQ(c.grid.ncolumns, r.count);
    EXPECT_EQ(c.grid.nrows, 8);
    EXPECT_EQ(c.grid.nslices, 8);
  }
}

TEST(Pixbit, MostSignificantBitIsTheFirstVoxel) {
  struct Row { const char* name; std::uint8_t first_byte; const char* line; };
  const Row rows[] = {
      {"byte 128 sets voxel (1,1,1)", 128, "ATOM      1  X                   1.000   1.000   1.000\n"},
      {"byte 1 sets voxel (8,1,1)", 1, "ATOM      1  X                  15.000   1.000   1.000\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::vector<std::uint8_t> bytes(64, 0);
    bytes[0] = r.first_byte;
    const auto c = convert(pixbit_file(16, 16, 16, 2.0f, bytes));
    EXPECT_EQ(c.grid.npix, 1);
    EXPECT_EQ(c.pdb, r.line);
  }
}

TEST(Pixbit, XFastestThenYThenZ) {
  // 2 x 2 x 2 voxels of 1 A: one byte; set voxels 2 (x=2) and 7 (x=1, y=2, z=2).
  const auto c = convert(pixbit_file(2, 2, 2, 1.0f, {0b01000010}));
  EXPECT_EQ(c.grid.npix, 2);
  EXPECT_EQ(c.pdb,
            "ATOM      1  X                   1.500   0.500   0.500\n"
            "ATOM      2  X                   0.500   1.500   1.500\n");
  EXPECT_NE(c.log.find("    Voxels along X, Y, Z :    2    2    2"), std::string::npos);
  EXPECT_NE(c.log.find(" Number of INTEGER*4 pixbit values:       1"), std::string::npos);
}

TEST(Pixbit, EmptyMapGivesNoVoxel) {
  const auto c = convert(pixbit_file(16, 16, 16, 2.0f, std::vector<std::uint8_t>(64)));
  EXPECT_EQ(c.grid.npix, 0);
  EXPECT_EQ(c.pdb, "");
}

TEST(Pixbit, LastVoxelsUseTheExtraByteWhenTheFileHasIt) {
  // 3 x 3 x 1 voxels: 9 voxels, one counted byte; the ninth voxel lies in a
  // tenth-byte record when the writer stored it.
  const auto with = convert(pixbit_file(3, 3, 1, 1.0f, {0, 0x80}));
  EXPECT_EQ(with.grid.npix, 1);
  EXPECT_EQ(with.pdb, "ATOM      1  X                   2.500   2.500   0.500\n");
  const auto without = convert(pixbit_file(3, 3, 1, 1.0f, {0xff}));
  EXPECT_EQ(without.grid.npix, 8);
}

// The format lets a byte record be longer: only its first byte counts.
TEST(Pixbit, LongerByteRecordsGiveTheirFirstByte) {
  std::string file;
  testing::append_record(file, testing::reals_le({2, 2, 2, 1.0f}));
  testing::append_record(file, std::string("\x81\xff\xff", 3));
  const auto c = convert(file);
  EXPECT_EQ(c.grid.npix, 2);
  EXPECT_EQ(c.pdb,
            "ATOM      1  X                   0.500   0.500   0.500\n"
            "ATOM      2  X                   1.500   1.500   1.500\n");
}

TEST(Pixbit, TooManyBytesStopsWithTheProgramsMessage) {
  std::istringstream in(pixbit_file(1000, 1000, 1000, 1.0f, {}));
  testing::Captured cap;
  EXPECT_TRUE(testing::stops_the_run(
      cap.out, [&] { read_pixbit(in, "big.pix", testing::StructureNotesInto{cap}); }));
  // 125,000,000 bytes do not fit I7; the line after it names the file.
  EXPECT_EQ(cap.console.str(),
            " NUMBER OF PIXBIT8 VALUES******* EXCEEDS DIMENSION 100000\n"
            "    big.pix, record 1: the box holds    1000 x    1000 x    1000 voxels\n");
}

TEST(Pixbit, BadFilesNameTheProblem) {
  struct Row { const char* name; std::string file; const char* fragment; };
  std::string short_record;
  testing::append_record(short_record, testing::reals_le({16, 16, 16}));
  std::string truncated = pixbit_file(16, 16, 16, 2.0f, std::vector<std::uint8_t>(10));
  // 12500 x 1 x 1 voxels of 2 A; voxel 5001 (bit 7 of byte 625) is set.
  std::vector<std::uint8_t> far_bytes(1563, 0);
  far_bytes[625] = 0x80;
  const std::string far_voxel = pixbit_file(25000, 2, 2, 2.0f, far_bytes);
  const Row rows[] = {
      {"first record too short", short_record, "test.pix"},
      {"file ends before the voxels", truncated, "test.pix"},
      {"zero spacing", pixbit_file(16, 16, 16, 0.0f, {}), "SPACING"},
      // Without a voxel along x, the loop over a million rows and slices would spin for minutes.
      {"no voxel along x", pixbit_file(0, 999000, 999000, 1.0f, {}),
       "test.pix: record 1: the box holds no voxel along x (NCOLUMNS): its length 0.000000 is "
       "less than half of SPACING 1.000000"},
      {"no voxel along z", pixbit_file(16, 16, 0.4f, 1.0f, {}), "no voxel along z (NSLICES)"},
      {"fewer byte records than the box needs", pixbit_file(16, 16, 16, 2.0f, std::vector<std::uint8_t>(63)),
       "test.pix: the box of 8 x 8 x 8 voxels needs 64 byte records after record 1, but the 567 "
       "bytes left in the file hold at most 63"},
      {"voxel centre beyond the pseudo-PDB field", far_voxel,
       "test.pix: the centre of voxel (5001, 1, 1) lies 10001 Angstroms along x; the "
       "pseudo-PDB coordinates (F8.3) hold less than 10000 Angstroms"},
      {"spacing the three decimals cannot place", pixbit_file(0.002f, 0.001f, 0.001f, 0.001f, {0x80}),
       "test.pix: record 1: SPACING (word 4) of 0.001 Angstroms is too small for the pseudo-PDB "
       "coordinates, which keep three decimals: the centre of voxel (1, 1, 1) moves by"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    try {
      convert(r.file);
      FAIL() << "no error";
    } catch (const records::InputError& e) {
      EXPECT_NE(std::string(e.what()).find(r.fragment), std::string::npos) << e.what();
    }
  }
}

// The three decimals of the pseudo-PDB text move each voxel centre; a
// spacing is refused only when they move one by more than 1 % of it, so a
// small spacing whose centres fall on the decimals is kept.
TEST(Pixbit, SmallSpacingKeptWhileTheDecimalsHoldItsCentres) {
  struct Row { const char* name; float spacing; bool kept; };
  const Row rows[] = {
      {"0.01: centres at 0.005, 0.015, ... exactly", 0.01f, true},
      {"0.1", 0.1f, true},
      {"0.0867: a move of at most 0.00087 is within 1 %", 0.0867f, true},
      {"0.003: centres at 0.0015, 0.0045 move by a third of the spacing", 0.003f, false},
      {"0.0001: every centre falls on 0.000 or 0.001", 0.0001f, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // 16 voxels along x, all set.
    const std::string file = pixbit_file(16 * r.spacing, r.spacing, r.spacing, r.spacing, {0xff, 0xff});
    if (r.kept) {
      const auto c = convert(file);
      EXPECT_EQ(c.grid.npix, 16);
    } else {
      EXPECT_THROW(convert(file), records::InputError);
    }
  }
}

// The value a coordinate had after the pseudo-PDB text: written with F8.3,
// then read back by the PDB reader.
std::optional<Real> through_text(Real v) {
  const std::string line = pseudo_pdb_line(1, {v, 0.0f, 0.0f});
  try {
    return pdb_coordinates(line, "pdbpix.pdb", 1)[0];
  } catch (const records::InputError&) {
    return std::nullopt;
  }
}

void expect_same_as_text(Real v) {
  const auto direct = pdb_field_value(v);
  const auto text = through_text(v);
  ASSERT_EQ(direct.has_value(), text.has_value()) << "value " << v;
  if (!direct) return;
  // Bit for bit: the sign of zero included.
  std::uint32_t a = 0, b = 0;
  std::memcpy(&a, &*direct, 4);
  std::memcpy(&b, &*text, 4);
  EXPECT_EQ(a, b) << "value " << v << ": " << *direct << " vs " << *text;
}

TEST(PdbFieldValue, EqualsTheTextRoundTrip) {
  struct Row { const char* name; Real v; };
  const Row rows[] = {
      {"exact tie 1/16 rounds to even (0.062)", 0.0625f},
      {"exact tie 3/16 rounds to even (0.188)", 0.1875f},
      {"exact tie 5/16 (0.312)", 0.3125f},
      {"negative exact tie", -0.0625f},
      {"decimal .0005 is not exact in binary", 0.0005f},
      {"1.0005", 1.0005f},
      {"2.0015", 2.0015f},
      {"-1.0005", -1.0005f},
      {"negative that rounds to zero keeps its sign", -0.0004f},
      {"negative zero", -0.0f},
      {"zero", 0.0f},
      {"largest that fits", 9999.999f},
      {"rounds up to 10000.000: stars", 9999.9996f},
      {"too large: stars", 12345.5f},
      {"most negative that fits", -999.999f},
      {"too negative: stars", -1000.0f},
      {"infinity: stars", std::numeric_limits<Real>::infinity()},
      {"NaN: stars", std::numeric_limits<Real>::quiet_NaN()},
      {"tiny", 1e-20f},
      {"voxel centre 0.5 * 0.7", 0.35f},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    expect_same_as_text(r.v);
  }
}

TEST(PdbFieldValue, EqualsTheTextRoundTripOverManyValues) {
  std::mt19937 gen(12345);
  std::uniform_real_distribution<float> wide(-1100.0f, 10100.0f);
  std::uniform_real_distribution<float> narrow(-2.0f, 2.0f);
  for (int k = 0; k < 20000; ++k) expect_same_as_text(wide(gen));
  for (int k = 0; k < 20000; ++k) expect_same_as_text(narrow(gen));
  // Every exact tie (x 1000 = n + 1/2 exactly: x = odd / 16) across the
  // range, and the floats just beside the decimal ties k + 0.0005.
  for (int odd = -15999; odd <= 159999; odd += 2) expect_same_as_text(static_cast<Real>(odd) / 16.0f);
  for (int k = -999; k < 9999; k += 7) {
    const Real tie = static_cast<Real>(k) + 0.0005f;
    expect_same_as_text(tie);
    expect_same_as_text(std::nextafter(tie, 1e9f));
    expect_same_as_text(std::nextafter(tie, -1e9f));
  }
  // Voxel centres as pixbit places them.
  for (Real spacing : {0.3f, 0.7f, 1.1f, 2.35f}) {
    for (int i = 1; i <= 2000; ++i) expect_same_as_text((static_cast<Real>(i) - 0.5f) * spacing);
  }
}

// The primary model and the reading log that voxel_primary_model gives,
// against reading its pseudo-PDB lines with read_pdb_spheres: the path the
// program used to take.
TEST(Pixmodel, InternalModeKeepsPdbpixAndMatchesReadingItsLines) {
  testing::ScratchDir dir;
  std::vector<std::uint8_t> bytes(27 * 27 * 27 / 8 + 1);
  for (std::size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<std::uint8_t>(b * 37 + 11);
  testing::write_file("map.pix", pixbit_file(27 * 0.35f, 27 * 0.35f, 27 * 0.35f, 0.35f, bytes));
  CaseHeader header;
  header.filestruct = "map.pix";
  header.filestruct.resize(30, ' ');
  testing::Captured cap;
  testing::MemoryStructureFiles files;
  const PrimaryModel model =
      voxel_primary_model(header, testing::StructureNotesInto{cap, true, &files});
  ASSERT_GT(model.size(), 1000);

  EXPECT_EQ(files.pseudo_pdb_name, "pdbpix.pdb");
  EXPECT_EQ(files.pseudo_pdb_closed, 1);
  const std::string pdb = files.pseudo_pdb.str();
  // Voxel 5 of the first row is the first set one (byte 11).
  EXPECT_EQ(pdb.substr(0, 55), "ATOM      1  X                   1.575   0.175   0.175\n");
  EXPECT_EQ(std::count(pdb.begin(), pdb.end(), '\n'), model.size());
  EXPECT_NE(cap.log.str().find(" Writing (+)pixel coordinates to file pdbpix.pdb"), std::string::npos);
  EXPECT_NE(cap.console.str().find(" Open PDB-reading log file :pdblog001.txt"), std::string::npos);

  testing::Captured again;
  testing::MemoryStructureFiles fresh;
  std::istringstream text(pdb);
  const PrimaryModel read_back = read_pdb_spheres(text, "pdbpix.pdb", model.aer,
                                                  testing::StructureNotesInto{again, true, &fresh});

  EXPECT_EQ(files.reading_log.str(), fresh.reading_log.str());
  EXPECT_EQ(model.x, read_back.x);
  EXPECT_EQ(model.y, read_back.y);
  EXPECT_EQ(model.z, read_back.z);
  EXPECT_EQ(model.r, read_back.r);
  EXPECT_EQ(model.translation, read_back.translation);
  EXPECT_EQ(model.box, read_back.box);
  // What read_pdb_spheres wrote on the log follows the voxel model's own lines, unchanged.
  EXPECT_NE(cap.log.str().find(again.log.str()), std::string::npos);
}

TEST(Pixmodel, VoxelsBecomeSpheresOfTheSpacingStartingAtZero) {
  testing::ScratchDir dir;
  std::vector<std::uint8_t> bytes(64, 0);
  bytes[0] = 0b11000000;  // voxels (1,1,1) and (2,1,1)
  testing::write_file("map.pix", pixbit_file(16, 16, 16, 2.0f, bytes));
  CaseHeader header;
  header.filestruct = "map.pix";
  header.filestruct.resize(30, ' ');
  testing::Captured cap;
  testing::MemoryStructureFiles files;
  const PrimaryModel model =
      voxel_primary_model(header, testing::StructureNotesInto{cap, false, &files});
  const std::ostringstream& res = cap.res;
  const std::ostringstream& console = cap.console;
  EXPECT_FLOAT_EQ(model.aer, 2.0f);
  ASSERT_EQ(model.size(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_FLOAT_EQ(model.r[i], 2.0f);
  EXPECT_FLOAT_EQ(model.x[0], 2.0f);  // centre 1.0 moved by 1.0 - 2.0
  EXPECT_FLOAT_EQ(model.y[0], 2.0f);
  EXPECT_FLOAT_EQ(model.x[1], 4.0f);
  EXPECT_EQ(res.str(),
            "\n"
            "             Data/results from pixbit : \n"
            "                              Spacing :  2.000 A\n"
            "           Nslices ; Nrows ; Ncolumns :   8   8   8\n"
            "                 Number of (+) pixels :      2\n"
            "       Approx. volume from PIXBIT file:  1.60E+01 A^3\n");
  EXPECT_NE(console.str().find(" Reading PIXBIT file: map.pix"), std::string::npos);
  EXPECT_NE(console.str().find(" There are      2 spheres in the primary hydrodynamic model\n"
                               " The bead radius (Angstroms) is   2.0000\n"),
            std::string::npos);
  // Public mode keeps no pseudo-PDB file and announces no reading log.
  EXPECT_EQ(files.pseudo_pdb_name, "");
  EXPECT_EQ(files.readings, 1);
  EXPECT_EQ(console.str().find("PDB-reading log"), std::string::npos);
}

}  // namespace
}  // namespace mortavel
