// The results files that mortavel-gather reads: any bytes under a .json name.
#include <sstream>

#include "fuzz/fuzz_support.hpp"
#include "report/gather_csv.hpp"

using namespace mortavel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in{std::string(fuzz::as_text(data, size))};
  fuzz::DiscardedOutputs sink;
  fuzz::expect_clean_outcome(sink.out, [&] { gather_row(in, "results.json"); });
  return 0;
}
