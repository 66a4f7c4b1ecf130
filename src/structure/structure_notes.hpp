// What the structure readers did besides the models they return: the sizes,
// parameters and remarks of each reading, in the order they happened. A
// reader appends each note as it happens, so that a stop partway through
// still leaves what came before it; the structure report writes them as
// the program's lines, and the PDB lines of a model to the reading log.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "core/numeric.hpp"

namespace mortavel {

enum class ByteOrder { Little, Big };

// --- Bead files ---------------------------------------------------------

struct BeadFileOpened {
  std::string filestruct;
};
// The count, the unit and the first and last beads (x, y, z, radius).
struct BeadsRead {
  long count = 0;
  Real unit_cm = 0.0f;
  std::array<Real, 4> first{}, last{};
};

// --- Subunit files ------------------------------------------------------

struct SubunitFileOpened {
  std::string filestruct;
};
struct ExtraBeadsCounted {
  int nextra = 0;  // below 1: none
};
// One extra bead as read, before it is checked.
struct ExtraBeadRead {
  std::array<double, 4> values{};  // x, y, z, radius
};
struct SubunitsCounted {
  int nsub = 0;
  int nextra = 0;
};
// One body of the assembly as the file gives it (angles in degrees, centre
// not yet moved), with its measures.
struct SubunitRow {
  int type = 0;
  Real x = 0, y = 0, z = 0;
  Real theta_deg = 0, phi_deg = 0;
  Real semilong = 0, semishort = 0;
  double volume = 0, fraction = 0, s2 = 0, dist2 = 0, surface = 0;
};
struct SubunitsMeasured {
  std::vector<SubunitRow> rows;
  Real rg2 = 0, surface = 0, volume = 0;
  bool has_extra_beads = false;
};

// --- Primary models from PDB lines (atoms, voxels, grid points) ----------

// The PDB-reading log of the run opens here. Then the PDB line of each sphere
// added so far, in order: for atoms the line as read (or the line an mmCIF
// row stands for), for voxels and grid points the centre that their
// pseudo-PDB line carries. One reading fills one of the two.
struct SpheresReading {
  std::vector<std::string> atom_lines;
  std::vector<std::array<Real, 3>> pseudo_centres;
};
// The model translated to start at 0: the shift and the enclosing box.
struct SpheresPlaced {
  int count = 0;
  std::array<Real, 3> translation{}, box{};
};

struct AtomsReading {
  std::string filestruct;
};
// A file of several models (an NMR ensemble): only the first was read.
struct ModelsLeftOut {
  std::string source;
  int models = 0;  // in the file
};
struct AtomicModelBuilt {
  int spheres = 0;
  Real aer = 0.0f;
};

// The pseudo-PDB lines of voxels or grid points: in internal working mode the
// file `name` that keeps them opens here, and gets them at PseudoPdbWritten,
// one line per centre (serial numbers from 1).
struct PseudoPdbKept {
  std::string name;
};
struct PseudoPdbWritten {
  std::vector<std::array<Real, 3>> centres;
};

// --- PIXBIT voxel files -------------------------------------------------

struct PixbitOpened {
  std::string filestruct;
};
struct PixbitEntered {
  std::string source;
};
struct PixbitBox {
  Real x = 0, y = 0, z = 0;  // box lengths, angstrom
};
struct PixbitVoxels {
  int ncolumns = 0, nrows = 0, nslices = 0;
  long long total = 0;  // voxels in the box
  long long bytes = 0;  // byte records, eight voxels each
};
struct PixbitFinished {};
struct PixbitParameters {
  Real spacing = 0;
  int nslices = 0, nrows = 0, ncolumns = 0, npix = 0;
  Real volume = 0;  // angstrom^3
};
struct VoxelModelBuilt {
  int spheres = 0;
  Real aer = 0.0f;
};

// --- Density maps -------------------------------------------------------

enum class MapFormat { Spider, Mrc, TextGrid };

struct MapModelStarted {
  Real thresold = 0, spacing = 0;
  int itypemic = 0;
  std::string filestruct;
};
struct MapConversionEntered {
  MapFormat format = MapFormat::Spider;
  std::string source;
  Real thresold = 0, spacing = 0;
};
struct SpiderHeaderSizes {
  int nslices = 0, nrows = 0, ncolumns = 0;
};
struct SpiderHeaderLength {
  long long calculated = 0, from_file = 0;  // LABBYT, LABBYT2
};
struct SpiderHeaderSkipped {
  long long bytes = 0;
};
struct MrcOpened {
  std::string source;
};
// No machine stamp: the byte order that gives a readable header.
struct MrcByteOrderGuessed {
  ByteOrder order = ByteOrder::Little;
};
// MAPC, MAPR, MAPS all 0: the standard order is used.
struct MrcAxesDefaulted {};
struct MrcHeaderRead {
  ByteOrder order = ByteOrder::Little;
  int mode = 0;
  std::array<int, 3> n{}, axis{};
  int nsymbt = 0;
};
struct MrcTrailingBytes {
  std::uint64_t count = 0;
};
struct MrcGridStepDiffers {
  float step = 0;
  int axis = 0;  // 0, 1, 2 for x, y, z
  Real spacing = 0;
};
struct MapConversionFinished {
  MapFormat format = MapFormat::Spider;
  Real max_density = 0, min_density = 0;
};
struct SpiderParameters {
  int nslices = 0, nrows = 0, ncolumns = 0;
};
struct TextGridParameters {
  int nslices = 0, nrows = 0, ncolumns = 0;
};
struct MapScanned {
  std::string filestruct;
  int itypemic = 0;
  Real thresold = 0, spacing = 0;
  int nslices = 0, nrows = 0, ncolumns = 0;
  long long npix = 0;
  Real min_density = 0, max_density = 0;
  Real volume = 0;    // angstrom^3
  Real fraction = 0;  // of the grid's volume
};
struct MapModelBuilt {
  int spheres = 0;
  Real aer = 0.0f;
};

using StructureNote =
    std::variant<BeadFileOpened, BeadsRead, SubunitFileOpened, ExtraBeadsCounted, ExtraBeadRead,
                 SubunitsCounted, SubunitsMeasured, SpheresReading, SpheresPlaced, AtomsReading,
                 AtomicModelBuilt, PseudoPdbKept, PseudoPdbWritten, PixbitOpened, PixbitEntered,
                 PixbitBox, PixbitVoxels, PixbitFinished, PixbitParameters, VoxelModelBuilt,
                 MapModelStarted, MapConversionEntered, SpiderHeaderSizes, SpiderHeaderLength,
                 SpiderHeaderSkipped, MrcOpened, MrcByteOrderGuessed, MrcAxesDefaulted,
                 MrcHeaderRead, MrcTrailingBytes, MrcGridStepDiffers, MapConversionFinished,
                 SpiderParameters, TextGridParameters, MapScanned, MapModelBuilt, ModelsLeftOut>;

using StructureNotes = std::vector<StructureNote>;

}  // namespace mortavel
