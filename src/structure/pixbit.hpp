// PIXBIT voxel files: a box of cubic voxels, set or clear, eight to a byte,
// each byte in a framed binary record of its own.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "core/case_settings.hpp"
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
};

constexpr int pixbit_capacity_bytes = 100000;

// Converts the PIXBIT file on `in` into pseudo-PDB lines on `pdb` (one per set
// voxel, at its centre). `in_name` and `pdb_name` are for the messages.
PixbitGrid pixbit(std::istream& in, const std::string& in_name, std::ostream& pdb,
                  const std::string& pdb_name, records::Outputs& out);

// The primary model of a voxel file: converts FILESTRUCT, reads the
// pseudo-PDB lines back, sets AER to the voxel spacing and reports.
PixbitGrid pixmodel(const Settings& settings, CaseSettings& c, PrimaryModel& model,
                    PdbLog& pdblog, records::Outputs& out);

// The primary model of the voxel file FILESTRUCT of a case; its AER is the
// voxel spacing.
PrimaryModel voxel_primary_model(const Settings& settings, const CaseHeader& header,
                                 PdbLog& pdblog, records::Outputs& out);

}  // namespace mortavel
