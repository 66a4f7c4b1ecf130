#include "report/quoted_table.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "report/number_text.hpp"
#include "solver/quoted_values.hpp"

namespace mortavel {

namespace {

// Four significant digits, without an exponent for the magnitudes a table
// shows (volumes of 10^7 A3 included).
std::string significant(double v) {
  if (v == 0.0 || !std::isfinite(v)) return fixed_decimals(v, 0);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::abs(v))));
  return fixed_decimals(v, std::clamp(3 - magnitude, 0, 9));
}

std::string condition(const char* label, double value, int decimals, const char* unit,
                      bool assumed, const char* what_default) {
  std::string line = std::string(label) + " " + fixed_decimals(value, decimals) + " " + unit;
  if (assumed) line += std::string(" (") + what_default + ")";
  return line;
}

// One line of the table: the value aligned on its last digit, then the
// uncertainty, then the unit. A label longer than its column takes its room
// from the value's, so that the value still ends where the others do.
std::string row(std::string_view label, const std::string& value, const std::string& uncertainty,
                std::string_view unit) {
  constexpr int label_width = 6, value_width = 14;
  const int longer = std::max(0, static_cast<int>(label.size()) - label_width);
  const int width = std::max(value_width - longer, static_cast<int>(value.size()) + 1);
  char line[200];
  std::snprintf(line, sizeof line, "  %-6s %*s %-14s %s", std::string(label).c_str(), width,
                value.c_str(), uncertainty.empty() ? "" : ("+/- " + uncertainty).c_str(),
                std::string(unit).c_str());
  std::string text(line);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text + "\n";
}

// The bonds of an NMR case, then at each field the means over its valid
// bonds; `name` is the base name of the case's files, whose .t12 holds
// each bond.
void write_nmr_lines(std::ostream& out, const std::string& name, const NmrOutcome& n) {
  const bool nh = n.iflag == 1 || n.iflag == 2;
  const bool from_file = n.iflag == 2 || n.iflag == 4;
  const char* bond = nh ? "N-H" : "C-H";
  out << "  NMR: " << n.bonds << (nh ? " amide N-H" : " alpha C-H") << " bonds, hydrogens "
      << (from_file ? "from the file" : "placed from the backbone") << " (each bond in " << name
      << ".t12)\n";
  for (const NmrFieldOutcome& f : n.fields) {
    out << "  at " << fixed_decimals(f.proton_mhz, 1) << " MHz (" << fixed_decimals(f.field_t, 3) << " T): ";
    if (f.valid_bonds == 0 || !f.mean_t1_s || !f.mean_t2_s) {
      out << "no valid " << bond << " bond\n";
      continue;
    }
    out << "means over " << f.valid_bonds << " valid " << bond << " bonds\n";
    out << row("T1", significant(*f.mean_t1_s), "", "s");
    out << row("T2", significant(*f.mean_t2_s), "", "s");
    if (f.mean_t1_t2) out << row("T1/T2", significant(*f.mean_t1_t2), "", "(mean of the ratios)");
  }
}

}  // namespace

ValueText value_with_uncertainty(double value, std::optional<double> uncertainty) {
  if (!uncertainty || !(*uncertainty > 0.0) || !std::isfinite(*uncertainty)) return {significant(value), ""};
  const int magnitude = static_cast<int>(std::floor(std::log10(*uncertainty)));
  const int decimals = std::clamp(1 - magnitude, 0, 9);
  return {fixed_decimals(value, decimals), fixed_decimals(*uncertainty, decimals)};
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
  // The exact volume of the union of spheres beside the extrapolated V.
  if (o.union_volume_cm3) out << row("union_volume", significant(*o.union_volume_cm3 * 1e24), "", "A3");
  const SolutionConditions& c = o.conditions;
  if (c.mw > 0.0f && c.vbar > 0.0f) {
    out << row("M", significant(c.mw), "", std::string("Da (") + mass_provenance(c) + ")");
    out << row("vbar", fixed_decimals(c.vbar, 4), "", std::string("cm3/g (") + vbar_provenance(c) + ")");
  }
  out << "  conditions: "
      << condition("T", c.t, 2, "K", c.t_assumed, "default: 20 C") << "; "
      << condition("viscosity", c.eta * 100.0, 4, "cP", c.eta_assumed, "default: water at T");
  // An NMR case has no solute, and no use for the solvent's density.
  if (c.rho > 0.0f) out << "; " << condition("density", c.rho, 5, "g/cm3", c.rho_assumed, "default: water at T");
  out << "\n";
  if (o.is_extrapolated && has_uncertainty) {
    out << "  +/- is one standard error of the extrapolation to zero bead size, not of the model\n";
  } else if (o.is_extrapolated) {
    out << "  no uncertainty: the shells leave the extrapolation no degree of freedom (more shells give one)\n";
  }
  if (o.nmr) write_nmr_lines(out, name, *o.nmr);
  for (const std::string& w : warnings) out << "  " << w << "\n";
  out << "\n";
}

}  // namespace mortavel
