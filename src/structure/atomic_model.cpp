// PDBMODEL: the user's coordinate file to the primary model.
#include "structure/atomic_model.hpp"

#include <sstream>

#include "records/input_error.hpp"
#include "records/layout.hpp"
#include "structure/mmcif_reader.hpp"
#include "structure/structure_file.hpp"

namespace mortavel {

using records::Console;
using records::Log;

PrimaryModel atomic_primary_model(const Settings& settings, const CaseHeader& header, Real aer,
                                  PdbLog& pdblog, records::Outputs& out) {
  records::emit(out, Console | Log, "(' Reading atomic coordinates from PDB file: ',A30,/)",
                {header.filestruct});
  const std::string path = header.structure_path();
  const std::string text = read_structure_text(path);

  PrimaryModel model;
  if (structure_format(path) == StructureFormat::Mmcif) {
    read_mmcif_spheres(text, path, aer, settings.internal, model, pdblog, out);
  } else {
    std::istringstream pdb(text);
    read_pdb_spheres(pdb, path, aer, settings.internal, model, pdblog, out);
  }
  model.aer = aer;
  // Nothing can be built from no atom: say so with the file's name, before
  // the shell step would stop for want of spheres.
  if (model.size() == 0) {
    throw records::InputError(path, 0,
                              "no atom accepted (ATOM or HETATM lines other than hydrogens and "
                              "waters): no primary model");
  }
  records::emit(out, Console | Log,
                "(' There are ',I6,' spheres (extended atoms) ','in the primary hydrodynamic "
                "model',/,' The bead radius (Angstroms) is ',F6.1,/)",
                {model.size(), aer});
  return model;
}

}  // namespace mortavel
