// The PDB-reading logs of a run: one per reading of PDB lines, numbered
// through the whole run (pdblog001.txt, pdblog002.txt, ...). In internal
// working mode each is a file of the case that reads, from its file owner;
// otherwise a scratch file. The mass from the sequence adds its lines to the
// case's log after the reading.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "core/temp_file.hpp"
#include "records/file_opener.hpp"

namespace mortavel {

class PdbLog {
 public:
  // Opens the next log, in internal mode through `files`; returns its stream.
  std::ostream& open_next(bool internal, records::FileOpener& files);
  // The log of the current case's reading, or null when it has read none.
  std::ostream* stream() { return stream_; }
  // Forgets the log of the case before: its file closed with that case.
  void end_case();
  int sequence() const { return sequence_; }
  const std::string& name() const { return name_; }

 private:
  int sequence_ = 0;
  std::string name_;
  std::unique_ptr<TempFile> temp_;
  std::ostream* stream_ = nullptr;
};

}  // namespace mortavel
