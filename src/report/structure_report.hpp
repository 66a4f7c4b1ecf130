// The lines of the structure readers: what each reading found (its notes) on
// the case's streams, the PDB lines of the primary model on the run's
// PDB-reading log, the pseudo-PDB lines of voxels and grid points, and the
// mass and specific volume from the sequence.
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "core/numeric.hpp"
#include "model/case_input.hpp"
#include "records/outputs.hpp"
#include "structure/sequence_mass.hpp"
#include "structure/structure_notes.hpp"

namespace mortavel {

// The files the structure lines go to besides the case's streams. run/ opens
// them, when the notes reach the place where the reading opened them.
class StructureFiles {
 public:
  // Opens the run's next PDB-reading log (a scratch file in public mode).
  virtual std::ostream& open_reading_log() = 0;
  virtual std::string reading_log_name() const = 0;
  // Opens `name`, the file that keeps the pseudo-PDB lines (internal mode).
  virtual std::ostream& open_pseudo_pdb(const std::string& name) = 0;
  // Closes it once its lines are written.
  virtual void close_pseudo_pdb() = 0;

 protected:
  ~StructureFiles() = default;
};

// Each note as the program's lines, in order. In internal working mode the
// opening of the reading log is announced and the pseudo-PDB lines are kept.
void write_structure_notes(const StructureNotes& notes, bool is_internal, StructureFiles& files,
                           records::Outputs& out);

// The pseudo-PDB line of voxel or grid point number `serial` (from 1),
// without newline: cols 1-4 ATOM | 5-11 serial (I7) | 14 X | 31-54 x, y, z (3F8.3).
std::string pseudo_pdb_line(int serial, const std::array<Real, 3>& centre);

// MWVBAR's lines: the estimate on the console, the log stream and the results
// file, with the definitive solution conditions `c`; the residues and sums on
// the PDB-reading log when there is one.
void write_sequence_mass(const std::string& filestruct, const SequenceMass& mass,
                         const SolutionConditions& c, std::ostream* reading_log,
                         records::Outputs& out);

}  // namespace mortavel
