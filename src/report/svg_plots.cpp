// SVG is text: each figure is a few panels of axes, markers and polylines in
// pixel units. Numbers go through std::to_chars so that no locale changes
// them; every tick and label comes from the axis module.
#include "report/svg_plots.hpp"

#include <algorithm>
#include <charconv>  // for to_chars
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "nmr/nmr_case.hpp"
#include "report/markup_text.hpp"
#include "report/number_text.hpp"
#include "report/plot_axis.hpp"

namespace mortavel {

namespace {

using plot::Axis;
using plot::Bounds;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Colours that stay apart for readers with a colour-vision deficiency, and in grey.
constexpr std::string_view palette[] = {"#0072B2", "#D55E00", "#009E73", "#CC79A7", "#E69F00",
                                        "#56B4E9", "#000000", "#F0E442"};
constexpr std::string_view fit_colour = "#0072B2";
constexpr std::string_view intercept_colour = "#D55E00";

constexpr double tick_font = 10.0;
constexpr double title_font = 11.0;
constexpr double tick_length = 4.0;

std::string px(double v) { return fixed_decimals(v, 2); }

// A value to a given number of significant digits, for a figure's notes.
std::string significant(double v, int digits) {
  if (v == 0.0 || !std::isfinite(v)) return plot::number_label(v, 0);
  const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
  return plot::number_label(v, std::clamp(digits - 1 - magnitude, 0, 12));
}

// A value and its uncertainty as the tables show them: the uncertainty to
// two significant digits, the value to the same place.
std::string with_uncertainty(double v, std::optional<double> u) {
  if (!u || !(*u > 0.0) || !std::isfinite(*u)) return significant(v, 4);
  const int decimals = std::clamp(1 - static_cast<int>(std::floor(std::log10(*u))), 0, 12);
  return plot::number_label(v, decimals) + " \u00b1 " + plot::number_label(*u, decimals);
}

// The whole figure: a white page with the case's title, in a font that
// every renderer has or substitutes.
class Figure {
 public:
  Figure(std::ostream& out, const std::string& title, double width, double height) : out_(out) {
    out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << fixed_decimals(width, 0) << "\" height=\""
         << fixed_decimals(height, 0) << "\" viewBox=\"0 0 " << fixed_decimals(width, 0) << ' ' << fixed_decimals(height, 0)
         << "\" font-family=\"DejaVu Sans, Liberation Sans, Arial, Helvetica, sans-serif\">\n"
         << "<title>" << escape_markup(title) << "</title>\n"
         << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
         << "<text x=\"12\" y=\"18\" font-size=\"12\" fill=\"#333333\">" << escape_markup(title) << "</text>\n";
  }
  ~Figure() { out_ << "</svg>\n"; }
  Figure(const Figure&) = delete;
  Figure& operator=(const Figure&) = delete;

  std::ostream& out() { return out_; }
  int next_clip() { return ++clips_; }

 private:
  std::ostream& out_;
  int clips_ = 0;
};

// The room of one panel's plot area on the page, in pixels.
struct Box {
  double x = 0, y = 0, width = 0, height = 0;
};

// The most x labels that fit along `length` pixels without touching.
int x_labels_that_fit(std::span<const double> values, Bounds bounds, double length) {
  for (int limit = 8; limit > 4; --limit) {
    const Axis a = plot::linear_axis(values, bounds, limit);
    double widest = 0.0;
    for (const plot::Tick& t : a.ticks) widest = std::max(widest, plot::label_width(t.label, tick_font));
    if (static_cast<double>(a.ticks.size()) * (widest + 8.0) <= length) return limit;
  }
  return 4;
}

Axis x_axis_over(std::span<const double> values, Bounds bounds, double length) {
  return plot::linear_axis(values, bounds, x_labels_that_fit(values, bounds, length));
}

// One panel: a frame, ticks outward on the left and bottom, their labels,
// the axis titles, and what is drawn inside, clipped to the frame.
class Panel {
 public:
  Panel(Figure& figure, Box box, Axis x, Axis y)
      : out_(figure.out()), box_(box), x_(std::move(x)), y_(std::move(y)),
        clip_(figure.next_clip()) {}

