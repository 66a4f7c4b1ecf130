// The grid counts, the bit order and the pseudo-PDB lines of PIXBIT files.
#include "structure/pixbit.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "records/input_error.hpp"
#include "support/run_stops.hpp"
#include "support/scratch_dir.hpp"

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
  std::ostringstream pdb, console, log;
  records::Outputs out{&console, &log, nullptr};
  Converted c;
  c.grid = pixbit(in, "test.pix", pdb, "pdbpix.pdb", out);
  c.pdb = pdb.str();
  c.log = log.str();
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

TEST(Pixbit, TooManyBytesStopsWithTheProgramsMessage) {
  std::istringstream in(pixbit_file(1000, 1000, 1000, 1.0f, {}));
  std::ostringstream pdb, console, log;
  records::Outputs out{&console, &log, nullptr};
  EXPECT_TRUE(testing::stops_the_run(out, [&] { pixbit(in, "big.pix", pdb, "pdbpix.pdb", out); }));
  // 125,000,000 bytes do not fit I7.
  EXPECT_EQ(console.str(), " NUMBER OF PIXBIT8 VALUES******* EXCEEDS DIMENSION 100000\n");
}

TEST(Pixbit, BadFilesNameTheProblem) {
  struct Row { const char* name; std::string file; const char* fragment; };
  std::string short_record;
  testing::append_record(short_record, testing::reals_le({16, 16, 16}));
  std::string truncated = pixbit_file(16, 16, 16, 2.0f, std::vector<std::uint8_t>(10));
  const Row rows[] = {
      {"first record too short", short_record, "test.pix"},
      {"file ends before the voxels", truncated, "test.pix"},
      {"zero spacing", pixbit_file(16, 16, 16, 0.0f, {}), "SPACING"},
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

TEST(Pixmodel, VoxelsBecomeSpheresOfTheSpacingStartingAtZero) {
  testing::ScratchDir dir;
  std::vector<std::uint8_t> bytes(64, 0);
  bytes[0] = 0b11000000;  // voxels (1,1,1) and (2,1,1)
  testing::write_file("map.pix", pixbit_file(16, 16, 16, 2.0f, bytes));
  Settings settings;
  CaseHeader header;
  header.filestruct = "map.pix";
  header.filestruct.resize(30, ' ');
  PdbLog pdblog;
  std::ostringstream console, log, res;
  records::Outputs out{&console, &log, &res};
  const PrimaryModel model = voxel_primary_model(settings, header, pdblog, out);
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
  // Public mode keeps no work files.
  EXPECT_FALSE(std::filesystem::exists("pdbpix.pdb"));
  EXPECT_FALSE(std::filesystem::exists("pdblog001.txt"));
}

}  // namespace
}  // namespace mortavel
