// Which file a name reaches: written outputs are named from the case's base
// name and must never replace an input of the run, nor each other.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

namespace mortavel {

// Keys under which a name reaches its file: its canonical form and, for an
// existing file, its device and inode. Two names reach one file when they
// share a key: "./x", "d/../x" and "x" are one name, so are two names whose
// folders are links to one folder, and so are two hard links. A name whose
// file does not exist yet (an output not yet written, the input of a later
// case) compares by its canonical form.
inline std::vector<std::string> file_keys(const std::string& name) {
  namespace fs = std::filesystem;
  std::vector<std::string> keys;
  if (name.empty()) return keys;
  // Absolute first: a relative name of which no part exists would stay
  // relative, and "x" and "./x" would differ.
  std::error_code ec;
  const fs::path absolute = fs::absolute(name, ec).lexically_normal();
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  keys.push_back(ec ? absolute.string() : canonical.string());
  struct stat st {};
  if (::stat(name.c_str(), &st) == 0) {
    keys.push_back("inode " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino));
  }
  return keys;
}

}  // namespace mortavel
