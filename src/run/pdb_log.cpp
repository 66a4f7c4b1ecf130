// Opening the PDB-reading logs.
#include "run/pdb_log.hpp"

#include <fstream>

#include "records/input_error.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

std::ostream& PdbLog::open_next(bool internal) {
  ++sequence_;
  name_ = pdblog_name(sequence_);
  file_.reset();
  temp_.reset();
  if (internal) {
    file_ = std::make_unique<std::ofstream>(name_);
    if (!*file_) throw records::InputError(name_, 0, "cannot create the PDB-reading log");
    stream_ = file_.get();
  } else {
    temp_ = std::make_unique<TempFile>();
    stream_ = &temp_->stream();
  }
  return *stream_;
}

}  // namespace mortavel