  double at_x(double v) const { return box_.x + x_.fraction(v) * box_.width; }
  double at_y(double v) const { return box_.y + box_.height - y_.fraction(v) * box_.height; }
  const Axis& x() const { return x_; }
  const Axis& y() const { return y_; }

  void axes(const std::string& x_title, const std::string& y_title) {
    out_ << "<clipPath id=\"plot" << clip_ << "\"><rect x=\"" << px(box_.x) << "\" y=\"" << px(box_.y)
         << "\" width=\"" << px(box_.width) << "\" height=\"" << px(box_.height) << "\"/></clipPath>\n";
    out_ << "<g stroke=\"black\" stroke-width=\"0.8\" fill=\"none\">\n"
         << "<rect x=\"" << px(box_.x) << "\" y=\"" << px(box_.y) << "\" width=\"" << px(box_.width)
         << "\" height=\"" << px(box_.height) << "\"/>\n";
    const double bottom = box_.y + box_.height;
    for (double m : x_.minor) tick_x(m, 0.6 * tick_length);
    for (const plot::Tick& t : x_.ticks) tick_x(t.value, tick_length);
    for (double m : y_.minor) tick_y(m, 0.6 * tick_length);
    for (const plot::Tick& t : y_.ticks) tick_y(t.value, tick_length);
    out_ << "</g>\n<g font-size=\"" << fixed_decimals(tick_font, 0) << "\" fill=\"black\">\n";
    for (const plot::Tick& t : x_.ticks) {
      text(at_x(t.value), bottom + tick_length + tick_font + 1, t.label, "middle");
    }
    double widest = 0.0;
    for (const plot::Tick& t : y_.ticks) {
      text(box_.x - tick_length - 3, at_y(t.value) + 0.35 * tick_font, t.label, "end");
      widest = std::max(widest, plot::label_width(t.label, tick_font));
    }
    out_ << "</g>\n";
    out_ << "<text x=\"" << px(box_.x + box_.width / 2) << "\" y=\""
         << px(bottom + tick_length + tick_font + title_font + 7) << "\" font-size=\""
         << fixed_decimals(title_font, 0) << "\" text-anchor=\"middle\">" << escape_markup(x_title) << "</text>\n";
    const double title_x = box_.x - tick_length - 3 - widest - 7;
    const double title_y = box_.y + box_.height / 2;
    out_ << "<text transform=\"translate(" << px(title_x) << ',' << px(title_y)
         << ") rotate(-90)\" font-size=\"" << fixed_decimals(title_font, 0) << "\" text-anchor=\"middle\">"
         << escape_markup(y_title) << "</text>\n";
  }

  // A polyline through the points, broken wherever a value is missing (not
  // finite, or off a log axis).
  void line(std::span<const double> xs, std::span<const double> ys, std::string_view colour,
            double width = 1.4, std::string_view dash = {}) {
    std::vector<std::string> pieces;
    std::string piece;
    int in_piece = 0;
    auto flush = [&] {
      if (in_piece >= 2) pieces.push_back(piece);
      piece.clear();
      in_piece = 0;
    };
    for (std::size_t k = 0; k < xs.size() && k < ys.size(); ++k) {
      if (!drawable(xs[k], ys[k])) {
        flush();
        continue;
      }
      if (in_piece) piece += ' ';
      piece += px(at_x(xs[k]));
      piece += ',';
      piece += px(at_y(ys[k]));
      ++in_piece;
    }
    flush();
    for (const std::string& p : pieces) {
      out_ << "<polyline clip-path=\"url(#plot" << clip_ << ")\" fill=\"none\" stroke=\"" << colour
           << "\" stroke-width=\"" << fixed_decimals(width, 1) << "\" stroke-linejoin=\"round\"";
      if (!dash.empty()) out_ << " stroke-dasharray=\"" << dash << '"';
      out_ << " points=\"" << p << "\"/>\n";
    }
  }

  // Circles at the points: open (white inside) or filled.
  void markers(std::span<const double> xs, std::span<const double> ys, std::string_view colour,
               bool open, double radius = 3.0) {
    for (std::size_t k = 0; k < xs.size() && k < ys.size(); ++k) {
      if (!drawable(xs[k], ys[k])) continue;
      out_ << "<circle cx=\"" << px(at_x(xs[k])) << "\" cy=\"" << px(at_y(ys[k])) << "\" r=\""
           << fixed_decimals(radius, 1) << "\" fill=\"" << (open ? std::string_view("white") : colour)
           << "\" stroke=\"" << colour << "\" stroke-width=\"1\"/>\n";
    }
  }

