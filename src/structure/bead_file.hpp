// The bead-model file of IMODE 11: a unit of length, a bead count and the
// centres and radii of the beads, read into the hydrodynamic bead model.
#pragma once

#include <istream>
#include <string>

#include "model/bead_model.hpp"
#include "structure/structure_notes.hpp"

namespace mortavel {

// Reads the file named `filestruct` (trailing blanks already removed); the
// notes echo it (BeadFileOpened, BeadsRead). A missing file or a bad line
// throws records::InputError naming the file and line; a count below 1 ends
// the case (CaseStop), one above 20000 the run (RunStop), each with its
// message.
BeadModel read_bead_file(const std::string& filestruct, StructureNotes& notes);

// The same from an open stream; `source` names it in messages.
BeadModel read_bead_file(std::istream& in, const std::string& source, StructureNotes& notes);

}  // namespace mortavel
