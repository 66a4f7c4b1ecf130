// Command-line options. With no arguments the program runs with its start-up
// settings; options change only those settings.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "core/settings.hpp"
#include "run/front_door.hpp"

namespace mortavel {

struct OptionsOutcome {
  std::optional<Settings> settings;  // set when the run should go ahead
  // Set when structure files were named: the run takes them, not a main data file.
  std::optional<StructurePlan> structures;
  int exit_code = 0;                 // used when there is no run: 0 (help, version) or 2
};

// Parses the arguments. Help and version text go to `out`; a one-line error
// goes to `err`. Nothing is opened or written elsewhere.
OptionsOutcome parse_options(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err);

// "800M", "1.5G": a size in bytes with its decimal unit (K, M, G or T);
// nothing for anything else.
std::optional<long long> memory_size_bytes(const std::string& text);

// The program's version, as --version prints it.
std::string program_version();

}  // namespace mortavel
