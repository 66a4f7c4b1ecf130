// PIXBIT voxel files, through the whole voxel step: the framed records, the
// grid, and the voxel centres placed in the primary model.
#include "core/settings.hpp"
#include "fuzz/fuzz_support.hpp"
#include "structure/pixbit.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(fuzz::as_text(data, size), ".pix");
  CaseHeader header;
  header.filestruct = file.path();
  const Settings settings;
  PdbLog pdblog;
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome(sink.out, [&] {
    voxel_primary_model(settings, header, pdblog, sink.out);
  });
  return 0;
}
