// Bead-model files.
#include <sstream>

#include "fuzz/fuzz_support.hpp"
#include "structure/bead_file.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every byte of the input is the bead file; unlike the other programs, no first byte picks a
  // variant.
  std::istringstream in{std::string(fuzz::as_text(data, size))};
  fuzz::DiscardedOutputs sink;
  // The notes are written even when reading throws; only InputError and RunStop end quietly.
  fuzz::expect_clean_outcome<StructureNotes>(
      sink, [&](StructureNotes& notes) { read_bead_file(in, "beads.txt", notes); });
  return 0;
}
