// The files a step opens through a records::FileOpener, kept in memory: the
// tests of the visual writers read them back by name.
#pragma once

#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "records/file_opener.hpp"

namespace mortavel::testing {

class MemoryFiles final : public records::FileOpener {
 public:
  // As the case's owner does, a name is opened once.
  std::ostream& open(const std::string& name) override {
    const auto [it, is_new] = files_.try_emplace(name);
    if (!is_new) throw std::logic_error(name + " opened a second time");
    return it->second;
  }

  std::set<std::string> names() const {
    std::set<std::string> n;
    for (const auto& [name, text] : files_) n.insert(name);
    return n;
  }

  // The text written to `name`; empty for a name never opened.
  std::string text(const std::string& name) const {
    const auto it = files_.find(name);
    return it == files_.end() ? std::string() : it->second.str();
  }

 private:
  std::map<std::string, std::ostringstream> files_;
};

}  // namespace mortavel::testing
