// The structure steps of a case and the work files they write.
#include "run/structure_steps.hpp"

#include <fstream>
#include <string>

#include "records/input_error.hpp"
#include "report/structure_report.hpp"
#include "structure/sequence_mass.hpp"

namespace mortavel {

namespace {

// The PDB-reading log of the run and, in internal mode, the file that keeps
// the pseudo-PDB lines of the case.
class CaseStructureFiles final : public StructureFiles {
 public:
  CaseStructureFiles(bool internal, PdbLog& pdblog) : internal_(internal), pdblog_(pdblog) {}

  std::ostream& open_reading_log() override { return pdblog_.open_next(internal_); }
  std::string reading_log_name() const override { return pdblog_.name(); }

  std::ostream& open_pseudo_pdb(const std::string& name) override {
    pseudo_pdb_name_ = name;
    pseudo_pdb_.open(name, std::ios::trunc);
    if (!pseudo_pdb_) throw records::InputError(name, 0, "cannot create the pseudo-PDB file");
    return pseudo_pdb_;
  }
  void close_pseudo_pdb() override {
    pseudo_pdb_.close();
    if (!pseudo_pdb_) {
      throw records::InputError(pseudo_pdb_name_, 0, "cannot write the pseudo-PDB file");
    }
  }

 private:
  bool internal_;
  PdbLog& pdblog_;
  std::string pseudo_pdb_name_;
  std::ofstream pseudo_pdb_;
};

}  // namespace

CaseModels build_case_models(const Settings& settings, const CaseInput& input,
                             const InputKindRow& kind, RunState& run, records::Outputs& out) {
  StructureNotes notes;
  CaseStructureFiles files(settings.internal, run.pdblog);
  CaseModels models;
  try {
    models = kind.build_models(input, notes);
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
  const SequenceMass mass = sequence_mass(structure.sequence, atoms);
  use_sequence_mass(mass, conditions);
  write_sequence_mass(header.filestruct, mass, conditions, run.pdblog.stream(), out);
}

}  // namespace mortavel
