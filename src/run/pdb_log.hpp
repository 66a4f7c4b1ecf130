// The PDB-reading logs of a run: one file per reading of PDB lines, numbered
// through the whole run (pdblog001.txt, pdblog002.txt, ...). Kept in internal
// working mode, a scratch file otherwise. Each stays open until the next
// reading replaces it, so that the mass from the sequence can add its lines.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "core/temp_file.hpp"

namespace mortavel {

class PdbLog {
 public:
  // Opens the next log; returns its stream. A log that cannot be created is
  // an InputError naming it.
  std::ostream& open_next(bool internal);
  // The log opened last, or null before the first reading.
  std::ostream* stream() { return stream_; }
  int sequence() const { return sequence_; }
  const std::string& name() const { return name_; }

 private:
  int sequence_ = 0;
  std::string name_;
  std::unique_ptr<std::ofstream> file_;
  std::unique_ptr<TempFile> temp_;
  std::ostream* stream_ = nullptr;
};

}  // namespace mortavel
