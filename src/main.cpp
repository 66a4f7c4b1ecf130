// Entry point: options -> settings -> the batch run; the run's status is the
// exit status (0 normal end, 1 fatal stop, 2 invalid options).
#include <unistd.h>

#include <iostream>

#include "run/case_loop.hpp"
#include "run/options.hpp"

int main(int argc, char** argv) {
  const auto outcome = mortavel::parse_options(argc, argv, std::cout, std::cerr);
  if (!outcome.settings) return outcome.exit_code;
  const int status = mortavel::run_program(*outcome.settings, std::cout, std::cin, ::isatty(0) != 0);
  std::cout.flush();
  return status;
}
