// The primary model of an atomic structure: reads AER from the main data
// file, then the user's PDB file, which stays open for the later steps.
#pragma once

#include <fstream>

#include "core/case_settings.hpp"
#include "core/settings.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

// `pdb` is opened on FILESTRUCT and left open and rewound.
void pdbmodel(const Settings& settings, CaseSettings& c, records::LineSource& data,
              std::ifstream& pdb, PrimaryModel& model, PdbLog& pdblog, records::Outputs& out);

}  // namespace mortavel
