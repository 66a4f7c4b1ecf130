// The atoms of a structure file that the command line chooses: one model of
// an ensemble, some chains, or a biological assembly built from the model
// read. The choice narrows the structure once, after it is read, so that
// every step that reads it (the primary model, the residues and the sequence
// for the mass, the NMR bonds) sees the same atoms.
#pragma once

#include <string>

#include "model/case_input.hpp"
#include "structure/atomic_structure.hpp"

namespace mortavel {

// The models of an atomic structure file, counted without reading its atoms:
// its MODEL records (PDB) or the distinct pdbx_PDB_model_num values (mmCIF);
// at least 1. A file that cannot be read counts 1: its case says why.
int count_models(const std::string& path);

// Narrows `structure` to `selection`. `all_models` is the reading of every
// model as one particle; an assembly is built from the first model unless
// it is given, or one model is chosen. A model, chain or assembly the file
// does not have is an InputError naming the file and what it has.
//
// The chains keep their sequence: of SEQRES records or polymer entities,
// only that of the chosen chains. An assembly keeps the sequence of each
// chain once per copy of the chain it holds, so that the mass from the
// sequence is that of the assembly; without a sequence, the mass comes from
// the residues of the assembly. Each copy of a chain after the first takes
// a chain id the file does not use.
void select_atoms(AtomicStructure& structure, const AtomSelection& selection, bool all_models);

}  // namespace mortavel
