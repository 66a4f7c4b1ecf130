/*
 * Two file openers for cases run in memory: one keeps each opened name's text in opening order,
 * the other hands every name the same stream with no buffer.
 */
#include "run/memory_case.hpp"

#include <sstream>
#include <stdexcept>

namespace mortavel {

std::ostream& MemoryFiles::open(const std::string& name) {
  for (const auto& f : files_) {
    // A name opened twice is a logic error, so texts() never holds a duplicate name.
    if (f.first == name) throw std::logic_error("the case opens " + name + " a second time");
  }
  return files_.emplace_back(name, std::ostringstream{}).second;
}

std::vector<std::pair<std::string, std::string>> MemoryFiles::texts() const {
  std::vector<std::pair<std::string, std::string>> out;
  out.reserve(files_.size());
  for (const auto& [name, stream] : files_) out.emplace_back(name, stream.str());
  return out;
}

std::ostream& DiscardedFiles::open(const std::string&) { return nowhere_; }

}  // namespace mortavel
