// The case reader: every line of one case of the main data file, in file
// order, for the run's kind of input, into one CaseInput. Nothing is written
// and no file is opened here; a line that cannot be read is an InputError
// naming the file and the line.
#pragma once

#include <optional>

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "records/line_source.hpp"

namespace mortavel {

// Reads the next case. Returns nothing, reading no further, when the title
// starts with '*' (the end of the run). Stops after the shell-size lines when
// their values end the run (CaseInput::ends_at_shell_sizes), so that the run
// stops with its own message rather than on the lines after them; likewise
// after an ITYPEMIC outside 1-4 in a map case (MapInput::has_known_type).
std::optional<CaseInput> read_case(InputKind kind, records::LineSource& data);

// The same into `c`, which keeps what was read before a line that cannot be
// read (the file names of a case whose later line is bad, for one). Returns
// false at the '*' line.
bool read_case_into(InputKind kind, records::LineSource& data, CaseInput& c);

}  // namespace mortavel
