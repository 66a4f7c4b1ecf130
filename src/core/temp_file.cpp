// Scratch files made with mkstemp, so the name cannot be predicted or raced,
// and unlinked as soon as they are open: the open stream keeps the file, and
// the system removes it when the stream closes, on every way out of the
// program, a fatal stop, an exception or a kill included.
#include "core/temp_file.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace mortavel {

TempFile::TempFile() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mortavel-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  // A fault of the system, not of the input: the case loop reports it with
  // the reason the system gives.
  if (fd < 0) {
    throw std::system_error(errno, std::generic_category(),
                            "cannot create a temporary file in " + pattern);
  }
  ::close(fd);
  stream_.open(name.data(), std::ios::in | std::ios::out | std::ios::trunc);
  ::unlink(name.data());
  if (!stream_) {
    throw std::system_error(std::make_error_code(std::errc::io_error),
                            "cannot open temporary file " + std::string(name.data()));
  }
}

void TempFile::rewind() {
  stream_.flush();
  stream_.clear();
  stream_.seekg(0);
  stream_.seekp(0);
}

}  // namespace mortavel
