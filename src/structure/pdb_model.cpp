/*
 * Reads the bead radius AER from the main data, then reopens `pdb` on the trimmed FILESTRUCT name
 * and has pdbread build the primary model and its log from it. Afterwards it clears the stream and
 * rewinds it, so later steps can read the file again from the start.
 */
#include "structure/pdb_model.hpp"

#include "records/input_error.hpp"

namespace mortavel {

using records::Console;
using records::Log;

void pdbmodel(const Settings& settings, CaseSettings& c, records::LineSource& data,
              std::ifstream& pdb, PrimaryModel& model, PdbLog& pdblog, records::Outputs& out) {
  data.read_free(c.aer, "the radius of atomic elements (AER)");
  records::emit(out, Console | Log, "(' Reading atomic coordinates from PDB file: ',A30,/)",
                {c.filestruct});
  const std::string name = CaseSettings::trimmed(c.filestruct);
  // Closing and clearing first lets the same stream be reopened even when it is already open or in
  // a failed state.
  pdb.close();
  pdb.clear();
  pdb.open(name);
  if (!pdb) throw records::InputError(name, 0, "cannot open the PDB file (FILESTRUCT)");
  pdbread(pdb, name, c.aer, settings.internal, model, pdblog, out);
  // Reading to the end leaves failbit or eofbit set, and seekg does nothing on a failed stream, so
  // the flags are cleared first.
  pdb.clear();
  pdb.seekg(0);
  records::emit(out, Console | Log,
                "(' There are ',I6,' spheres (extended atoms) ','in the primary hydrodynamic model',/,' The bead radius (Angstroms) is ',F6.1,/)",
                {model.size(), c.aer});
}

}  // namespace mortavel
