// The primary model of an atomic-coordinate case (PDBMODEL): one sphere of
// radius AER per accepted atom of the structural file, PDB text (plain or
// gzipped) or mmCIF.
#pragma once

#include "model/case_input.hpp"
#include "model/primary_model.hpp"
#include "structure/atomic_structure.hpp"
#include "structure/structure_notes.hpp"

namespace mortavel {

// Reads FILESTRUCT of the case, once (AtomsReading), narrowed to the atoms
// the case chooses (select_atoms).
AtomicStructure read_case_structure(const CaseInput& input, bool all_models, StructureNotes& notes);

// The same from a structure already read (handed over in memory): the
// case's selection of its atoms.
AtomicStructure select_case_structure(const CaseInput& input, AtomicStructure structure,
                                      bool all_models, StructureNotes& notes);

// The spheres of the accepted atoms, with the reader the file's kind asks
// for (AtomicModelBuilt). No accepted atom is an InputError naming the file.
PrimaryModel atomic_primary_model(const AtomicStructure& structure, Real aer,
                                  StructureNotes& notes, bool all_models = false);

}  // namespace mortavel
