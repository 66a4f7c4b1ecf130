#include "report/plot_axis.hpp"

#include <algorithm>
#include <charconv>  // for to_chars
#include <cmath>
#include <cstdlib>
#include <limits>

namespace mortavel::plot {

namespace {

constexpr std::string_view minus_sign = "\u2212";

// The finite values, smallest and largest; none when there is none.
struct Extent {
  double lo = 0.0, hi = 0.0;
  bool any = false;
};

Extent extent_of(std::span<const double> values, bool positive_only) {
  Extent e;
  for (double v : values) {
    if (!std::isfinite(v) || (positive_only && !(v > 0.0))) continue;
    if (!e.any) {
      e.lo = e.hi = v;
      e.any = true;
    } else {
      e.lo = std::min(e.lo, v);
      e.hi = std::max(e.hi, v);
    }
  }
  return e;
}

// One candidate step of a linear axis: m x 10^k with m 1, 2 or 5.
struct Step {
  double size = 1.0;
  int exponent = 0;  // k
  double lo = 0.0, hi = 1.0;
  long first = 0, last = 0;  // the ticks are i * size for i in [first, last]
  int count() const { return static_cast<int>(last - first + 1); }
};

// The range [lo, hi] widened to multiples of `size`, then held inside the
// bounds; the ticks are the multiples within.
Step step_over(double lo, double hi, int m, int k, const Bounds& b) {
  Step s;
  s.size = m * std::pow(10.0, k);
  s.exponent = k;
  // A value a hair above a multiple (rounding of the data) stays on it.
  const double slack = 1e-9;
  s.lo = std::floor(lo / s.size + slack) * s.size;
  s.hi = std::ceil(hi / s.size - slack) * s.size;
  if (b.lowest && s.lo < *b.lowest) s.lo = *b.lowest;
  if (b.highest && s.hi > *b.highest) s.hi = *b.highest;
  s.first = static_cast<long>(std::ceil(s.lo / s.size - slack));
  s.last = static_cast<long>(std::floor(s.hi / s.size + slack));
  return s;
}

std::string superscript_digits(int n) {
  static constexpr std::string_view digits[] = {"\u2070", "\u00b9", "\u00b2", "\u00b3", "\u2074",
                                                "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
  std::string s = n < 0 ? std::string("\u207b") : std::string();
  const std::string plain = std::to_string(std::abs(n));
  for (char c : plain) s += digits[c - '0'];
  return s;
}

}  // namespace

double Axis::fraction(double value) const {
  if (log) return (std::log10(value) - std::log10(lo)) / (std::log10(hi) - std::log10(lo));
  return (value - lo) / (hi - lo);
}

bool Axis::contains(double value) const {
  if (!std::isfinite(value) || (log && !(value > 0.0))) return false;
  const double f = fraction(value);
  return f >= -1e-9 && f <= 1.0 + 1e-9;
}

std::string Axis::title(std::string_view quantity, std::string_view unit) const {
  std::string t(quantity);
  std::string inside;
  if (power != 0) inside = power_of_ten(power);
  if (!unit.empty()) {
    if (!inside.empty()) inside += ' ';
    inside += unit;
  }
  if (!inside.empty()) t += " (" + inside + ")";
  return t;
}

std::string power_of_ten(int exponent) { return "10" + superscript_digits(exponent); }

std::string number_label(double value, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  std::string s(buf, r.ptr);
  if (s.front() == '-') {
    // A value that rounds to zero is 0, not −0.
    if (s.find_first_not_of("-0.") == std::string::npos) return s.substr(1);
    return std::string(minus_sign) + s.substr(1);
  }
  return s;
}

double label_width(std::string_view label, double font_size) {
  std::size_t glyphs = 0;
  for (unsigned char c : label) glyphs += (c & 0xC0) != 0x80;  // UTF-8 lead bytes only
  return 0.62 * font_size * static_cast<double>(glyphs);
}

Axis linear_axis(std::span<const double> values, Bounds bounds, int max_labels) {
  max_labels = std::max(max_labels, 4);
  const Extent e = extent_of(values, false);
  double lo = e.any ? e.lo : 0.0, hi = e.any ? e.hi : 1.0;
  if (!(hi > lo)) {
    // One value: a range about it, a tenth of it each way (one unit about 0).
    const double pad = lo == 0.0 ? 1.0 : 0.1 * std::fabs(lo);
    lo -= pad;
    hi += pad;
  }
  if (bounds.lowest) lo = std::max(lo, *bounds.lowest);
  if (bounds.highest) hi = std::min(hi, *bounds.highest);
  if (!(hi > lo)) hi = lo + 1.0;  // data wholly outside its bounds: still an axis

  // Every 1-2-5 step from a twentieth of the span to the span: the one whose
  // tick count is nearest 6 (within 4..max_labels), the larger step on a tie.
  const int target = std::min(6, max_labels);
  const int top = static_cast<int>(std::ceil(std::log10(hi - lo)));
  std::optional<Step> best, fallback;
  for (int k = top - 3; k <= top; ++k) {
    for (int m : {1, 2, 5}) {
      const Step s = step_over(lo, hi, m, k, bounds);
      const int n = s.count();
      if (n >= 2 && (!fallback || std::abs(n - target) <= std::abs(fallback->count() - target)))
        fallback = s;
      if (n < 4 || n > max_labels) continue;
      if (!best || std::abs(n - target) <= std::abs(best->count() - target)) best = s;
    }
  }
  // A limit below what a 1-2-5 step can meet (four or five labels over
  // 0..0.7 is none of them) gives way: the fewest labels above it, up to 8.
  if (!best) {
    for (int k = top - 3; k <= top; ++k) {
      for (int m : {1, 2, 5}) {
        const Step s = step_over(lo, hi, m, k, bounds);
        if (s.count() >= 4 && s.count() <= 8 && (!best || s.count() < best->count())) best = s;
      }
    }
  }
  const Step s = best ? *best : *fallback;

  Axis a;
  a.lo = s.lo;
  a.hi = s.hi;
  // Labels from 100000 up, or below 0.01, carry a power of ten in the title.
  const double largest = std::max(std::fabs(s.lo), std::fabs(s.hi));
  const int magnitude = static_cast<int>(std::floor(std::log10(largest)));
  if (magnitude >= 5 || magnitude <= -3) a.power = magnitude;
  const int decimals = std::max(0, a.power - s.exponent);
  const double scale = std::pow(10.0, -a.power);
  for (long i = s.first; i <= s.last; ++i) {
    const double v = static_cast<double>(i) * s.size;
    a.ticks.push_back({v, number_label(v * scale, decimals)});
  }
  return a;
}

Axis log_axis(std::span<const double> values, Bounds bounds) {
  const Extent e = extent_of(values, true);
  int lo = e.any ? static_cast<int>(std::floor(std::log10(e.lo) + 1e-9)) : -3;
  int hi = e.any ? static_cast<int>(std::ceil(std::log10(e.hi) - 1e-9)) : 0;
  if (bounds.highest && *bounds.highest > 0.0) {
    hi = std::min(hi, static_cast<int>(std::floor(std::log10(*bounds.highest) + 1e-9)));
  }
  if (bounds.lowest && *bounds.lowest > 0.0) {
    lo = std::max(lo, static_cast<int>(std::ceil(std::log10(*bounds.lowest) - 1e-9)));
  }
  if (hi <= lo) lo = hi - 1;

  Axis a;
  a.log = true;
  a.lo = std::pow(10.0, lo);
  a.hi = std::pow(10.0, hi);
  const int decades = hi - lo;
  // At most 8 labels: every decade, every second, ... as the span asks.
  const int every = (decades + 7) / 7;
  for (int d = lo; d <= hi; ++d) {
    if ((d - lo) % every == 0) a.ticks.push_back({std::pow(10.0, d), power_of_ten(d)});
    if (d < hi) {
      for (int m = 2; m <= 9; ++m) a.minor.push_back(m * std::pow(10.0, d));
    }
  }
  // Fewer than four decades: the 2 and 5 of each are labelled too, as plain
  // numbers where they stay short.
  if (decades < 3) {
    std::vector<Tick> ticks;
    for (int d = lo; d <= hi; ++d) {
      for (int m : {1, 2, 5}) {
        if (d == hi && m > 1) break;
        const double v = m * std::pow(10.0, d);
        std::string label;
        if (d >= -3 && d <= 3) {
          label = number_label(v, std::max(0, -d));
        } else {
          label = (m == 1 ? std::string() : std::to_string(m) + "\u00d7") + power_of_ten(d);
        }
        ticks.push_back({v, label});
      }
    }
    a.ticks = std::move(ticks);
  }
  return a;
}

}  // namespace mortavel::plot
