// PDBMODEL: the user's coordinate file to the primary model.
#include "structure/atomic_model.hpp"

#include <sstream>

#include "records/input_error.hpp"
#include "structure/atom_selection.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

AtomicStructure read_case_structure(const CaseInput& input, bool all_models, StructureNotes& notes) {
  notes.push_back(AtomsReading{input.header.filestruct});
  AtomicStructure structure = read_atomic_structure(input.header.structure_path());
  select_atoms(structure, input.atoms, all_models);
  return structure;
}

AtomicStructure select_case_structure(const CaseInput& input, AtomicStructure structure,
                                      bool all_models, StructureNotes& notes) {
  notes.push_back(AtomsReading{input.header.filestruct});
  select_atoms(structure, input.atoms, all_models);
  return structure;
}

PrimaryModel atomic_primary_model(const AtomicStructure& structure, Real aer,
                                  StructureNotes& notes, bool all_models) {
  PrimaryModel model;
  if (structure.mmcif) {
    model = read_mmcif_spheres(*structure.mmcif, aer, notes, all_models);
  } else {
    std::istringstream pdb(structure.pdb_text);
    model = read_pdb_spheres(pdb, structure.source, aer, notes, all_models);
  }
  model.aer = aer;
  // Nothing can be built from no atom: say so with the file's name, before
  // the shell step would stop for want of spheres.
  if (model.size() == 0) {
    throw records::InputError(structure.source, 0,
                              "no atom accepted (ATOM or HETATM lines other than hydrogens and "
                              "waters): no primary model");
  }
  notes.push_back(AtomicModelBuilt{model.size(), aer});
  return model;
}

}  // namespace mortavel
