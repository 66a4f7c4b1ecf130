// The structure steps of a case and the work files they write.
#include "run/structure_steps.hpp"

#include <string>

#include "report/structure_report.hpp"
#include "structure/sequence_mass.hpp"

namespace mortavel {

namespace {

// The PDB-reading log of the run and, in internal mode, the file that keeps
// the pseudo-PDB lines of the case: files of the case, from its owner, which
// checks their writes when the case ends.
class CaseStructureFiles final : public StructureFiles {
 public:
  CaseStructureFiles(bool internal, PdbLog& pdblog, records::FileOpener& files)
      : internal_(internal), pdblog_(pdblog), files_(files) {}

  std::ostream& open_reading_log() override { return pdblog_.open_next(internal_, files_); }
  std::string reading_log_name() const override { return pdblog_.name(); }
  std::ostream& open_pseudo_pdb(const std::string& name) override { return files_.open(name); }
  void close_pseudo_pdb() override {}

 private:
  bool internal_;
  PdbLog& pdblog_;
  records::FileOpener& files_;
};

}  // namespace

CaseModels build_case_models(const Settings& settings, const CaseInput& input,
                             const InputKindRow& kind, RunState& run, records::FileOpener& opener,
                             records::Outputs& out) {
  run.pdblog.end_case();
  StructureNotes notes;
  CaseStructureFiles files(settings.internal, run.pdblog, opener);
  CaseModels models;
  try {
    models = kind.build_models(settings, input, notes);
  } catch (...) {
    write_structure_notes(notes, settings.internal, files, out);
    throw;
  }
  write_structure_notes(notes, settings.internal, files, out);
  return models;
}

void estimate_mass_from_sequence(const CaseHeader& header, const AtomicStructure& structure,
                                 int atoms, SolutionConditions& conditions, RunState& run,
                                 records::Outputs& out) {
  const SequenceMass mass = sequence_mass(structure.sequence, model_residues(structure), atoms);
  use_sequence_mass(mass, conditions);
  write_sequence_mass(header.filestruct, mass, conditions, run.pdblog.stream(), out);
}

}  // namespace mortavel
