// Opening the PDB-reading logs.
#include "run/pdb_log.hpp"

#include "structure/pdb_reader.hpp"

namespace mortavel {

std::ostream& PdbLog::open_next(bool internal, records::FileOpener& files) {
  // The count rises before the name is made, so the first log of a run is number 1.
  ++sequence_;
  name_ = pdblog_name(sequence_);
  // Drops the scratch file of the case before, so at most one is held at a time.
  end_case();
  if (internal) {
    stream_ = &files.open(name_);
  } else {
    temp_ = std::make_unique<TempFile>();
    stream_ = &temp_->stream();
  }
  return *stream_;
}

void PdbLog::end_case() {
  temp_.reset();
  stream_ = nullptr;
}

}  // namespace mortavel
