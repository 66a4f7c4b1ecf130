// An atomic structure file (PDB text, plain or gzipped, or mmCIF) read once
// into one value: the primary model, the mass from the sequence and the NMR
// bond vectors of a case all come from it, so that the file is read once.
#pragma once

#include <optional>
#include <string>

#include <vector>

#include "structure/assembly_operators.hpp"
#include "structure/mmcif_reader.hpp"
#include "structure/sequence_mass.hpp"
#include "structure/structure_file.hpp"

namespace mortavel {

struct AtomicStructure {
  std::string source;  // the path, as messages name the file
  StructureFormat format = StructureFormat::Pdb;
  // PDB text: the whole file, uncompressed. Its lines are taken apart where
  // they are used, so that a bad field is found, and named by its line, when
  // the step that needs it reads it.
  std::string pdb_text;
  // mmCIF: the tables, parsed once.
  std::optional<MmcifTables> mmcif;
  // The residues of its SEQRES records or polymer entities.
  SequenceReading sequence;
  // The biological assemblies of a structure handed over in memory (there is
  // no file to read them from); a file's are read from it when asked for.
  std::optional<std::vector<AssemblyDefinition>> assemblies;
};

// Reads the file at `path` by the kind its name gives (structure_format). A
// missing or damaged file, or an mmCIF text that cannot be parsed or has no
// atom table, is an InputError naming it.
AtomicStructure read_atomic_structure(const std::string& path);

// The residues of the first model of the structure (read_model_residues,
// read_mmcif_model_residues).
std::vector<SequenceResidue> model_residues(const AtomicStructure& structure);

// The text that readers of PDB columns take: the file's own text, or the PDB
// lines the atom rows of an mmCIF file stand for (first model only, then END).
std::string pdb_columns_text(const AtomicStructure& structure);

}  // namespace mortavel