  // A filled square at (x, y) with a vertical error bar of ± `error`.
  void value_with_error(double x, double y, std::optional<double> error, std::string_view colour) {
    if (!drawable(x, y)) return;
    const double cx = at_x(x), cy = at_y(y);
    if (error && *error > 0.0 && std::isfinite(*error)) {
      const double top = at_y(y + *error), low = at_y(y - *error);
      // Not clipped: at sigma = 0 the bar stands on the frame, and half of it would be lost.
      out_ << "<g stroke=\"" << colour << "\" stroke-width=\"1.2\">"
           << "<line x1=\"" << px(cx) << "\" y1=\"" << px(top) << "\" x2=\"" << px(cx) << "\" y2=\""
           << px(low) << "\"/>"
           << "<line x1=\"" << px(cx - 4) << "\" y1=\"" << px(top) << "\" x2=\"" << px(cx + 4)
           << "\" y2=\"" << px(top) << "\"/>"
           << "<line x1=\"" << px(cx - 4) << "\" y1=\"" << px(low) << "\" x2=\"" << px(cx + 4)
           << "\" y2=\"" << px(low) << "\"/></g>\n";
    }
    out_ << "<rect x=\"" << px(cx - 3.5) << "\" y=\"" << px(cy - 3.5)
         << "\" width=\"7\" height=\"7\" fill=\"" << colour << "\"/>\n";
  }

  // A dashed vertical line at x, labelled at the top of the plot.
  void vertical_marker(double x, const std::string& label) {
    if (!x_.contains(x)) return;
    const double cx = at_x(x);
    out_ << "<line x1=\"" << px(cx) << "\" y1=\"" << px(box_.y) << "\" x2=\"" << px(cx) << "\" y2=\""
         << px(box_.y + box_.height) << "\" stroke=\"#555555\" stroke-width=\"1\" stroke-dasharray=\"4 3\"/>\n";
    // The label sits left of the line, unless that leaves the frame.
    const bool left = plot::label_width(label, tick_font) + 4 < cx - box_.x;
    text(left ? cx - 3 : cx + 3, box_.y + tick_font + 3, label, left ? "end" : "start", tick_font);
  }

  // A note above the frame, at its left or right end.
  void note_above(const std::string& s, bool at_right) {
    text(at_right ? box_.x + box_.width : box_.x, box_.y - 5, s, at_right ? "end" : "start", tick_font);
  }

  void text(double x, double y, const std::string& s, std::string_view anchor,
            std::optional<double> size = std::nullopt) {
    out_ << "<text x=\"" << px(x) << "\" y=\"" << px(y) << '"';
    if (size) out_ << " font-size=\"" << fixed_decimals(*size, 0) << '"';
    out_ << " text-anchor=\"" << anchor << "\">" << escape_markup(s) << "</text>\n";
  }

 private:
  bool drawable(double x, double y) const {
    return std::isfinite(x) && std::isfinite(y) && (!x_.log || x > 0.0) && (!y_.log || y > 0.0);
  }
  void tick_x(double v, double length) {
    const double cx = at_x(v), bottom = box_.y + box_.height;
    out_ << "<line x1=\"" << px(cx) << "\" y1=\"" << px(bottom) << "\" x2=\"" << px(cx) << "\" y2=\""
         << px(bottom + length) << "\"/>\n";
  }
  void tick_y(double v, double length) {
    const double cy = at_y(v);
    out_ << "<line x1=\"" << px(box_.x - length) << "\" y1=\"" << px(cy) << "\" x2=\"" << px(box_.x)
         << "\" y2=\"" << px(cy) << "\"/>\n";
  }

