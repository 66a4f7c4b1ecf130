// PIXBIT voxel files: a box of cubic voxels, set or clear, eight to a byte,
// each byte in a framed binary record of its own.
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
// `source` names it in messages.
PixbitGrid read_pixbit(std::istream& in, const std::string& source, StructureNotes& notes);

// The primary model of the voxel file FILESTRUCT of a case: one sphere per
// set voxel at its centre rounded to three decimals (as in the pseudo-PDB
// lines, which internal mode keeps in pdbpix.pdb); its AER is the voxel
// spacing.
PrimaryModel voxel_primary_model(const CaseHeader& header, StructureNotes& notes);

}  // namespace mortavel
