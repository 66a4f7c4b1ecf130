// The batch run: opens the main data file of the chosen input kind and
// summary.txt, then processes one case after another until a title line that
// starts with '*'.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "core/settings.hpp"
#include "records/progress.hpp"
#include "run/front_door.hpp"
#include "run/memory_case.hpp"

namespace mortavel {

// Exit statuses of a run.
constexpr int exit_normal = 0;
constexpr int exit_stopped = 1;  // a fatal stop, an input error, or a case that ended early

// The main data file of an input kind ("mortavel.dat" for voxel files), or
// an empty string for an invalid IMODE.
std::string main_data_file_name(int imode);

// Runs every case of the main data file in the working directory. Progress
// and error lines go to `console`; `operator_in` answers the operator pause
// when `interactive` is true; `progress`, when given, shows the progress of
// long steps on a terminal. Returns the exit status.
int run_program(const Settings& settings, std::ostream& console, std::istream& operator_in,
                bool interactive, records::Progress* progress = nullptr);

// Runs the cases of a command-line run, in its output folder: after each
// case its table goes to `out` (or its JSON document, with --json -), and
// the notes of the run, the engine's console lines (--verbose) and the
// message of a case that failed go to `err`. A case that fails ends alone;
// the others run. Returns the exit status: 1 when a case failed.
int run_structure_files(const StructurePlan& plan, std::ostream& out, std::ostream& err,
                        records::Progress* progress = nullptr);

// Runs one planned case in memory (see memory_case.hpp), with `given` in
// place of its structural file when not null: no file is read but the
// case's structural file, none is written, and nothing goes to the standard
// streams. A case that cannot go on returns its message; a fault of the
// system (memory) is thrown.
MemoryCaseResult run_case_in_memory(const PlannedCase& c, const GivenStructure* given,
                                    records::Progress* progress = nullptr);

// The same case computed for its values alone: every step that computes,
// checks or warns runs, none that only writes a report. The result holds the
// failure, the warnings and `values`, equal to those of run_case_in_memory.
MemoryCaseResult compute_case_values(const PlannedCase& c, const GivenStructure* given);

}  // namespace mortavel
