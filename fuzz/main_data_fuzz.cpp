// The main data file: every case of a run, for the kind of input that the
// first byte picks, read as the case loop reads them.
#include <array>
#include <sstream>

#include "fuzz/fuzz_support.hpp"
#include "records/line_source.hpp"
#include "run/read_case.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Choice choice;
  if (!fuzz::split_choice(data, size, choice)) return 0;
  constexpr std::array kinds = {InputKind::Beads, InputKind::Atoms,  InputKind::Nmr,
                                InputKind::Map,   InputKind::Voxels, InputKind::Subunits};
  const InputKind kind = kinds[choice.selector % kinds.size()];
  std::istringstream in{std::string(choice.rest)};
  records::LineSource lines(in, "mortavel.dat");
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome(sink.out, [&] {
    while (const std::optional<CaseInput> c = read_case(kind, lines)) {
      // The loop ends the run at these values; the lines after them are not read.
      if (c->ends_at_shell_sizes) break;
      if (c->map && !c->map->has_known_type()) break;
    }
  });
  return 0;
}
