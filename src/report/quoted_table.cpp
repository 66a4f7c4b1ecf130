#include "report/quoted_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "solver/quoted_values.hpp"

namespace mortavel {

namespace {

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Four significant digits, without an exponent for the magnitudes a table
// shows (volumes of 10^7 A3 included).
std::string significant(double v) {
  if (v == 0.0 || !std::isfinite(v)) return fixed(v, 0);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(v))));
  return fixed(v, std::clamp(3 - magnitude, 0, 9));
}

std::string condition(const char* label, double value, int decimals, const char* unit,
                      bool assumed, const char* what_default) {
  std::string line = std::string(label) + " " + fixed(value, decimals) + " " + unit;
  if (assumed) line += std::string(" (") + what_default + ")";
  return line;
}

// One line of the table: the value aligned on its last digit, then the
// uncertainty, then the unit.
std::string row(std::string_view label, const std::string& value, const std::string& uncertainty,
                std::string_view unit) {
  char line[200];
  std::snprintf(line, sizeof line, "  %-6s %14s %-14s %s", std::string(label).c_str(), value.c_str(),
                uncertainty.empty() ? "" : ("+/- " + uncertainty).c_str(), std::string(unit).c_str());
  std::string text(line);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text + "\n";
}

}  // namespace

ValueText value_with_uncertainty(double value, std::optional<double> uncertainty) {
  if (!uncertainty || !(*uncertainty > 0.0) || !std::isfinite(*uncertainty)) return {significant(value), ""};
  const int magnitude = static_cast<int>(std::floor(std::log10(*uncertainty)));
  const int decimals = std::clamp(1 - magnitude, 0, 9);
  return {fixed(value, decimals), fixed(*uncertainty, decimals)};
}

void write_quoted_table(std::ostream& out, const std::string& file, const std::string& name,
                        const CaseOutcome& o, std::span<const std::string> warnings) {
  out << file << "  (results: " << name << ".res, " << name << ".json)\n";
  bool has_uncertainty = false;
  for (const QuotedValue& q : quoted_values(o.conditions, o.props, o.fits, o.properties)) {
    has_uncertainty = has_uncertainty || q.uncertainty.has_value();
    std::optional<double> u;
    if (q.uncertainty) u = *q.uncertainty * q.table_scale;
    const ValueText text = value_with_uncertainty(q.value * q.table_scale, u);
    out << row(q.label, text.value, text.uncertainty, q.table_unit);
  }
  const SolutionConditions& c = o.conditions;
  if (c.mw > 0.0f && c.vbar > 0.0f) {
    out << row("M", significant(c.mw), "", std::string("Da (") + mass_provenance(c) + ")");
    out << row("vbar", fixed(c.vbar, 4), "", std::string("cm3/g (") + vbar_provenance(c) + ")");
  }
  out << "  conditions: "
      << condition("T", c.t, 2, "K", c.t_assumed, "default: 20 C") << "; "
      << condition("viscosity", c.eta * 100.0, 4, "cP", c.eta_assumed, "default: water at T") << "; "
      << condition("density", c.rho, 5, "g/cm3", c.rho_assumed, "default: water at T") << "\n";
  if (o.is_extrapolated && has_uncertainty) {
    out << "  +/- is one standard error of the extrapolation to zero bead size, not of the model\n";
  } else if (o.is_extrapolated) {
    out << "  no uncertainty: the shells leave the extrapolation no degree of freedom (more shells give one)\n";
  }
  for (const std::string& w : warnings) out << "  " << w << "\n";
  out << "\n";
}

}  // namespace mortavel