  std::ostream& out_;
  Box box_;
  Axis x_, y_;
  int clip_;
};

// Panels in a grid of cells; the plot area leaves room for the labels.
struct Grid {
  double cell_width, cell_height;
  double left = 70, right = 16, top = 26, bottom = 44;
  double header = 28;  // the figure's title
  Box box(int column, int row) const {
    return {column * cell_width + left, header + row * cell_height + top, cell_width - left - right,
            cell_height - top - bottom};
  }
};

// How a property is drawn: its symbol and the unit papers give it, with the
// factor from the program's cgs unit.
struct Quantity {
  std::string_view symbol;
  std::string_view unit;
  double scale;
};

Quantity quantity_of(Property p) {
  switch (p) {
    case Property::Dt: return {"Dt", "10\u207b\u2077 cm\u00b2/s", 1e7};
    case Property::Dr: return {"Dr", "10\u2077 s\u207b\u00b9", 1e-7};
    case Property::Rg: return {"Rg", "\u00c5", 1e8};
    case Property::Volume: return {"V", "\u00c5\u00b3", 1e24};
    case Property::Tau1: return {"\u03c41", "ns", 1e9};
    case Property::Tau2: return {"\u03c42", "ns", 1e9};
    case Property::Tau3: return {"\u03c43", "ns", 1e9};
    case Property::Tau4: return {"\u03c44", "ns", 1e9};
    case Property::Tau5: return {"\u03c45", "ns", 1e9};
    case Property::IntrinsicViscosity: return {"[\u03b7]", "cm\u00b3/g", 1.0};
    case Property::Sedimentation: return {"s", "S", 1.0};
  }
  return {"?", "", 1.0};
}

// Whether two rows of the table hold the same values at every sigma, to a
// float's rounding: a symmetric body's equal relaxation times.
bool same_values(const std::vector<Real>& a, const std::vector<Real>& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    const double scale = std::max(std::fabs(double(a[k])), std::fabs(double(b[k])));
    if (std::fabs(double(a[k]) - double(b[k])) > 1e-5 * scale) return false;
  }
  return true;
}

}  // namespace

void write_extrapolation_svg(const std::string& title, std::span<const Real> sigma,
                             const PropertyTable& table, std::span<const PropertyFit> fits,
                             std::ostream& out) {
  // Rows with the same values share a panel: each panel is a list of rows.
  std::vector<std::vector<int>> panels;
  for (int p = 0; p < table.size(); ++p) {
    bool joined = false;
    for (std::vector<int>& panel : panels) {
      const int first = panel.front();
      if (quantity_of(table.rows[first]).unit == quantity_of(table.rows[p]).unit &&
          same_values(table.values[first], table.values[p])) {
        panel.push_back(p);
        joined = true;
        break;
      }
    }
    if (!joined) panels.push_back({p});
  }

  constexpr int columns = 3;
  const int rows = std::max(1, static_cast<int>((panels.size() + columns - 1) / columns));
  const Grid grid{280.0, 230.0};
  Figure figure(out, title + ": extrapolation to \u03c3 = 0", columns * grid.cell_width,
                grid.header + rows * grid.cell_height);

  const double sigma_max = sigma.empty() ? 1.0 : *std::max_element(sigma.begin(), sigma.end());
  std::vector<double> xs(sigma.begin(), sigma.end());
  std::vector<double> x_values = xs;
  x_values.push_back(0.0);
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const int p = panels[k].front();
    const Quantity q = quantity_of(table.rows[p]);
    std::vector<double> ys;
    for (Real v : table.values[p]) ys.push_back(v * q.scale);
    const PropertyFit* fit = nullptr;
    for (const PropertyFit& f : fits) {
      if (f.property == table.rows[p] && !f.singular && !f.coefficients.empty()) fit = &f;
    }
    // The fitted curve from sigma = 0 to the largest sigma.
    std::vector<double> line_x, line_y, y_values = ys;
    std::optional<double> intercept, error;
    if (fit) {
      constexpr int steps = 60;
      for (int i = 0; i <= steps; ++i) {
        const double s = sigma_max * i / steps;
        line_x.push_back(s);
        line_y.push_back(fit->at(static_cast<Real>(s)) * q.scale);
      }
      intercept = fit->coefficients[0] * q.scale;
      if (fit->intercept_error) error = *fit->intercept_error * q.scale;
      y_values.insert(y_values.end(), line_y.begin(), line_y.end());
      if (error) {
        y_values.push_back(*intercept + *error);
        y_values.push_back(*intercept - *error);
      }
    }
    const Box box = grid.box(static_cast<int>(k % columns), static_cast<int>(k / columns));
    // Every property drawn here is positive: its axis does not go below 0.
    Panel panel(figure, box, x_axis_over(x_values, Bounds{0.0, std::nullopt}, box.width),
                plot::linear_axis(y_values, Bounds{0.0, std::nullopt}, 7));
    std::string names;
    for (int row : panels[k]) {
      names += (names.empty() ? "" : " = ") + std::string(quantity_of(table.rows[row]).symbol);
    }
    panel.axes("\u03c3 (\u00c5)", panel.y().title(names, q.unit));
    if (fit) {
      panel.line(line_x, line_y, fit_colour);
      panel.value_with_error(0.0, *intercept, error, intercept_colour);
      const double shown = std::pow(10.0, -panel.y().power);
      panel.note_above("\u03c3\u21920: " + with_uncertainty(*intercept * shown,
                                                            error ? std::optional(*error * shown) : std::nullopt),
                       false);
      panel.note_above("R = " + fixed_decimals(fit->correlation, 4), true);
    }
    panel.markers(xs, ys, "black", true);
  }
}

