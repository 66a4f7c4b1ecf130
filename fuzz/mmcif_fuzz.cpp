// mmCIF text: the atom table to the primary model, and the entity sequences.
#include "fuzz/fuzz_support.hpp"
#include "structure/mmcif_reader.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(fuzz::as_text(data, size));
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome<StructureNotes>(sink, [&](StructureNotes& notes) {
    const MmcifTables tables = read_mmcif_tables(text, "model.cif");
    read_mmcif_spheres(tables, 1.8f, notes);
    sequence_sums(read_mmcif_sequence(tables).residues);
    mmcif_as_pdb_atoms(tables);
  });
  return 0;
}
