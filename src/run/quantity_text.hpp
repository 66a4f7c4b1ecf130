// Values of the command line written with their units ("20C", "1.002cP"),
// turned into the units the engine works in. A missing or unknown unit, a
// value that is not a finite number, and a value outside the range where the
// program's results can be trusted are usage errors that name the option.
#pragma once

#include <stdexcept>
#include <string>

namespace mortavel {

// A command line that cannot be run: the message names the option or file.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "20C", "20 C", "293.15K": kelvin, 250 to 400 K. A bare number is refused,
// since 20 and 293 are both plausible and mean different things.
double temperature_k(const std::string& option, const std::string& text);

// "1.002cP", "1.002mPa.s", "1.002mPas", "0.01002P", "0.001002Pa.s": poise,
// 0.002 to 0.2 P (0.2 to 20 cP).
double viscosity_poise(const std::string& option, const std::string& text);

// "0.9982g/cm3", "0.9982g/mL", "998.2kg/m3": g/cm3, 0.5 to 2.5.
double density_g_cm3(const std::string& option, const std::string& text);

// "8565Da", "8.565kDa", "2.3MDa", "8565g/mol": daltons, positive.
double mass_da(const std::string& option, const std::string& text);

// "0.73", "0.73cm3/g", "0.73mL/g": cm3/g, 0.1 to 2.0.
double specific_volume_cm3_g(const std::string& option, const std::string& text);

// "2.9", "2.9A": angstrom, positive and at most `largest`.
double length_angstrom(const std::string& option, const std::string& text, double largest);

}  // namespace mortavel
