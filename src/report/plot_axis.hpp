// The axes of the figures: where the ticks go, what their labels say and
// what the axis title carries, so that a figure reads like one in a paper.
// Linear axes take ticks at 1-2-5 steps with 4 to 8 labels; a power of ten
// common to every label moves into the title ("Dt (10⁻⁷ cm²/s)"); no axis
// reaches past a bound the quantity cannot cross (a distance below 0, a
// normalised intensity above 1). Log axes take their labels at powers of ten.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mortavel::plot {

struct Tick {
  double value = 0.0;
  std::string label;  // UTF-8, with a true minus sign
};

// Where the quantity stops being physical; the axis is never padded past it.
struct Bounds {
  std::optional<double> lowest, highest;
};

struct Axis {
  double lo = 0.0, hi = 1.0;  // the drawn range, in the data's units (not logarithms)
  bool log = false;
  int power = 0;              // linear axes: the labels show value / 10^power
  std::vector<Tick> ticks;    // labelled ticks, increasing, all within [lo, hi]
  std::vector<double> minor;  // log axes: 2..9 times each power of ten, unlabelled

  // 0 at lo, 1 at hi.
  double fraction(double value) const;
  bool contains(double value) const;
  // "quantity (unit)", with the common power of ten before the unit:
  // "Dt (10⁻⁷ cm²/s)"; "quantity (10³)" for a unitless one with a power.
  std::string title(std::string_view quantity, std::string_view unit) const;
};

// An axis over the finite values (NaN and infinities are left out; none at
// all gives 0 to 1). One value gets a range about it. At most `max_labels`
// labels where a 1-2-5 step allows it (6 and more always do), never more than 8.
Axis linear_axis(std::span<const double> values, Bounds bounds = {}, int max_labels = 8);

// A log axis over the positive finite values, from the power of ten below
// the smallest to the one above the largest (clipped at bounds.highest).
Axis log_axis(std::span<const double> values, Bounds bounds = {});

// "10⁻⁷", "10³", "10⁰".
std::string power_of_ten(int exponent);

// A number with `decimals` decimals, locale-free, with a true minus sign
// and never "−0".
std::string number_label(double value, int decimals);

// The width of a label in a sans-serif font of `font_size`, generous
// enough that labels spaced by it never touch.
double label_width(std::string_view label, double font_size);

}  // namespace mortavel::plot
