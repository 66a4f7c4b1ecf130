// The bead-model file of IMODE 11: a unit of length, a bead count and the
// centres and radii of the beads, read into the hydrodynamic bead model.
#pragma once

#include <istream>
#include <string>

#include "records/outputs.hpp"
#include "model/bead_model.hpp"

namespace mortavel {

// Reads the file named `filestruct` (trailing blanks already removed), echoes
// it on the console and the log stream, and replaces `beads`. A missing file or
// a bad line throws records::InputError naming the file and line; a count
// outside 1..20000 writes a message and stops the run (RunStop).
void read_bead_file(const std::string& filestruct, BeadModel& beads, records::Outputs& out);

// The same from an open stream; `source` names it in messages.
void read_bead_file(std::istream& in, const std::string& source, BeadModel& beads,
              records::Outputs& out);

}  // namespace mortavel
