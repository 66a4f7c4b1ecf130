#include "model/case_names.hpp"

#include <algorithm>

namespace mortavel {

namespace {
constexpr std::size_t name_width = 30;
}

CaseNames::CaseNames(const std::string& nameout)
    : base_(nameout.substr(0, std::min<std::size_t>(nameout.find(' '), name_width))) {}

std::string CaseNames::file(std::string_view extension) const {
  std::string name = base_;
  name.append(extension);
  if (name.size() > name_width) name.resize(name_width);
  return name;
}

std::string CaseNames::field(std::string_view extension) const {
  std::string name = file(extension);
  name.resize(name_width, ' ');
  return name;
}

std::string trimmed(const std::string& s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace mortavel
