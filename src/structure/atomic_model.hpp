// The primary model of an atomic-coordinate case (PDBMODEL): one sphere of
// radius AER per accepted atom of the structural file, PDB text (plain or
// gzipped) or mmCIF.
#pragma once

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/primary_model.hpp"
#include "records/outputs.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

// Reads FILESTRUCT with the reader its name asks for, reports the model size
// and stops the run, naming the file, when no atom was accepted.
PrimaryModel atomic_primary_model(const Settings& settings, const CaseHeader& header, Real aer,
                                  PdbLog& pdblog, records::Outputs& out);

}  // namespace mortavel
