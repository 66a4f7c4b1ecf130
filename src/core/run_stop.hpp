// A fatal stop of the whole run. The code that detects the condition writes
// the program's own message on the streams where it belongs, then throws
// RunStop; the entry point closes what is open and exits non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace mortavel {

class RunStop : public std::runtime_error {
 public:
  explicit RunStop(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace mortavel
