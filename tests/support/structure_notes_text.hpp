// The notes of a structure reading written into captured streams, as the
// program writes them, for the tests that check the readers' lines:
//   read_pdb_spheres(in, "t.pdb", 1.5f, StructureNotesInto{cap});
// writes the reading's notes into `cap` at the end of the statement (also
// when the reading throws). The PDB-reading logs and the pseudo-PDB file go
// to strings in `files`.
#pragma once

#include <sstream>
#include <string>

#include "report/structure_report.hpp"
#include "structure/pdb_reader.hpp"
#include "structure/structure_notes.hpp"
#include "support/captured_outputs.hpp"

namespace mortavel::testing {

class MemoryStructureFiles final : public StructureFiles {
 public:
  std::ostream& open_reading_log() override {
    ++readings;
    reading_log.str("");
    return reading_log;
  }
  std::string reading_log_name() const override { return pdblog_name(readings); }
  std::ostream& open_pseudo_pdb(const std::string& name) override {
    pseudo_pdb_name = name;
    return pseudo_pdb;
  }
  void close_pseudo_pdb() override { ++pseudo_pdb_closed; }

  int readings = 0;
  std::ostringstream reading_log;  // the last reading's log
  std::string pseudo_pdb_name;
  std::ostringstream pseudo_pdb;
  int pseudo_pdb_closed = 0;
};

struct StructureNotesInto {
  Captured& cap;
  bool is_internal = false;
  MemoryStructureFiles* files = nullptr;  // where the logs go; a scratch one when null
  StructureNotes notes{};
  operator StructureNotes&() { return notes; }
  ~StructureNotesInto() {
    MemoryStructureFiles scratch;
    write_structure_notes(notes, is_internal, files ? *files : scratch, cap.out);
  }
};

}  // namespace mortavel::testing
