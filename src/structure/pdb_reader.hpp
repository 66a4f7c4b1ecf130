// Atomic coordinates in PDB format (and the pseudo-PDB lines that the voxel
// and map converters write) become the primary model: one sphere of radius
// AER per accepted atom.
#pragma once

#include <array>
#include <istream>
#include <memory>
#include <optional>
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
void read_pdb_spheres(std::istream& pdb, const std::string& source, Real aer, bool internal,
             PrimaryModel& model, PdbLog& pdblog, records::Outputs& out);

// The x, y, z fields of an accepted line; a bad field is an InputError that
// names `source`, `line_no` and the columns.
std::array<Real, 3> pdb_coordinates(const std::string& line, const std::string& source,
                                    long line_no);

// The value the reader gets back from `v` written with F8.3 (three decimals,
// ties to even on the exact binary value, then read as the nearest float), or
// nothing when F8.3 cannot hold `v` (the field would be stars).
std::optional<Real> pdb_field_value(Real v);

// Builds the primary model sphere by sphere, as read_pdb_spheres does from text, for
// callers that hold the centres in memory: the same reading log, capacity
// stop, translation and log lines.
class PrimaryModelBuilder {
 public:
  // Opens the next reading log (announced in internal mode) and empties `model`.
  PrimaryModelBuilder(bool internal, PrimaryModel& model, PdbLog& pdblog, records::Outputs& out);
  // Stops the run when one more sphere would exceed the program's capacity.
  void check_room() const;
  // Adds the sphere centred at (x, y, z) that `line` describes, and logs the line.
  void add(const std::string& line, Real x, Real y, Real z);
  // Gives every sphere the radius `aer`, translates the model to start at 0
  // and reports the translation and the enclosing box.
  void finish(Real aer);

 private:
  PrimaryModel& model_;
  std::ostream& plog_;
  records::Outputs& out_;
};

}  // namespace mortavel