double scattering_vector_per_angstrom(double h_per_cm) { return h_per_cm * 1e-8; }

void write_scattering_svg(const std::string& title, const NonHydResult& n, std::ostream& out) {
  const bool has_ph = !n.p_h.empty() && n.p_h.size() == n.h.size();
  const bool has_pr = !n.p_r.empty() && n.rmax_cm > 0.0f;
  const int columns = std::max(1, int{has_ph} + int{has_pr});
  const Grid grid{340.0, 280.0};
  Figure figure(out, title + ": scattering", columns * grid.cell_width, grid.header + grid.cell_height);
  int column = 0;
  if (has_ph) {
    std::vector<double> q, intensity;
    for (std::size_t k = 0; k < n.h.size(); ++k) {
      q.push_back(scattering_vector_per_angstrom(n.h[k]));
      intensity.push_back(n.p_h[k]);
    }
    const Box box = grid.box(column++, 0);
    // Normalised to 1 at q = 0, the intensity never goes above it.
    Panel panel(figure, box, x_axis_over(q, Bounds{0.0, std::nullopt}, box.width),
                plot::log_axis(intensity, Bounds{std::nullopt, 1.0}));
    panel.axes("q (\u00c5\u207b\u00b9)", "I(q)/I(0)");
    panel.line(q, intensity, palette[0], 1.6);
  }
  if (has_pr) {
    // Interval centres: the intervals split [0, rmax] evenly.
    std::vector<double> r, p;
    const double rmax = n.rmax_cm * 1e8;
    const double width = rmax / static_cast<double>(n.p_r.size());
    for (std::size_t k = 0; k < n.p_r.size(); ++k) {
      r.push_back((static_cast<double>(k) + 0.5) * width);
      p.push_back(n.p_r[k] * 1e-8);  // cm-1 to Å-1
    }
    const double dmax = n.longest_distance_cm * 1e8;
    std::vector<double> x_values = r;
    x_values.push_back(0.0);
    x_values.push_back(rmax);
    if (dmax > 0.0) x_values.push_back(dmax);
    std::vector<double> y_values = p;
    y_values.push_back(0.0);
    const Box box = grid.box(column, 0);
    Panel panel(figure, box, x_axis_over(x_values, Bounds{0.0, std::nullopt}, box.width),
                plot::linear_axis(y_values, Bounds{0.0, std::nullopt}, 7));
    panel.axes("r (\u00c5)", panel.y().title("p(r)", "\u00c5\u207b\u00b9"));
    panel.line(r, p, palette[0], 1.6);
    if (dmax > 0.0) panel.vertical_marker(dmax, "Dmax = " + significant(dmax, 3) + " \u00c5");
  }
}

