// A scratch file that is deleted when closed: the log, the pseudo-PDB file and
// the extrapolation report go to such files in public working mode.
#pragma once

#include <filesystem>
#include <fstream>

namespace mortavel {

class TempFile {
 public:
  TempFile();  // creates an empty file, open for reading and writing
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  std::fstream& stream() { return stream_; }
  const std::filesystem::path& path() const { return path_; }
  // Flush and go back to the start, for reading what was written.
  void rewind();

 private:
  std::filesystem::path path_;
  std::fstream stream_;
};

}  // namespace mortavel
