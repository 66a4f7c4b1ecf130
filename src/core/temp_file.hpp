// A scratch file that nothing outside the run can see or keep: the log of a
// public-mode case and the PDB-reading log go to such files.
#pragma once

#include <fstream>

namespace mortavel {

class TempFile {
 public:
  TempFile();  // an empty file, open for reading and writing
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  std::fstream& stream() { return stream_; }
  // Flush and go back to the start, for reading what was written.
  void rewind();

 private:
  std::fstream stream_;
};

}  // namespace mortavel
