// The value a reader of the results document gets for a number: the module
// computes it without printing the text, so it is checked against the text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>

#include "report/json_document.hpp"

namespace mortavel {
namespace {

// What a reader does: the document's own text, read back as a double.
double read_from_text(float v) {
  const JsonDocument j(v);
  return std::strtod(j.dump().c_str(), nullptr);
}

void expect_as_read(float v) {
  const double got = printed_value(v);
  const double want = read_from_text(v);
  EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want))
      << "float bits " << std::bit_cast<std::uint32_t>(v) << ": " << got << " against " << want;
}

TEST(PrintedValue, EqualsTheDocumentsTextReadBack) {
  const float cases[] = {
      0.0f, -0.0f, 1.0f, -1.0f, 0.1f, 0.73f, 293.15f, 1.0016e-2f, 4.89e-7f,  // settings, Dt
      3.3e-20f, 1.2e-27f, 7.5e6f, 2.9e-9f, 1.0e22f, 9.9e22f, 1.0e23f,      // past 10^22 either way
      std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
      std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
      -std::numeric_limits<float>::denorm_min(), 16777216.0f, 16777217.0f, 1e-45f};
  for (float v : cases) expect_as_read(v);
}

TEST(PrintedValue, EqualsTheTextOverEveryExponent) {
  // Random bit patterns cover every exponent, and so both ways of reading
  // the digits: a power of ten held exactly, and one that is not.
  std::mt19937 random(20261214u);
  int checked = 0;
  while (checked < 200000) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(v)) continue;
    expect_as_read(v);
    if (HasFailure()) return;
    ++checked;
  }
}

TEST(PrintedValue, LeavesWhatIsNotFiniteAsItIs) {
  // The document writes null for these; the value is never read from a text.
  EXPECT_TRUE(std::isnan(printed_value(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(printed_value(std::numeric_limits<float>::infinity()), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace mortavel
