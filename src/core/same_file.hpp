// Whether an output name would overwrite an existing input file: written
// outputs are named from the case's base name and must never replace the
// structure they were computed from.
#pragma once

#include <filesystem>
#include <string>

namespace mortavel {

inline bool is_same_existing_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (a.empty() || b.empty()) return false;
  if (!std::filesystem::exists(a, ec) || !std::filesystem::exists(b, ec)) return false;
  return std::filesystem::equivalent(a, b, ec);
}

}  // namespace mortavel
