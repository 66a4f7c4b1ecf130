// PIXBIT voxel files, through the whole voxel step: the framed records, the
// grid, and the voxel centres placed in the primary model.
#include "fuzz/fuzz_support.hpp"
#include "structure/pixbit.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(fuzz::as_text(data, size), ".pix");
  CaseHeader header;
  header.filestruct = file.path();
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome<StructureNotes>(
      sink, [&](StructureNotes& notes) { voxel_primary_model(header, notes); });
  return 0;
}
