// The one reading of an atomic structure file.
#include "structure/atomic_structure.hpp"

#include <sstream>

namespace mortavel {

AtomicStructure read_atomic_structure(const std::string& path) {
  AtomicStructure s;
  s.source = path;
  // The kind is judged from the path alone, before the file is read, and the text is then read
  // once; both branches below work from that single string.
  s.format = structure_format(path);
  std::string text = read_structure_text(path);
  // Exactly one of mmcif and pdb_text carries the content: mmCIF keeps only the parsed tables and
  // leaves pdb_text empty, while PDB keeps the raw text and leaves mmcif empty.
  if (s.format == StructureFormat::Mmcif) {
    s.mmcif = read_mmcif_tables(text, path);
    s.sequence = read_mmcif_sequence(*s.mmcif);
  } else {
    std::istringstream in(text);
    s.sequence = read_seqres(in);
    // The istringstream holds its own copy of the text, so moving the text into pdb_text after
    // read_seqres has finished cannot disturb that read.
    s.pdb_text = std::move(text);
  }
  return s;
}

std::vector<SequenceResidue> model_residues(const AtomicStructure& structure) {
  // The branch is on whether the tables are present, not on format.
  if (structure.mmcif) return read_mmcif_model_residues(*structure.mmcif);
  std::istringstream in(structure.pdb_text);
  return read_model_residues(in);
}

std::string pdb_columns_text(const AtomicStructure& structure) {
  return structure.mmcif ? mmcif_as_pdb_atoms(*structure.mmcif) : structure.pdb_text;
}

}  // namespace mortavel
