// PIXBIT voxel files: a box of cubic voxels, set or clear, eight to a byte,
// each byte in a framed binary record of its own.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <vector>

#include "model/case_input.hpp"
#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

struct PixbitGrid {
  int nslices = 0;   // voxels along z
  int nrows = 0;     // voxels along y
  int ncolumns = 0;  // voxels along x
  Real spacing = 0.0f;  // voxel edge, angstrom
  int npix = 0;      // set voxels
  std::vector<std::array<Real, 3>> centres;  // of the set voxels, angstrom, x fastest
};

constexpr int pixbit_capacity_bytes = 100000;

// Reads the PIXBIT file on `in`: the grid and the centres of the set voxels.
// `in_name` and `pdb_name` (the pseudo-PDB file the log announces) are for
// the messages.
PixbitGrid read_pixbit(std::istream& in, const std::string& in_name, const std::string& pdb_name,
                  records::Outputs& out);

// The pseudo-PDB line of set voxel number `count` (from 1), without newline:
// cols 1-4 ATOM | 5-11 serial (I7) | 14 X | 31-54 x, y, z (3F8.3).
std::string pseudo_pdb_line(int count, const std::array<Real, 3>& centre);

// The primary model of a voxel file: reads FILESTRUCT, places one sphere per
// set voxel at its centre rounded to three decimals (as in the pseudo-PDB
// lines), sets AER to the voxel spacing and reports. In internal mode the
// lines are kept in pdbpix.pdb.
PixbitGrid build_voxel_model(const Settings& settings, const CaseHeader& header, PrimaryModel& model,
                    PdbLog& pdblog, records::Outputs& out);

// The primary model of the voxel file FILESTRUCT of a case; its AER is the
// voxel spacing.
PrimaryModel voxel_primary_model(const Settings& settings, const CaseHeader& header,
                                 PdbLog& pdblog, records::Outputs& out);

}  // namespace mortavel
