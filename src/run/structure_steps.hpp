// The structure steps of a case, each computed, then written: the models its
// kind's row builds from the structural file, and the mass and specific
// volume from the sequence of an atomic structure. The files these steps
// write besides the case's streams (the PDB-reading logs, the pseudo-PDB
// files of internal mode) are opened here, through the case's file owner.
#pragma once

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "records/file_opener.hpp"
#include "records/outputs.hpp"
#include "run/input_kinds.hpp"
#include "run/memory_case.hpp"
#include "run/run_state.hpp"
#include "structure/atomic_structure.hpp"

namespace mortavel {

// The models of the case by its kind's row, with the lines of the reading;
// a stop partway through comes after the lines of what was read before it.
// With `given`, the structure handed over in memory takes the place of the
// structural file.
CaseModels build_case_models(const Settings& settings, const CaseInput& input,
                             const InputKindRow& kind, RunState& run, records::FileOpener& files,
                             records::Outputs& out, const GivenStructure* given = nullptr);

// MWVBAR: replaces a negative MW and/or VBAR of `conditions` by the values
// from the sequence of `structure` (or the typical values for `atoms`
// spheres), with its lines; the residues go to the PDB-reading log of the
// case's model.
void estimate_mass_from_sequence(const CaseHeader& header, const AtomicStructure& structure,
                                 int atoms, SolutionConditions& conditions, RunState& run,
                                 records::Outputs& out);

}  // namespace mortavel
