// Density maps (SPIDER in either byte order, MRC, text grids) become the
// primary model: one sphere of radius SPACING at every grid point whose
// density is strictly greater than the threshold.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

#include "core/numeric.hpp"
#include "model/case_input.hpp"
#include "model/primary_model.hpp"
#include "structure/structure_notes.hpp"

namespace mortavel {

// The largest number of rows, columns and slices of a text grid.
constexpr int text_grid_dimension = 1000;

// What a converter finds in a map.
struct MapScan {
  int ncolumns = 0;  // grid points along x
  int nrows = 0;     // along y
  int nslices = 0;   // along z
  Real min_density = 0.0f;
  Real max_density = 0.0f;
  long long npix = 0;  // grid points denser than the threshold
  // The grid points denser than the threshold, in the order of the file, at
  // ((i-1), (j-1), (k-1)) x SPACING in angstrom for column i, row j, slice k.
  // A point that the pseudo-PDB fields (F8.3) cannot hold, 10000 angstrom or
  // more from the grid's first point, is refused with the file's name.
  // Only the first points past the primary model's capacity are kept: the
  // model builder stops the run there.
  std::vector<std::array<Real, 3>> points;

  long long grid_size() const {
    return static_cast<long long>(ncolumns) * nrows * nslices;
  }
};

// A SPIDER volume (SPIPDB): reals after a header of LABBYT bytes, slice by
// slice, row by row, column fastest. The header's sizes are checked to be
// positive whole numbers whose data fill the file exactly, before anything is
// allocated: a wrong byte order fails there. `source` names the file in messages.
MapScan read_spider_map(std::istream& in, const std::string& source, ByteOrder order,
                        Real thresold, Real spacing, StructureNotes& notes);

// An MRC2014 map (MRCPDB): byte order from the machine stamp; data modes 0
// (signed 8-bit), 1 (signed 16-bit), 2 (32-bit real), 6 (unsigned 16-bit) and
// 12 (16-bit real); the extended header skipped; columns, rows and sections
// placed on the axes that MAPC, MAPR and MAPS name.
MapScan read_mrc_map(std::istream& in, const std::string& source, Real thresold, Real spacing,
                     StructureNotes& notes);

// A text grid (FMTPDB): 6F10.4 lines; slice by slice, rows from NROWS down
// to 1, each row on new lines, column 1 first.
MapScan read_text_grid(std::istream& in, const std::string& source,
                       const MapInput::GridSize& size, Real thresold, Real spacing,
                       StructureNotes& notes);

// The value of a 16-bit IEEE-754 half-precision number (MRC mode 12).
float half_to_float(std::uint16_t bits);

// MAPMODEL: the primary model of the density map FILESTRUCT of a case; its
// AER is the spacing. In internal mode the pseudo-PDB lines are kept in
// pdbspi.pdb. A map without a point above the threshold ends the case
// (CaseStop), not the run.
PrimaryModel map_primary_model(const CaseHeader& header, const MapInput& map,
                               StructureNotes& notes);

}  // namespace mortavel
