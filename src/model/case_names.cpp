/*
 * Builds a case's file names from NAMEOUT. The base ends at the first blank or at 30 characters.
 * Format files are cut back to 30 characters, while the program's own files keep the whole name.
 */
#include "model/case_names.hpp"

#include <algorithm>

namespace mortavel {

CaseNames::CaseNames(const std::string& nameout)
    : base_(nameout.substr(0, std::min<std::size_t>(nameout.find(' '), case_name_width))) {}

std::string CaseNames::file(std::string_view extension) const {
  std::string name = base_;
  name.append(extension);
  // The base "abc" with ".res" gives "abc.res", while a 28-character base keeps only ".r".
  if (name.size() > case_name_width) name.resize(case_name_width);
  return name;
}

std::string CaseNames::visual(std::string_view suffix, std::string_view extension) const {
  std::string ending(suffix);
  ending.append(extension);
  return file(ending);
}

std::string CaseNames::own_file(std::string_view extension) const {
  std::string name = base_;
  name.append(extension);
  return name;
}

std::string CaseNames::field(std::string_view extension) const {
  std::string name = file(extension);
  // The name is padded to exactly 30 characters; it is never longer, since file already cut it.
  name.resize(case_name_width, ' ');
  return name;
}

std::string trimmed(const std::string& s) {
  const auto end = s.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

}  // namespace mortavel
