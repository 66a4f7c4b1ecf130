// The three output streams of a case, captured in memory for tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "records/outputs.hpp"

namespace mortavel::testing {

struct Captured {
  std::ostringstream console, log, res;
  records::Outputs out{&console, &log, &res};
};

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace mortavel::testing
