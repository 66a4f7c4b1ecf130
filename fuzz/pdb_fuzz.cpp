// PDB text: the atom lines to the primary model, and the SEQRES records to
// the sequence.
#include <sstream>

#include "fuzz/fuzz_support.hpp"
#include "structure/sequence_mass.hpp"
#include "structure/pdb_reader.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome<StructureNotes>(sink, [&](StructureNotes& notes) {
    std::istringstream in(text);
    read_pdb_spheres(in, "model.pdb", 1.8f, notes);
  });
  fuzz::expect_clean_outcome(sink.out, [&] {
    std::istringstream in(text);
    const SequenceReading reading = read_seqres(in);
    sequence_sums(reading.residues);
  });
  return 0;
}
