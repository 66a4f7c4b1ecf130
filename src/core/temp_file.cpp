// Scratch files made with mkstemp, so the name cannot be predicted or raced.
#include "core/temp_file.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace mortavel {

TempFile::TempFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mortavel-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("cannot create a temporary file in " + pattern);
  ::close(fd);
  path_ = name.data();
  stream_.open(path_, std::ios::in | std::ios::out | std::ios::trunc);
  if (!stream_) throw std::runtime_error("cannot open temporary file " + path_.string());
}

TempFile::~TempFile() {
  stream_.close();
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void TempFile::rewind() {
  stream_.flush();
  stream_.clear();
  stream_.seekg(0);
  stream_.seekp(0);
}

}  // namespace mortavel
