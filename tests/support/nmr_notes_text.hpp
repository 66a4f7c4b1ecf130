// The notes of the search for NMR dipoles written into captured streams, as
// the program writes them:
//   bond_vectors(in, "t.pdb", 2, NmrNotesInto{cap});
// writes them into `cap` at the end of the statement; the bond file and the
// T1/T2 table go to strings in `files`.
#pragma once

#include <sstream>

#include "nmr/nmr_notes.hpp"
#include "report/nmr_report.hpp"
#include "support/captured_outputs.hpp"

namespace mortavel::testing {

class MemoryNmrFiles final : public NmrFiles {
 public:
  explicit MemoryNmrFiles(bool keeps_bond_file = true) : keeps_bond_file_(keeps_bond_file) {}
  std::ostream* open_bond_file() override { return keeps_bond_file_ ? &bond_file : nullptr; }
  std::ostream& open_relaxation_table() override {
    ++tables_opened;
    return relaxation_table;
  }

  std::ostringstream bond_file;
  std::ostringstream relaxation_table;
  int tables_opened = 0;

 private:
  bool keeps_bond_file_;
};

struct NmrNotesInto {
  Captured& cap;
  MemoryNmrFiles* files = nullptr;  // a scratch one when null
  nmr::NmrNotes notes{};
  operator nmr::NmrNotes&() { return notes; }
  ~NmrNotesInto() {
    MemoryNmrFiles scratch;
    write_dipole_notes(notes, files ? *files : scratch, cap.out);
  }
};

}  // namespace mortavel::testing
