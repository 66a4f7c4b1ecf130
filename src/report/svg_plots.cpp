// SVG is text: each plot is a few panels of axes, points and polylines in
// user units. Numbers go through std::to_chars so that no locale changes them.
#include "report/svg_plots.hpp"

#include <algorithm>
#include <charconv>  // for to_chars
#include <cmath>
#include <string_view>
#include <vector>

namespace mortavel {

namespace {

constexpr double panel_width = 300.0;
constexpr double panel_height = 220.0;
constexpr double margin_left = 70.0;    // room for the value labels
constexpr double margin_top = 30.0;     // room for the panel title
constexpr double margin_bottom = 35.0;  // room for the axis labels
constexpr double plot_width = panel_width - margin_left - 15.0;
constexpr double plot_height = panel_height - margin_top - margin_bottom;
constexpr double header_height = 30.0;

std::string fixed(double v, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

std::string scientific(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 4);
  return std::string(buf, r.ptr);
}

std::string escaped(std::string_view text) {
  std::string s;
  for (char ch : text) {
    switch (ch) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += ch;
    }
  }
  return s;
}

// A value range with a margin, never empty.
struct Range {
  double lo = 0.0, hi = 1.0;
  void widen() {
    if (!(hi > lo)) {
      const double pad = lo == 0.0 ? 1.0 : 0.05 * std::fabs(lo);
      lo -= pad;
      hi += pad;
    } else {
      const double pad = 0.05 * (hi - lo);
      lo -= pad;
      hi += pad;
    }
  }
};

Range range_of(const std::vector<double>& v) {
  Range r{v.empty() ? 0.0 : v.front(), v.empty() ? 1.0 : v.front()};
  for (double x : v) {
    r.lo = std::min(r.lo, x);
    r.hi = std::max(r.hi, x);
  }
  r.widen();
  return r;
}

// One panel at (x0, y0) of the page, with its frame and axis labels.
class Panel {
 public:
  Panel(std::ostream& out, double x0, double y0, Range x, Range y)
      : out_(out), x0_(x0 + margin_left), y0_(y0 + margin_top), x_(x), y_(y) {}

  double px(double x) const { return x0_ + (x - x_.lo) / (x_.hi - x_.lo) * plot_width; }
  double py(double y) const { return y0_ + plot_height - (y - y_.lo) / (y_.hi - y_.lo) * plot_height; }

  void frame(std::string_view title, std::string_view x_label, const std::string& y_lo,
             const std::string& y_hi, const std::string& x_lo, const std::string& x_hi) {
    out_ << "<rect x=\"" << fixed(x0_, 1) << "\" y=\"" << fixed(y0_, 1) << "\" width=\""
         << fixed(plot_width, 1) << "\" height=\"" << fixed(plot_height, 1)
         << "\" fill=\"none\" stroke=\"black\"/>\n";
    text(x0_, y0_ - 8, escaped(title), "start", 12);
    text(x0_ + plot_width / 2, y0_ + plot_height + 28, escaped(x_label), "middle", 11);
    text(x0_, y0_ + plot_height + 14, x_lo, "middle", 10);
    text(x0_ + plot_width, y0_ + plot_height + 14, x_hi, "end", 10);
    text(x0_ - 4, y0_ + plot_height, y_lo, "end", 10);
    text(x0_ - 4, y0_ + 10, y_hi, "end", 10);
  }

  void points(const std::vector<double>& x, const std::vector<double>& y, std::string_view colour) {
    for (std::size_t k = 0; k < x.size(); ++k) {
      out_ << "<circle cx=\"" << fixed(px(x[k]), 2) << "\" cy=\"" << fixed(py(y[k]), 2)
           << "\" r=\"3\" fill=\"" << colour << "\"/>\n";
    }
  }

  void line(const std::vector<double>& x, const std::vector<double>& y, std::string_view colour) {
    out_ << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.5\" points=\"";
    for (std::size_t k = 0; k < x.size(); ++k) {
      out_ << (k ? " " : "") << fixed(px(x[k]), 2) << ',' << fixed(py(y[k]), 2);
    }
    out_ << "\"/>\n";
  }

  void square(double x, double y, std::string_view colour) {
    out_ << "<rect x=\"" << fixed(px(x) - 4, 2) << "\" y=\"" << fixed(py(y) - 4, 2)
         << "\" width=\"8\" height=\"8\" fill=\"" << colour << "\"/>\n";
  }

  void text(double x, double y, const std::string& s, std::string_view anchor, int size) {
    out_ << "<text x=\"" << fixed(x, 1) << "\" y=\"" << fixed(y, 1) << "\" font-size=\"" << size
         << "\" text-anchor=\"" << anchor << "\">" << s << "</text>\n";
  }

