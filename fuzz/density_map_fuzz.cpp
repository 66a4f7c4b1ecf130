// Density maps: SPIDER in either byte order, MRC, and text grids. The first
// byte picks the reader and the spacing; a text grid takes its three sizes
// from the next three bytes, as small as the main data file allows.
#include <array>
#include <sstream>

#include "fuzz/fuzz_support.hpp"
#include "structure/density_map.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choice choice;
  if (!fuzz::split_choice(data, size, choice)) return 0;
  // A spacing large enough to put grid points beyond the pseudo-PDB fields,
  // and one far below the fields' three decimals.
  constexpr std::array<Real, 4> spacings = {1.5f, 3.0f, 2500.0f, 0.0004f};
  const Real spacing = spacings[(choice.selector / 4) % spacings.size()];
  constexpr Real thresold = 0.1f;
  std::string_view file = choice.rest;
  MapInput::GridSize grid;
  const int reader = choice.selector % 4;
  if (reader == 3) {
    if (file.size() < 3) return 0;
    grid.nrows = 1 + static_cast<unsigned char>(file[0]) % 64;
    grid.ncolumns = 1 + static_cast<unsigned char>(file[1]) % 64;
    grid.nslices = 1 + static_cast<unsigned char>(file[2]) % 64;
    file.remove_prefix(3);
  }
  std::istringstream in{std::string(file)};
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome<StructureNotes>(sink, [&](StructureNotes& notes) {
    switch (reader) {
      case 0:
        read_spider_map(in, "map.spi", ByteOrder::Big, thresold, spacing, notes);
        break;
      case 1:
        read_spider_map(in, "map.spi", ByteOrder::Little, thresold, spacing, notes);
        break;
      case 2:
        read_mrc_map(in, "map.mrc", thresold, spacing, notes);
        break;
      default:
        read_text_grid(in, "map.txt", grid, thresold, spacing, notes);
        break;
    }
  });
  return 0;
}
