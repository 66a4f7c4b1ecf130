// The NMR step of a case and the files it writes.
#include "run/nmr_step.hpp"

#include <fstream>
#include <string>

#include "records/run_stop.hpp"
#include "report/nmr_report.hpp"

namespace mortavel {

namespace {

using records::Console;
using records::Log;

// A file of the NMR step that cannot be created stops the run.
void open_case_file(std::ofstream& file, const std::string& name) {
  file.open(name, std::ios::trunc);
  if (!file) throw RunStop::with_text(Console | Log, " *** ERROR: cannot create the file " + name + "\n");
}

class CaseNmrFiles final : public NmrFiles {
 public:
  CaseNmrFiles(bool internal, const CaseNames& names) : internal_(internal), names_(names) {}

  // The bond file is kept in internal working mode only; a public run would
  // delete it at once, so it is not written there.
  std::ostream* open_bond_file() override {
    if (!internal_) return nullptr;
    open_case_file(bon_, names_.file(".bon"));
    return &bon_;
  }
  std::ostream& open_relaxation_table() override {
    open_case_file(t12_, names_.file(".t12"));
    return t12_;
  }

 private:
  bool internal_;
  const CaseNames& names_;
  std::ofstream bon_;
  std::ofstream t12_;
};

}  // namespace

nmr::NmrResults relax_case_bonds(const Settings& settings, const CaseInput& input,
                                 const CaseNames& names, const AtomicStructure& structure,
                                 const Mat3& drr, records::Outputs& out) {
  const nmr::RotationalAnalysis analysis = nmr::analyse_rotational_diffusion(drr);
  write_rotational_analysis(settings, drr, analysis, out);

  CaseNmrFiles files(settings.internal, names);
  nmr::NmrNotes notes;
  std::vector<nmr::Dipole> real;
  try {
    real = nmr::case_dipoles(input, structure, notes);
  } catch (...) {
    write_dipole_notes(notes, files, out);
    throw;
  }
  write_dipole_notes(notes, files, out);

  nmr::NmrResults results = nmr::relax_dipoles(analysis, *input.nmr, std::move(real));
  write_relaxation(settings, input, results, files, out);
  return results;
}

}  // namespace mortavel
