// Free-format lines and the helpers that send lines to several streams.
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "records/free_output.hpp"
#include "records/outputs.hpp"

namespace mortavel::records {
namespace {

// values can mix text, integers and reals, and each kind is placed in its own default field.
struct FreeCase {
  const char* name;
  std::vector<Value> values;
  const char* want;
};

// A real within the fixed range is printed with a point and blanks after it. Smaller or larger
// ones switch to exponent form, and a three-digit exponent gives up its E. An empty list still
// gives one blank and a newline.
const std::vector<FreeCase> free_cases = {
    {"text and integer and real",
     {"Shell with N=", 12, "   sigma=", 2.5},
     " Shell with N=          12   sigma=   2.500000    \n"},
    {"negative integer", {-7}, "           -7\n"},
    {"wide integer takes the columns it needs", {-12345678901234LL}, " -12345678901234\n"},
    {"real in fixed range", {293.0}, "    293.0000    \n"},
    {"real rounding up to 0.1", {0.099999996}, "   0.1000000    \n"},
    {"zero", {0.0}, "    0.000000    \n"},
    {"small real in exponent form", {1.0e-3}, "   1.0000000E-03\n"},
    {"large negative real", {-2.5e7}, "  -2.5000000E+07\n"},
    {"three-digit exponent", {1.0e100}, "   1.0000000+100\n"},
    {"infinity is named, not starred",
     {std::numeric_limits<double>::infinity()},
     "        Infinity\n"},
    {"nothing", {}, " \n"},
};

TEST(FreeLine, DefaultWidths) {
  for (const auto& c : free_cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(free_line(c.values), c.want);
  }
}

// Outputs holds one stream pointer per destination, and the flags combine with |. A null stream is
// skipped even when its flag is chosen, as Res is at first. "(/)" gives two newlines: one from the
// slash and one from the end of the record.
TEST(Outputs, WriteToEachChosenOpenStream) {
  std::ostringstream console, log, res;
  Outputs out{&console, &log, nullptr};
  emit(out, Console | Res, "(' N=',I3)", {5});
  emit_free(out, Log, {"x", 1});
  emit_text(out, Console | Log | Res, "end\n");
  EXPECT_EQ(console.str(), " N=  5\nend\n");
  EXPECT_EQ(log.str(), " x           1\nend\n");
  out.res = &res;
  emit(out, Res, "(/)");
  EXPECT_EQ(res.str(), "\n\n");
}

}  // namespace
}  // namespace mortavel::records
