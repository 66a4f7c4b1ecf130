// Structural files of atomic coordinates by their name: PDB or mmCIF text,
// plain or gzipped (the first byte picks the ending), read into the primary
// model and the sequence as an atomic case reads them.
#include <array>

#include "fuzz/fuzz_support.hpp"
#include "structure/atomic_model.hpp"
#include "structure/sequence_mass.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choice choice;
  if (!fuzz::split_choice(data, size, choice)) return 0;
  constexpr std::array<const char*, 4> endings = {".pdb", ".pdb.gz", ".cif", ".cif.gz"};
  const fuzz::InputFile file(choice.rest, endings[choice.selector % endings.size()]);
  CaseInput input;
  CaseHeader& header = input.header;
  header.filestruct = file.path();
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome<StructureNotes>(sink, [&](StructureNotes& notes) {
    const AtomicStructure structure = read_case_structure(input, false, notes);
    const PrimaryModel model = atomic_primary_model(structure, 1.8f, notes);
    SolutionConditions c;
    c.mw = -1.0f;
    c.vbar = -1.0f;
    const SequenceMass mass = sequence_mass(structure.sequence, model_residues(structure), model.size());
    use_sequence_mass(mass, c);
    write_sequence_mass(header.filestruct, mass, c, &sink.stream, sink.out);
    pdb_columns_text(structure);
  });
  return 0;
}
