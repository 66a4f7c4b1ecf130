/*
 * Builds the single HTML page of a run from a RunReport and writes it straight to a stream.
 * write_run_report sets the order: the head with the inline style sheet, the cases table, one
 * section per case (conditions, NMR means, warnings, figures), then the settings table. The cases
 * table takes its columns from columns_of, which merges the labels that quoted_values returns for
 * each successful case. Each row then looks up its values by label, so cases that quote different
 * values share one table. Text from the run passes through escape_markup, while labels, units and
 * captions may carry markup of their own.
 */
#include "report/run_report.hpp"

#include <algorithm>
#include <cctype>  // for isalnum
#include <cstdio>
#include <string_view>

#include "report/markup_text.hpp"
#include "report/number_text.hpp"
#include "report/quoted_table.hpp"
#include "solver/quoted_values.hpp"

namespace mortavel {

namespace {

// The console table's labels as a page writes them.
std::string typeset_label(std::string_view label) {
  // Only exact matches are typeset. Any other label falls back to its escaped plain text, so "Rg"
  // becomes R<sub>g</sub> but "rg" stays "rg".
  static constexpr std::pair<std::string_view, std::string_view> names[] = {
      {"tau_c", "\u03c4<sub>c</sub>"}, {"tau1", "\u03c4<sub>1</sub>"}, {"tau2", "\u03c4<sub>2</sub>"},
      {"tau3", "\u03c4<sub>3</sub>"},  {"tau4", "\u03c4<sub>4</sub>"}, {"tau5", "\u03c4<sub>5</sub>"},
      {"[eta]", "[\u03b7]"},           {"Dt", "D<sub>t</sub>"},     {"Dr", "D<sub>r</sub>"},
      {"D20,w", "D<sub>20,w</sub>"},   {"s20,w", "s<sub>20,w</sub>"}, {"Rh", "R<sub>h</sub>"},
      {"Rg", "R<sub>g</sub>"},         {"f/f0", "f/f<sub>0</sub>"}};
  for (const auto& [plain, shown] : names) {
    if (label == plain) return std::string(shown);
  }
  return escape_markup(label);
}

// A file name as a relative link: the characters a URL reserves are escaped.
std::string link(std::string_view name) {
  // Percent-encodes every byte except letters, digits and - _ . ~, one byte at a time, so a UTF-8
  // character becomes several %XX groups; "case 1.svg" gives "./case%201.svg". The "./" prefix
  // makes the link relative to the page's folder.
  std::string s;
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      s += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      s += buf;
    }
  }
  return "./" + s;
}

// The style sheet is embedded in the page's head, so the page loads nothing else. The print rule
// lets wide tables unroll on paper instead of scrolling.
constexpr std::string_view style = R"css(
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, Helvetica, sans-serif; color: #222;
       max-width: 1100px; margin: 1.5em auto; padding: 0 1em; line-height: 1.4; }
