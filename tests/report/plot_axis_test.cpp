// The axis module against a table of ranges: every axis has 4 to 8 distinct
// labels at a 1-2-5 step, covers its data, stays inside its physical bounds
// and says nothing that is not a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "report/plot_axis.hpp"

namespace mortavel::plot {
namespace {

// These let the cases below mix NaN and both infinities into the data, which the axis must leave
// out of its range.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One row of the parameterized suite: the data, the optional physical limits, and the power of ten
// expected in the title.
struct LinearCase {
  const char* name;
  std::vector<double> values;
  // A limit that is left empty puts no bound on that side, as the checks at the end of the test
  // show.
  Bounds bounds;
  int power;  // the power of ten the title carries
};

// Gives gtest a readable form for the parameter: failure messages show the case name rather than
// the fields.
std::ostream& operator<<(std::ostream& os, const LinearCase& c) { return os << c.name; }

class LinearAxis : public ::testing::TestWithParam<LinearCase> {};

// The step between ticks, as a mantissa of 1, 2 or 5.
double mantissa(double step) {
  // The floor of log10 gives the step's decade, and dividing by that power of ten leaves the
  // leading factor. For example, 0.2 has log10 of -0.699, whose floor is -1, so 0.2 / 0.1 = 2. The
  // 1e-9 nudge keeps an exact power such as 0.001 in its own decade when log10 comes out a hair
  // below -3. Without it, 0.001 would be read as 10 in the decade below.
  return step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
}

TEST_P(LinearAxis, ReadableTicksOverTheData) {
  const LinearCase& c = GetParam();
  const Axis a = linear_axis(c.values, c.bounds);
  ASSERT_TRUE(std::isfinite(a.lo) && std::isfinite(a.hi));
  ASSERT_LT(a.lo, a.hi);
  EXPECT_GE(a.ticks.size(), 4u);
  EXPECT_LE(a.ticks.size(), 8u);
  // For example, "tiny" (1.1e-12 to 2.9e-12) expects -12, so its labels read as small plain
  // numbers and the 10^-12 goes into the title.
  EXPECT_EQ(a.power, c.power);

  std::set<std::string> labels;
  for (std::size_t k = 0; k < a.ticks.size(); ++k) {
    const Tick& t = a.ticks[k];
    SCOPED_TRACE(t.label);
    EXPECT_TRUE(std::isfinite(t.value));
    EXPECT_TRUE(a.contains(t.value));
    EXPECT_EQ(t.label.find("nan"), std::string::npos);
    EXPECT_EQ(t.label.find("inf"), std::string::npos);
    EXPECT_EQ(t.label.find('e'), std::string::npos);  // no exponent form
    // This is the true minus sign followed by a zero, which is what a negative zero would print
    // as.
    EXPECT_NE(t.label, "\u22120");
    // The true minus alone takes three of these bytes in UTF-8.
    EXPECT_LE(t.label.size(), 9u);
    // The label is the value over the title's power of ten.
    std::string ascii = t.label;
    // The label starts with the three-byte UTF-8 true minus, which std::stod cannot read. It is
    // swapped for an ASCII hyphen before parsing. The check rfind(…, 0) == 0 is a prefix test.
    if (ascii.rfind("\u2212", 0) == 0) ascii.replace(0, 3, "-");
    // The tolerance scales with the axis span, so the same check holds for ranges near 1e-12 and
    // near 1e20.
    EXPECT_NEAR(std::stod(ascii) * std::pow(10.0, a.power), t.value,
                1e-9 * (a.hi - a.lo));
    labels.insert(t.label);
    if (k > 0) {
      const double step = t.value - a.ticks[k - 1].value;
      EXPECT_GT(step, 0.0);
      const double m = mantissa(step);
      // A mantissa of 10 is also accepted, for when rounding in log10 puts the step one decade
      // low.
      EXPECT_TRUE(std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6 ||
                  std::fabs(m - 10) < 1e-6)
          << step;
    }
  }
  // A set keeps one entry per distinct string, so a short count means that rounding printed two
  // tick values alike.
  EXPECT_EQ(labels.size(), a.ticks.size()) << "two ticks with one label";

  for (double v : c.values) {
    if (!std::isfinite(v)) continue;
    // Data outside the physical bounds is exempt, because the axis may not reach past those bounds
    // to cover it.
    const bool inside_bounds = (!c.bounds.lowest || v >= *c.bounds.lowest) &&
                               (!c.bounds.highest || v <= *c.bounds.highest);
    if (inside_bounds) {
      EXPECT_TRUE(a.contains(v)) << v;
    }
  }
  // For example, in "zero_with_a_floor" the only value sits on the floor of 0, so the axis may not
  // pad below zero as it would with no bounds.
  if (c.bounds.lowest) {
    EXPECT_GE(a.lo, *c.bounds.lowest);
  }
  if (c.bounds.highest) {
    EXPECT_LE(a.hi, *c.bounds.highest);
  }
}

// The lambda makes each case's name the test-name suffix, so the names must stay valid
// identifiers, with underscores and no spaces. "nothing_finite" and "no_values" still require a
// finite axis with 4 to 8 ticks.
INSTANTIATE_TEST_SUITE_P(
    Ranges, LinearAxis,
    ::testing::Values(
        LinearCase{"tiny", {1.1e-12, 2.9e-12}, {}, -12},
        LinearCase{"huge", {1.2e20, 4.7e20}, {}, 20},
        LinearCase{"negative_to_positive", {-3.7, 0.2, 12.1}, {}, 0},
        LinearCase{"all_negative", {-0.041, -0.013}, {}, 0},
        LinearCase{"one_value", {5.0, 5.0, 5.0}, {}, 0},
        LinearCase{"one_value_zero", {0.0}, {}, 0},
        LinearCase{"zero_with_a_floor", {0.0}, {0.0, std::nullopt}, 0},
        LinearCase{"narrow_about_a_large_value", {12.341, 12.362}, {}, 0},
        LinearCase{"diffusion_in_cgs", {1.2734e-6, 1.2801e-6}, {}, -6},
        LinearCase{"distance_from_zero", {0.0, 23.7}, {0.0, std::nullopt}, 0},
        LinearCase{"near_zero_floored", {0.3, 9.6}, {0.0, std::nullopt}, 0},
        LinearCase{"below_a_ceiling", {0.02, 0.97}, {0.0, 1.0}, 0},
        LinearCase{"nan_and_infinity_left_out", {nan, 2.0, inf, 7.5, -inf}, {}, 0},
        LinearCase{"nothing_finite", {nan, inf}, {}, 0},
        LinearCase{"no_values", {}, {}, 0},
        LinearCase{"thousands", {1500.0, 8700.0}, {}, 0},
        LinearCase{"residues", {1.0, 76.0}, {0.0, std::nullopt}, 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Fewer labels when the room is short, still at least four; a limit no
// 1-2-5 step meets gives the fewest above it.
TEST(LinearAxisRoom, LabelsStayWithinTheLimitGiven) {
  // The third argument is the label limit. The check allows max(limit, 6), so limits 4 and 5 may
  // come out with up to six labels.
  for (int limit : {4, 5, 6, 7}) {
    for (double hi : {0.7, 3.3, 17.0, 990.0, 12345.0}) {
      const double v[] = {0.0, hi};
      const Axis a = linear_axis(v, {}, limit);
      EXPECT_GE(a.ticks.size(), 4u) << hi;
      EXPECT_LE(a.ticks.size(), static_cast<std::size_t>(std::max(limit, 6))) << hi;
    }
  }
  const double v[] = {0.0, 0.4};
  // A step of 0.1 over 0 to 0.4 gives exactly five labels. A coarser step of 0.2 would give only
  // three, fewer than the minimum of four.
  EXPECT_EQ(linear_axis(v, {}, 5).ticks.size(), 5u);  // 0, 0.1, ..., 0.4
}

// A sweep of spans and offsets: no range gives fewer than 4 or more than 8 labels.
TEST(LinearAxisRoom, EverySpanGivesFourToEightLabels) {
  // Multiplying by 1.37 gives 44 spans from 1e-3 up to just under 1e3, each tried at four offsets.
  // The ratio is not a round number, so the spans land at many positions between 1-2-5 steps.
  for (double span = 1e-3; span < 1e3; span *= 1.37) {
    for (double offset : {-7.3, 0.0, 0.11, 41.0}) {
      const double v[] = {offset, offset + span};
      const Axis a = linear_axis(v);
      EXPECT_GE(a.ticks.size(), 4u) << offset << " + " << span;
      EXPECT_LE(a.ticks.size(), 8u) << offset << " + " << span;
    }
  }
}

struct LogCase {
  const char* name;
  std::vector<double> values;
  Bounds bounds;
  // The exact ends the log axis must reach, each a whole power of ten.
  double lo, hi;
};

std::ostream& operator<<(std::ostream& os, const LogCase& c) { return os << c.name; }

class LogAxis : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogAxis, DecadesOverThePositiveValues) {
  const LogCase& c = GetParam();
  const Axis a = log_axis(c.values, c.bounds);
  EXPECT_TRUE(a.log);
  // The ends are the decades that enclose the positive values. For example, 0.2 to 0.9 gives 0.1
  // to 1. The single value 1.0 under a ceiling of 1.0 gives 0.1 to 1, because the axis cannot grow
  // upward and so extends a decade down.
  EXPECT_DOUBLE_EQ(a.lo, c.lo);
  EXPECT_DOUBLE_EQ(a.hi, c.hi);
  EXPECT_GE(a.ticks.size(), 4u);
  EXPECT_LE(a.ticks.size(), 8u);
  std::set<std::string> labels;
  for (const Tick& t : a.ticks) {
    EXPECT_TRUE(a.contains(t.value)) << t.label;
    EXPECT_EQ(t.label.find("nan"), std::string::npos);
    labels.insert(t.label);
  }
  EXPECT_EQ(labels.size(), a.ticks.size());
  // Minor ticks must lie inside the range as well as the labelled ones.
  for (double m : a.minor) EXPECT_TRUE(a.contains(m)) << m;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, LogAxis,
    ::testing::Values(
        LogCase{"form_factor", {1.0, 0.3, 2e-4, 5e-5}, {std::nullopt, 1.0}, 1e-5, 1.0},
        LogCase{"one_decade", {0.2, 0.9}, {}, 0.1, 1.0},
        LogCase{"two_decades", {0.02, 0.9}, {}, 0.01, 1.0},
        LogCase{"fifteen_decades", {1e-14, 1.0}, {}, 1e-14, 1.0},
        LogCase{"one_value", {1.0}, {std::nullopt, 1.0}, 0.1, 1.0},
        LogCase{"non_positive_and_nan_left_out", {-1.0, 0.0, nan, 3e-3, 0.5}, {}, 1e-3, 1.0},
        LogCase{"tiny", {3e-30, 7e-28}, {}, 1e-30, 1e-27}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct TitleCase {
  double lo, hi;
  const char* unit;
  const char* title;
};

class AxisTitle : public ::testing::TestWithParam<TitleCase> {};

TEST_P(AxisTitle, CarriesThePowerOfTenBeforeTheUnit) {
  const TitleCase& c = GetParam();
  const double v[] = {c.lo, c.hi};
  EXPECT_EQ(linear_axis(v).title("Dt", c.unit), c.title);
}

// The second row's unit already carries 10⁻⁷ and its data needs power 0, so its title matches the
// first row's. With no unit and power 0, as in the last row, no parentheses are written.
INSTANTIATE_TEST_SUITE_P(Titles, AxisTitle,
                         ::testing::Values(TitleCase{1.21e-7, 1.29e-7, "cm\u00b2/s", "Dt (10\u207b\u2077 cm\u00b2/s)"},
                                           TitleCase{12.1, 12.9, "10\u207b\u2077 cm\u00b2/s", "Dt (10\u207b\u2077 cm\u00b2/s)"},
                                           TitleCase{2.1e5, 7.7e5, "", "Dt (10\u2075)"},
                                           TitleCase{0.1, 0.9, "", "Dt"}));

// Each label here is written with the given number of decimals. -1e-17 at two decimals rounds to
// zero and so loses its sign. power_of_ten writes the exponent in superscript digits with a
// superscript minus.
TEST(NumberLabel, TrueMinusAndNoNegativeZero) {
  EXPECT_EQ(number_label(-2.5, 1), "\u22122.5");
  EXPECT_EQ(number_label(-1e-17, 2), "0.00");
  EXPECT_EQ(number_label(3.0, 0), "3");
  EXPECT_EQ(power_of_ten(-12), "10\u207b\u00b9\u00b2");
}

}  // namespace
}  // namespace mortavel::plot
