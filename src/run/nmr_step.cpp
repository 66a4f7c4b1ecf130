// The NMR step of a case and the files it writes.
#include "run/nmr_step.hpp"

#include <string>

#include "report/nmr_report.hpp"

namespace mortavel {

namespace {

class CaseNmrFiles final : public NmrFiles {
 public:
  CaseNmrFiles(bool internal, const CaseNames& names, records::FileOpener& files)
      : internal_(internal), names_(names), files_(files) {}

  // The bond file is kept in internal working mode only; a public run would
  // delete it at once, so it is not written there.
  std::ostream* open_bond_file() override {
    return internal_ ? &files_.open(names_.file(".bon")) : nullptr;
  }
  std::ostream& open_relaxation_table() override { return files_.open(names_.file(".t12")); }

 private:
  bool internal_;
  const CaseNames& names_;
  records::FileOpener& files_;
};

}  // namespace

nmr::NmrResults relax_case_bonds(const Settings& settings, const CaseInput& input,
                                 const CaseNames& names, const AtomicStructure& structure,
                                 const Mat3& drr, records::FileOpener& opener,
                                 records::Outputs& out) {
  const nmr::RotationalAnalysis analysis = nmr::analyse_rotational_diffusion(drr);
  write_rotational_analysis(settings, drr, analysis, out);

  CaseNmrFiles files(settings.internal, names, opener);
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
