// Entry point: options -> settings -> the batch run; the run's status is the
// exit status (0 normal end, 1 fatal stop, 2 invalid options).
#include <unistd.h>

#include <iostream>
#include <optional>

#include "records/progress.hpp"
#include "run/case_loop.hpp"
#include "run/options.hpp"
#include "run/standard_streams.hpp"

int main(int argc, char** argv) {
  mortavel::open_missing_standard_descriptors();
  const auto outcome = mortavel::parse_options(argc, argv, std::cout, std::cerr);
  if (!outcome.settings) return outcome.exit_code;
  // Redirected to a file, the console would be written in blocks: every
  // write goes out at once instead, so a run that is killed keeps its log.
  if (::isatty(1) == 0) std::cout.setf(std::ios::unitbuf);
  // The progress line of long steps, on a terminal only.
  std::optional<mortavel::records::Progress> progress;
  if (::isatty(2) != 0) progress.emplace(std::cerr);
  if (outcome.structures) {
    const int status = mortavel::run_structure_files(*outcome.structures, std::cout, std::cerr,
                                                     progress ? &*progress : nullptr);
    std::cout.flush();
    return status;
  }
  const int status = mortavel::run_program(*outcome.settings, std::cout, std::cin, ::isatty(0) != 0,
                                           progress ? &*progress : nullptr);
  std::cout.flush();
  return status;
}
