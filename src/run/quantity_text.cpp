/*
 * Reads command-line values written with a unit, converts them to the engine's units and refuses
 * bad ones with a UsageError that names the option and repeats its text. Each public function
 * gives `with_unit` its table of accepted unit spellings, whether a bare number is allowed, and an
 * example for the message. It then checks the converted value against that quantity's range. The
 * helpers share no state.
 */
#include "run/quantity_text.hpp"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace mortavel {

namespace {

// One accepted spelling of a unit; "20C" uses {"C", 1.0, 273.15} and gives (20 + 273.15) * 1.0 =
// 293.15.
struct Unit {
  std::string_view name;
  double scale;   // value in the engine's unit = (number + offset) * scale
  double offset;
};

// `text` as a number followed by one of `units` (blanks between them
// allowed), in the engine's unit. `needs_unit` refuses a bare number;
// otherwise a bare number is taken in the first unit.
double with_unit(const std::string& option, const std::string& text, const std::vector<Unit>& units,
                 bool needs_unit, const std::string& example) {
  const char* begin = text.c_str();
  char* end = nullptr;
  // Cleared first so that an ERANGE seen afterwards can only come from this strtod call.
  errno = 0;
  const double number = std::strtod(begin, &end);
  // No digits leaves `end` at `begin`; strtod also accepts "inf" and "nan", which the finiteness
  // test refuses.
  if (end == begin || errno == ERANGE || !std::isfinite(number)) {
    throw UsageError(option + " " + text + ": expected a number with its unit, as in " + example);
  }
  // Only blanks are skipped, and only before the unit: "20C " leaves "C ", which matches no name
  // and is reported as an unknown unit.
  std::string_view rest(end);
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  if (rest.empty()) {
    if (needs_unit) {
      throw UsageError(option + " " + text + ": give the unit, as in " + example);
    }
    // A bare "0.73" for specific volume is taken as 0.73 cm3/g, the first entry of its table.
    return (number + units.front().offset) * units.front().scale;
  }
  for (const Unit& u : units) {
    if (rest == u.name) return (number + u.offset) * u.scale;
  }
  // The accepted spellings are joined with commas only to build this error message.
  std::string names;
  for (const Unit& u : units) names += (names.empty() ? "" : ", ") + std::string(u.name);
  throw UsageError(option + " " + text + ": unknown unit '" + std::string(rest) + "'; expected " + names);
}

void check_range(const std::string& option, const std::string& text, double value, double low,
                 double high, const std::string& range) {
  // The negated test also refuses any value that does not compare true against the bounds, NaN
  // included.
  if (!(value >= low && value <= high)) {
    throw UsageError(option + " " + text + ": outside " + range);
  }
}

// Uses the stream's default of six significant digits, so 293.15 prints as "293.15".
std::string shortest(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

double temperature_k(const std::string& option, const std::string& text) {
  const double t = with_unit(option, text,
                             {{"K", 1.0, 0.0}, {"C", 1.0, 273.15}, {"\u00b0C", 1.0, 273.15}, {"degC", 1.0, 273.15}},
                             true, "20C or 293.15K");
  // The check runs after conversion, so "-30C" becomes 243.15 K and is refused.
  check_range(option, text, t, 250.0, 400.0,
              "250 to 400 K (" + shortest(t) + " K read): water and proteins are not liquid or folded there");
  return t;
}

double viscosity_poise(const std::string& option, const std::string& text) {
  const double eta = with_unit(option, text,
                               {{"P", 1.0, 0.0},
                                {"cP", 0.01, 0.0},
                                {"mPa.s", 0.01, 0.0},
                                {"mPas", 0.01, 0.0},
                                {"mPa s", 0.01, 0.0},
                                {"Pa.s", 10.0, 0.0},
                                {"Pas", 10.0, 0.0},
                                {"Pa s", 10.0, 0.0}},
                               true, "1.002cP, 1.002mPa.s or 0.01002P");
  // "1.002cP" becomes 1.002 * 0.01 = 0.01002 P, which lies inside the range.
  check_range(option, text, eta, 0.002, 0.2,
              "0.002 to 0.2 P, that is 0.2 to 20 cP (" + shortest(eta) + " P read)");
  return eta;
}

double density_g_cm3(const std::string& option, const std::string& text) {
  const double rho = with_unit(option, text,
                               {{"g/cm3", 1.0, 0.0}, {"g/mL", 1.0, 0.0}, {"g/ml", 1.0, 0.0},
                                {"kg/m3", 0.001, 0.0}, {"kg/L", 1.0, 0.0}},
                               true, "0.9982g/cm3 or 998.2kg/m3");
  check_range(option, text, rho, 0.5, 2.5, "0.5 to 2.5 g/cm3 (" + shortest(rho) + " g/cm3 read)");
  return rho;
}

double mass_da(const std::string& option, const std::string& text) {
  const double m = with_unit(option, text,
                             {{"Da", 1.0, 0.0}, {"kDa", 1e3, 0.0}, {"MDa", 1e6, 0.0}, {"g/mol", 1.0, 0.0}},
                             true, "8565Da or 8.565kDa");
  // The negated test refuses zero, negative values and NaN; masses above 1e12 Da are refused as
  // well.
  if (!(m > 0.0) || m > 1e12) throw UsageError(option + " " + text + ": expected a positive mass");
  return m;
}

double specific_volume_cm3_g(const std::string& option, const std::string& text) {
  const double v = with_unit(option, text, {{"cm3/g", 1.0, 0.0}, {"mL/g", 1.0, 0.0}, {"ml/g", 1.0, 0.0}},
                             false, "0.73cm3/g");
  check_range(option, text, v, 0.1, 2.0, "0.1 to 2.0 cm3/g");
  return v;
}

double length_angstrom(const std::string& option, const std::string& text, double largest) {
  const double a = with_unit(option, text, {{"A", 1.0, 0.0}, {"\u00c5", 1.0, 0.0}, {"nm", 10.0, 0.0}},
                             false, "2.9A");
  // The upper bound `largest` comes from the caller and is already in angstrom.
  if (!(a > 0.0) || a > largest) {
    throw UsageError(option + " " + text + ": expected a length above 0 and at most " +
                     shortest(largest) + " A");
  }
  return a;
}

}  // namespace mortavel