h1 { font-size: 1.5em; margin-bottom: 0.2em; }
h2 { font-size: 1.2em; margin-top: 1.6em; border-bottom: 1px solid #ccc; }
h3 { font-size: 1.05em; margin-top: 1.4em; }
table { border-collapse: collapse; font-size: 0.85em; margin: 0.5em 0; }
th, td { padding: 3px 8px; border-bottom: 1px solid #ddd; vertical-align: top; }
th { background: #f3f3f3; text-align: center; font-weight: 600; }
td.num { text-align: right; white-space: nowrap; font-variant-numeric: tabular-nums; }
.wide { overflow-x: auto; }
.note { color: #555; font-size: 0.85em; }
.warning { color: #8a4b00; }
.failed { color: #a00000; }
figure { margin: 1em 0; page-break-inside: avoid; break-inside: avoid; }
figure img { max-width: 100%; height: auto; border: 1px solid #eee; }
figcaption { font-size: 0.85em; color: #555; }
@media print { body { max-width: none; margin: 0; } .wide { overflow: visible; } }
)css";

struct Column {
  std::string label;  // as the console table prints it
  std::string unit;
};

// The columns of the cases' table: every value any case quotes, in the
// order the console table gives them.
std::vector<Column> columns_of(const std::vector<ReportCase>& cases) {
  // Each case's labels are merged in order. A label already present moves the insertion point just
  // past it; a new label is inserted at that point. For example, with a, b, c from one case and a,
  // x, c from the next, x lands after a, giving a, x, b, c. Failed cases add nothing, and the
  // first case to quote a label fixes its unit.
  std::vector<Column> columns;
  for (const ReportCase& c : cases) {
    if (!c.outcome) continue;
    const CaseOutcome& o = *c.outcome;
    std::size_t at = 0;
    for (const QuotedValue& q : quoted_values(o.conditions, o.props, o.fits, o.properties)) {
      const auto found = std::find_if(columns.begin(), columns.end(),
                                      [&](const Column& k) { return k.label == q.label; });
      if (found == columns.end()) {
        columns.insert(columns.begin() + static_cast<long>(at), {std::string(q.label), std::string(q.table_unit)});
        ++at;
      } else {
        at = static_cast<std::size_t>(found - columns.begin()) + 1;
      }
    }
  }
  return columns;
}

void write_cases_table(const std::vector<ReportCase>& cases, std::ostream& out) {
  const std::vector<Column> columns = columns_of(cases);
  out << "<div class=\"wide\"><table>\n<thead><tr><th>case</th>";
  for (const Column& k : columns) {
    out << "<th>" << typeset_label(k.label);
    if (!k.unit.empty()) out << "<br>(" << escape_markup(typeset_unit(k.unit)) << ")";
    out << "</th>";
  }
  // The mass and specific-volume columns always close the header, after all the quoted values.
  out << "<th>M<br>(Da)</th><th>v\u0304<br>(cm\u00b3/g)</th></tr></thead>\n<tbody>\n";
  for (const ReportCase& c : cases) {
    out << "<tr><td><a href=\"#case-" << escape_markup(c.name) << "\">" << escape_markup(c.name) << "</a></td>";
    if (!c.outcome) {
      // The cell spans every quoted column plus the two closing ones, so the failed row stays
      // aligned with the header.
      out << "<td class=\"failed\" colspan=\"" << columns.size() + 2 << "\">failed</td></tr>\n";
      continue;
    }
    const CaseOutcome& o = *c.outcome;
    const std::vector<QuotedValue> values = quoted_values(o.conditions, o.props, o.fits, o.properties);
    for (const Column& k : columns) {
      const auto q = std::find_if(values.begin(), values.end(),
                                  [&](const QuotedValue& v) { return v.label == k.label; });
      if (q == values.end()) {
        out << "<td class=\"num\">\u2013</td>";
        continue;
      }
      std::optional<double> u;
      // The uncertainty is scaled by the same table_scale as the value. Both are then in the
      // table's unit before value_with_uncertainty formats them together.
      if (q->uncertainty) u = *q->uncertainty * q->table_scale;
      const ValueText text = value_with_uncertainty(q->value * q->table_scale, u);
      out << "<td class=\"num\">" << escape_markup(text.value);
      if (!text.uncertainty.empty()) out << " \u00b1 " << escape_markup(text.uncertainty);
      out << "</td>";
    }
    const SolutionConditions& s = o.conditions;
    // Both values must be positive; otherwise both cells show dashes. The conditions table
    // likewise shows both rows or neither.
    if (s.mw > 0.0f && s.vbar > 0.0f) {
      out << "<td class=\"num\">" << fixed_decimals(s.mw, 0) << "</td><td class=\"num\">" << fixed_decimals(s.vbar, 4) << "</td>";
    } else {
      out << "<td class=\"num\">\u2013</td><td class=\"num\">\u2013</td>";
    }
    out << "</tr>\n";
  }
  out << "</tbody></table></div>\n";
  // The note about ± appears only when at least one successful case was extrapolated.
  const bool any_uncertainty = std::any_of(cases.begin(), cases.end(), [](const ReportCase& c) {
    return c.outcome && c.outcome->is_extrapolated;
  });
  if (any_uncertainty) {
    out << "<p class=\"note\">\u00b1 is one standard error of the extrapolation to zero bead size, "
           "not of the model (the radius of the atomic elements, hydration) or of the hydrodynamic "
           "approximation. D<sub>20,w</sub> and s<sub>20,w</sub> refer to water at 20 \u00b0C.</p>\n";
  }
}

// Returns the default's description when the value was assumed, and "given" otherwise.
std::string provenance(bool assumed, const char* what_default) {
  return assumed ? std::string(what_default) : std::string("given");
}

void write_conditions(const CaseOutcome& o, std::ostream& out) {
  const SolutionConditions& c = o.conditions;
  out << "<table>\n<thead><tr><th>condition</th><th>value</th><th>from</th></tr></thead>\n<tbody>\n";
  auto row = [&](std::string_view name, const std::string& value, const std::string& from) {
    out << "<tr><td>" << name << "</td><td class=\"num\">" << escape_markup(value) << "</td><td>" << escape_markup(from)
        << "</td></tr>\n";
  };
  row("temperature", fixed_decimals(c.t, 2) + " K", provenance(c.t_assumed, "default: 20 \u00b0C"));
  // Multiplying by 100 shows eta in centipoise, so 0.01002 becomes 1.0020 cP.
  row("viscosity", fixed_decimals(c.eta * 100.0, 4) + " cP", provenance(c.eta_assumed, "default: water at the temperature"));
  if (c.rho > 0.0f) {
    row("density", fixed_decimals(c.rho, 5) + " g/cm\u00b3", provenance(c.rho_assumed, "default: water at the temperature"));
  }
  // Mass and specific volume are shown together or not at all, and each needs a positive value.
  if (c.mw > 0.0f && c.vbar > 0.0f) {
    row("molecular mass", fixed_decimals(c.mw, 0) + " Da", mass_provenance(c));
    row("specific volume v\u0304", fixed_decimals(c.vbar, 4) + " cm\u00b3/g", vbar_provenance(c));
  }
  out << "</tbody></table>\n";
}

void write_nmr_means(const NmrOutcome& n, std::ostream& out) {
  // An iflag of 1 or 2 labels the bonds as amide N–H; any other value labels them as alpha C–H.
  const bool nh = n.iflag == 1 || n.iflag == 2;
  out << "<p>NMR relaxation of " << n.bonds << (nh ? " amide N\u2013H" : " \u03b1 C\u2013H")
      << " bonds; means over the valid bonds at each field:</p>\n"
      << "<table>\n<thead><tr><th>field</th><th>valid bonds</th><th>T<sub>1</sub> (s)</th>"
         "<th>T<sub>2</sub> (s)</th><th>T<sub>1</sub>/T<sub>2</sub></th></tr></thead>\n<tbody>\n";
  for (const NmrFieldOutcome& f : n.fields) {
    // An absent mean shows a dash. A present mean is formatted with no uncertainty.
    auto cell = [&](const std::optional<double>& v) {
      out << "<td class=\"num\">" << (v ? escape_markup(value_with_uncertainty(*v, std::nullopt).value) : "\u2013") << "</td>";
    };
    out << "<tr><td class=\"num\">" << fixed_decimals(f.proton_mhz, 0) << " MHz (" << fixed_decimals(f.field_t, 2)
        << " T)</td><td class=\"num\">" << f.valid_bonds << "</td>";
    cell(f.mean_t1_s);
    cell(f.mean_t2_s);
    cell(f.mean_t1_t2);
    out << "</tr>\n";
  }
  out << "</tbody></table>\n";
}

// What each figure shows, from the ending of its name.
std::string caption_of(std::string_view figure) {
  // Only the end of the name is matched, so a figure of any case gets its caption. A name with no
  // known ending gets an empty caption.
  auto ends = [&](std::string_view e) {
    return figure.size() >= e.size() && figure.substr(figure.size() - e.size()) == e;
  };
  if (ends("-extrapolation.svg")) {
    return "Each property against the minibead radius \u03c3 of the shell models (open circles), "
           "its least-squares fit (line) and the value at \u03c3 = 0 with one standard error (square "
           "and bar); R is the correlation coefficient of the fit.";
  }
  if (ends("-scattering.svg")) {
    return "The scattering intensity I(q)/I(0) against q = 4\u03c0 sin\u03b8/\u03bb, and the distance "
           "distribution p(r) with the longest distance D<sub>max</sub>.";
  }
  if (ends("-relaxation.svg")) {
    return "T<sub>1</sub>, T<sub>2</sub>, NOE and T<sub>1</sub>/T<sub>2</sub> of each bond against its "
           "residue, one line per field; gaps are bonds that are not valid.";
  }
  return "";
}

}  // namespace

std::string typeset_unit(std::string_view unit) {
  // The replacements run in this order over the whole unit. "1e-7 " precedes "1e7 ", and both need
  // their trailing space, so "1e-7 cm2/s" becomes "10⁻⁷ cm²/s".
  static constexpr std::pair<std::string_view, std::string_view> parts[] = {
      {"1e-7 ", "10\u207b\u2077 "}, {"1e7 ", "10\u2077 "}, {"cm2", "cm\u00b2"}, {"cm3", "cm\u00b3"},
      {"s-1", "s\u207b\u00b9"},     {"A3", "\u00c5\u00b3"}};
  std::string s(unit);
  for (const auto& [plain, shown] : parts) {
    // The search resumes after the inserted text, so replaced text is never scanned again.
    for (std::size_t at = s.find(plain); at != std::string::npos; at = s.find(plain, at + shown.size())) {
      s.replace(at, plain.size(), shown);
    }
  }
  // A bare "A" is replaced only when it is the whole unit, so the letter A inside other units is
  // left alone.
  if (s == "A") s = "\u00c5";
  return s;
}

void write_run_report(const RunReport& r, std::ostream& out) {
  // A failed case is one without an outcome. The count appears in the heading note only when it is
  // above zero.
  const std::size_t failed = static_cast<std::size_t>(
      std::count_if(r.cases.begin(), r.cases.end(), [](const ReportCase& c) { return !c.outcome; }));
  // The title and the note say "case" for exactly one case and "cases" otherwise, including for
  // zero.
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<title>" << escape_markup(r.program) << ": " << r.cases.size() << (r.cases.size() == 1 ? " case" : " cases")
      << "</title>\n<style>" << style << "</style>\n</head>\n<body>\n";
  out << "<h1>Hydrodynamic and related properties</h1>\n<p class=\"note\">" << escape_markup(r.program) << "; "
      << r.cases.size() << (r.cases.size() == 1 ? " case" : " cases");
  if (failed > 0) out << ", " << failed << " failed";
  out << ".</p>\n";

  out << "<h2>Cases</h2>\n";
  write_cases_table(r.cases, out);

  for (const ReportCase& c : r.cases) {
    // The id matches the anchor that the cases table links to. A title, when present, is followed
    // by a dash before the structure file name.
    out << "<h2 id=\"case-" << escape_markup(c.name) << "\">" << escape_markup(c.name) << "</h2>\n<p>"
        << escape_markup(c.title) << (c.title.empty() ? "" : " \u2014 ") << "structure: <code>" << escape_markup(c.file)
        << "</code></p>\n";
    if (!c.outcome) {
      // A failed case shows only its failure text, kept preformatted, and skips conditions,
      // warnings and figures.
      out << "<p class=\"failed\">The case failed:</p>\n<pre>" << escape_markup(c.failure) << "</pre>\n";
      continue;
    }
    write_conditions(*c.outcome, out);
    if (c.outcome->nmr) write_nmr_means(*c.outcome->nmr, out);
    if (!c.warnings.empty()) {
      out << "<h3>Warnings</h3>\n<ul>\n";
      for (const std::string& w : c.warnings) out << "<li class=\"warning\">" << escape_markup(w) << "</li>\n";
      out << "</ul>\n";
    }
    for (const std::string& f : c.figures) {
      // Each image source is the escaped relative link, so the page finds the SVG files beside it.
      // The caption from caption_of is written unescaped because it holds its own markup.
      out << "<figure><img src=\"" << escape_markup(link(f)) << "\" alt=\"" << escape_markup(f) << "\">"
          << "<figcaption>" << escape_markup(f) << ". " << caption_of(f) << "</figcaption></figure>\n";
    }
  }

  // Settings appear in the RunReport's order, each with the provenance stored for it.
  out << "<h2>Settings of the run</h2>\n<table>\n<thead><tr><th>setting</th><th>value</th><th>from</th></tr></thead>\n<tbody>\n";
  for (const ReportSetting& s : r.settings) {
    out << "<tr><td>" << escape_markup(s.name) << "</td><td>" << escape_markup(s.value) << "</td><td>" << escape_markup(s.provenance)
        << "</td></tr>\n";
  }
  out << "</tbody></table>\n</body>\n</html>\n";
}

}  // namespace mortavel
