// mmCIF text: the atom table to the primary model, and the entity sequences.
#include "fuzz/fuzz_support.hpp"
#include "structure/mmcif_reader.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome(sink.out, [&] {
    PrimaryModel model;
    PdbLog pdblog;
    read_mmcif_spheres(text, "model.cif", 1.8f, false, model, pdblog, sink.out);
  });
  fuzz::expect_clean_outcome(sink.out, [&] {
    const SequenceReading reading = read_mmcif_sequence(text, "model.cif");
    sequence_sums(reading.residues);
  });
  return 0;
}