void write_relaxation_svg(const std::string& title, const nmr::NmrResults& results, std::ostream& out) {
  struct Row {
    std::string_view name, unit;
    double nmr::DipoleRelaxation::*value;
  };
  static constexpr Row rows[] = {{"T1", "s", &nmr::DipoleRelaxation::t1},
                                 {"T2", "s", &nmr::DipoleRelaxation::t2},
                                 {"NOE", "", &nmr::DipoleRelaxation::noe},
                                 {"T1/T2", "", &nmr::DipoleRelaxation::t1_t2}};
  const Grid grid{720.0, 190.0, 70, 16, 14, 40, 48};
  Figure figure(out, title + ": NMR relaxation per residue", grid.cell_width,
                grid.header + 4 * grid.cell_height);

  // One point per real bond, at its residue number (its position along the
  // chain when the numbers do not rise: several chains).
  const int count = results.real_count;
  std::vector<double> residue;
  bool rising = true;
  for (int i = 0; i < count; ++i) {
    const int r = results.dipoles[static_cast<std::size_t>(i)].residue;
    rising = rising && r > 0 && (i == 0 || r > residue.back());
    residue.push_back(r);
  }
  if (!rising) {
    for (int i = 0; i < count; ++i) residue[static_cast<std::size_t>(i)] = i + 1;
  }
  const Box first = grid.box(0, 0);
  std::vector<double> x_values = residue;
  x_values.push_back(0.0);
  const Axis x = x_axis_over(x_values, Bounds{0.0, std::nullopt}, first.width);

  // The fields, in a legend above the first panel.
  for (std::size_t f = 0; f < results.fields.size(); ++f) {
    const double lx = first.x + first.width - 135.0 * static_cast<double>(results.fields.size() - f);
    const std::string_view colour = palette[f % std::size(palette)];
    figure.out() << "<line x1=\"" << px(lx) << "\" y1=\"" << px(grid.header + 4) << "\" x2=\""
                 << px(lx + 22) << "\" y2=\"" << px(grid.header + 4) << "\" stroke=\"" << colour
                 << "\" stroke-width=\"1.6\"/><circle cx=\"" << px(lx + 11) << "\" cy=\""
                 << px(grid.header + 4) << "\" r=\"2.2\" fill=\"" << colour << "\"/>"
                 << "<text x=\"" << px(lx + 27) << "\" y=\"" << px(grid.header + 8)
                 << "\" font-size=\"10\">" << fixed_decimals(results.fields[f].terms.nu_h_mhz, 0) << " MHz ("
                 << fixed_decimals(results.fields[f].terms.field_t, 2) << " T)</text>\n";
  }

  for (int row = 0; row < 4; ++row) {
    const Row& what = rows[row];
    std::vector<std::vector<double>> series;
    std::vector<double> all;
    for (const nmr::FieldResults& f : results.fields) {
      std::vector<double> ys;
      for (int i = 0; i < count; ++i) {
        const bool valid = results.dipoles[static_cast<std::size_t>(i)].is_valid;
        const double v = valid ? f.dipoles[static_cast<std::size_t>(i)].*what.value : nan;
        ys.push_back(std::isfinite(v) ? v : nan);
        if (std::isfinite(v)) all.push_back(v);
      }
      series.push_back(std::move(ys));
    }
    // Times and their ratio are positive; the NOE may be negative.
    const Bounds y_bounds = row == 2 ? Bounds{} : Bounds{0.0, std::nullopt};
    Panel panel(figure, grid.box(0, row), x, plot::linear_axis(all, y_bounds, 6));
    panel.axes("residue", panel.y().title(what.name, what.unit));
    for (std::size_t f = 0; f < series.size(); ++f) {
      // A gap in the numbering breaks the line as an invalid bond does.
      std::vector<double> xs, ys;
      for (std::size_t i = 0; i < series[f].size(); ++i) {
        if (i > 0 && residue[i] != residue[i - 1] + 1) {
          xs.push_back(nan);
          ys.push_back(nan);
        }
        xs.push_back(residue[i]);
        ys.push_back(series[f][i]);
      }
      const std::string_view colour = palette[f % std::size(palette)];
      panel.line(xs, ys, colour, 1.1);
      panel.markers(xs, ys, colour, false, 1.8);
    }
  }
}

void write_saxs_dat(const NonHydResult& n, std::ostream& out) {
  auto number = [](double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 6);
    return std::string(buf, r.ptr);
  };
  out << "# q (1/A, 4 pi sin(theta)/lambda)   I(q)/I(0)   error\n";
  for (std::size_t k = 0; k < n.h.size() && k < n.p_h.size(); ++k) {
    out << number(scattering_vector_per_angstrom(n.h[k])) << ' ' << number(n.p_h[k]) << ' '
        << number(0.0) << '\n';
  }
}

}  // namespace mortavel
