// Atomic coordinates in PDB format (and the pseudo-PDB lines that the voxel
// and map converters write) become the primary model: one sphere of radius
// AER per accepted atom.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "core/numeric.hpp"
#include "core/temp_file.hpp"
#include "records/outputs.hpp"
#include "model/primary_model.hpp"

namespace mortavel {

// The PDB-reading log: one file per reading, numbered through the whole run
// (pdblog001.txt, pdblog002.txt, ...). Kept in internal working mode, a scratch
// file otherwise. It stays open until the next reading replaces it.
class PdbLog {
 public:
  // Opens the next log; returns its stream.
  std::ostream& open_next(bool internal);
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

// The log name of reading number `sequence`: three digits with leading zeros,
// more digits after the 999th reading of a run.
std::string pdblog_name(int sequence);

// True for a line that becomes a sphere: ATOM, or HETATM other than water,
// whose atom name does not have H in column 14.
bool pdb_line_accepted(const std::string& line);

// Reads `pdb` from its current position to its end into `model`, every
// sphere of radius `aer`, then translates the model to start at 0.
void pdbread(std::istream& pdb, const std::string& source, Real aer, bool internal,
             PrimaryModel& model, PdbLog& pdblog, records::Outputs& out);

}  // namespace mortavel
