// Structural files of atomic coordinates by their name: PDB or mmCIF text,
// plain or gzipped (the first byte picks the ending), read into the primary
// model and the sequence as an atomic case reads them.
#include <array>

#include "core/settings.hpp"
#include "fuzz/fuzz_support.hpp"
#include "structure/atomic_model.hpp"
#include "structure/sequence_mass.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choice choice;
  if (!fuzz::split_choice(data, size, choice)) return 0;
  constexpr std::array<const char*, 4> endings = {".pdb", ".pdb.gz", ".cif", ".cif.gz"};
  const fuzz::InputFile file(choice.rest, endings[choice.selector % endings.size()]);
  CaseHeader header;
  header.filestruct = file.path();
  const Settings settings;
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome(sink.out, [&] {
    PdbLog pdblog;
    atomic_primary_model(settings, header, 1.8f, pdblog, sink.out);
  });
  fuzz::expect_clean_outcome(sink.out, [&] {
    const SequenceReading reading = read_structure_sequence(file.path());
    sequence_sums(reading.residues);
  });
  return 0;
}
