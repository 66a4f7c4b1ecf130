// The structure steps of a case and the work files they write.
#include "run/structure_steps.hpp"

#include <stdexcept>
#include <string>

#include "report/structure_report.hpp"
#include "structure/atomic_model.hpp"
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

// The models of a structure handed over in memory: a bead model is solved as
// given; atoms go through the case's selection and the rules of the readers.
CaseModels given_models(const Settings& settings, const CaseInput& input, const InputKindRow& kind,
                        const GivenStructure& given, StructureNotes& notes) {
  CaseModels m;
  if (given.beads && !kind.uses_shells && !kind.reads_atom_radius) {
    const BeadModel& b = *given.beads;
    if (b.size() > 0) {
      const int n = b.size() - 1;
      notes.push_back(BeadsRead{b.size(), b.unit_cm, {b.x[0], b.y[0], b.z[0], b.r[0]},
                                {b.x[n], b.y[n], b.z[n], b.r[n]}});
    }
    m.beads = b;
    return m;
  }
  if (given.atoms && kind.reads_atom_radius) {
    m.atoms = select_case_structure(input, *given.atoms, settings.all_models, notes);
    m.primary = atomic_primary_model(*m.atoms, input.aer.value_or(0.0f), notes, settings.all_models);
    return m;
  }
  throw std::logic_error("the structure handed over is not of the case's kind");
}

}  // namespace

CaseModels build_case_models(const Settings& settings, const CaseInput& input,
                             const InputKindRow& kind, RunState& run, records::FileOpener& opener,
                             records::Outputs& out, const GivenStructure* given) {
  run.pdblog.end_case();
  StructureNotes notes;
  CaseStructureFiles files(settings.internal, run.pdblog, opener);
  CaseModels models;
  try {
    models = given ? given_models(settings, input, kind, *given, notes)
                   : kind.build_models(settings, input, notes);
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
