/*
 * Gives the viscosity and density of liquid water as functions of temperature in kelvin. Both
 * share one range test and give no value outside 0 to 100 C.
 */
#include "core/water.hpp"

#include <cmath>

namespace mortavel {

namespace {

// The test includes both ends, so exactly 273.15 K and 373.15 K are accepted, and a NaN fails both
// comparisons.
bool is_liquid(double t_k) { return t_k >= water_lowest_k && t_k <= water_highest_k; }

}  // namespace

std::optional<double> water_viscosity_poise(double t_k) {
  if (!is_liquid(t_k)) return std::nullopt;
  const double t = t_k - 273.15;
  const double d = t - 20.0;
  // The two fits meet at 20 C, where both 20 - t and d are zero, so either branch gives log_ratio
  // 0 and the result is exactly 1.0016e-2 poise.
  const double log_ratio =
      t <= 20.0 ? (1.2378 * (20.0 - t) - 1.303e-3 * d * d + 3.06e-6 * d * d * d +
                   2.55e-8 * d * d * d * d) /
                      (96.0 + t)
                : (1.3272 * (20.0 - t) - 1.053e-3 * d * d) / (t + 105.0);
  return 1.0016e-2 * std::pow(10.0, log_ratio);
}

std::optional<double> water_density_g_cm3(double t_k) {
  if (!is_liquid(t_k)) return std::nullopt;
  const double t = t_k - 273.15;
  const double kg_m3 = (999.83952 + 16.945176 * t - 7.9870401e-3 * t * t - 46.170461e-6 * t * t * t +
                        105.56302e-9 * t * t * t * t - 280.54253e-12 * t * t * t * t * t) /
                       (1.0 + 16.879850e-3 * t);
  // The polynomial gives kg/m3, and dividing by 1000 gives g/cm3: at 0 C it is 999.83952, so the
  // result is about 0.99984.
  return kg_m3 / 1000.0;
}

}  // namespace mortavel