 private:
  std::ostream& out_;
  double x0_, y0_;
  Range x_, y_;
};

void begin(std::ostream& out, const std::string& title, int columns, int rows) {
  const double width = columns * panel_width;
  const double height = header_height + rows * panel_height;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << fixed(width, 0) << "\" height=\""
      << fixed(height, 0) << "\" viewBox=\"0 0 " << fixed(width, 0) << ' ' << fixed(height, 0)
      << "\" font-family=\"sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n"
      << "<text x=\"10\" y=\"20\" font-size=\"14\">" << escaped(title) << "</text>\n";
}

}  // namespace

void write_extrapolation_svg(const std::string& title, std::span<const Real> sigma,
                             const PropertyTable& table, std::span<const PropertyFit> fits,
                             std::ostream& out) {
  constexpr int columns = 3;
  const int rows = (table.size() + columns - 1) / columns;
  begin(out, title + ": extrapolation to sigma = 0", columns, std::max(rows, 1));
  const double sigma_max = sigma.empty() ? 1.0 : *std::max_element(sigma.begin(), sigma.end());
  const Range x{0.0, sigma_max * 1.05};
  for (int p = 0; p < table.size(); ++p) {
    const std::vector<double> xs(sigma.begin(), sigma.end());
    const std::vector<double> ys(table.values[p].begin(), table.values[p].end());
    const PropertyFit* fit = nullptr;
    for (const PropertyFit& f : fits) {
      if (f.property == table.rows[p] && !f.singular) fit = &f;
    }
    // The fitted curve from sigma = 0 to the largest sigma.
    std::vector<double> line_x, line_y;
    if (fit) {
      constexpr int steps = 40;
      for (int k = 0; k <= steps; ++k) {
        const double s = sigma_max * k / steps;
        line_x.push_back(s);
        line_y.push_back(fit->at(static_cast<Real>(s)));
      }
    }
    std::vector<double> all = ys;
    all.insert(all.end(), line_y.begin(), line_y.end());
    Range y = range_of(all);
    Panel panel(out, (p % columns) * panel_width, header_height + (p / columns) * panel_height, x, y);
    std::string name(names_of(table.rows[p]).plot_label);
    if (fit) name += "  at 0: " + scientific(fit->coefficients[0]);
    panel.frame(name, "sigma (A)", scientific(y.lo), scientific(y.hi), "0", fixed(x.hi, 2));
    if (fit) {
      panel.line(line_x, line_y, "steelblue");
      panel.square(0.0, fit->coefficients[0], "firebrick");
    }
    panel.points(xs, ys, "black");
  }
  out << "</svg>\n";
}

void write_scattering_svg(const std::string& title, const NonHydResult& n, std::ostream& out) {
  const bool has_ph = !n.p_h.empty() && n.p_h.size() == n.h.size();
  const bool has_pr = !n.p_r.empty();
  begin(out, title + ": scattering", std::max(1, int{has_ph} + int{has_pr}), 1);
  double x0 = 0.0;
  if (has_ph) {
    // log10 P(h); values that are not positive have no logarithm and are left out.
    std::vector<double> hs, logp;
    for (std::size_t k = 0; k < n.h.size(); ++k) {
      if (n.p_h[k] > 0.0) {
        hs.push_back(n.h[k]);
        logp.push_back(std::log10(n.p_h[k]));
      }
    }
    const Range x = range_of(hs), y = range_of(logp);
    Panel panel(out, x0, header_height, x, y);
    panel.frame("log10 P(h)", "h (1/cm)", fixed(y.lo, 2), fixed(y.hi, 2), scientific(x.lo),
                scientific(x.hi));
    panel.line(hs, logp, "steelblue");
    panel.points(hs, logp, "black");
    x0 += panel_width;
  }
  if (has_pr) {
    // Interval centres: the intervals split [0, rmax] evenly.
    std::vector<double> rs, ps;
    const double width = n.rmax_cm / static_cast<double>(n.p_r.size());
    for (std::size_t k = 0; k < n.p_r.size(); ++k) {
      rs.push_back((static_cast<double>(k) + 0.5) * width);
      ps.push_back(n.p_r[k]);
    }
    const Range x{0.0, n.rmax_cm > 0 ? static_cast<double>(n.rmax_cm) : 1.0};
    const Range y = range_of(ps);
    Panel panel(out, x0, header_height, x, y);
    panel.frame("p(r) (1/cm)", "r (cm)", scientific(y.lo), scientific(y.hi), "0", scientific(x.hi));
    panel.line(rs, ps, "steelblue");
    panel.points(rs, ps, "black");
  }
  out << "</svg>\n";
}

}  // namespace mortavel
