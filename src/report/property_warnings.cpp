// The checks of the final properties and the likely causes of bad values.
#include "report/property_warnings.hpp"

#include <charconv>  // for to_chars
#include <cmath>

#include "records/layout.hpp"

namespace mortavel {

namespace {

// Below this many minibeads a shell no longer outlines the particle; the
// automatic bounds aim at hundreds.
constexpr int few_minibeads = 10;

// Dr and the five relaxation times count as rotational; the range test relies on Tau1 through Tau5
// being consecutive in Property, and the numbering of the times in property_warnings relies on it
// too.
bool is_rotational(Property p) {
  return p == Property::Dr || (p >= Property::Tau1 && p <= Property::Tau5);
}

// NaN fails v > 0 as well, so NaN, zero, negative and infinite values all count as unphysical.
bool is_unphysical(Real v) { return !(v > 0.0f) || std::isinf(v); }

// What is wrong with the value, in a few words.
std::string state_of(Property p, Real v) {
  // NaN and infinity are named before the sign is described, so only a finite value reaches the
  // printed form with its unit.
  if (std::isnan(v)) return "is not a number";
  if (std::isinf(v)) return "is infinite";
  std::string shown = records::format("(1P,E10.3)", {v});  // one line, blank-led
  // The formatted record is cut down to the number alone, without its leading blanks or its
  // trailing line end, before the unit is added.
  shown = shown.substr(shown.find_first_not_of(' '));
  shown.pop_back();  // the line's end
  return "is not positive (" + shown + " " + std::string(names_of(p).unit) + ")";
}

// The same for several relaxation times at once.
std::string state_of_times(const std::vector<Real>& values) {
  bool nan = false, inf = false, low = false;
  for (Real v : values) {
    nan = nan || std::isnan(v);
    inf = inf || std::isinf(v);
    // low marks a finite bad value; when more than one of the three kinds occurs, for example one
    // NaN time and one negative time, the wording below covers them all.
    low = low || (!std::isnan(v) && !std::isinf(v));
  }
  if (nan + inf + low > 1) return "are not positive or not finite";
  if (nan) return "are not numbers";
  if (inf) return "are infinite";
  return "are not positive";
}

std::string sigma_text(Real sigma) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, sigma, std::chars_format::fixed, 3);
  return std::string(buf, r.ptr);
}

// The likely cause, from the most specific to the most general.
std::string cause_of(Property p, const Settings& s, const SolutionConditions& c,
                     const ModelFacts& m) {
  // The first test that matches decides, so with VBAR x RHO at 1 or more and MW at 0, the
  // sedimentation warning names the buoyancy and not the missing weight.
  if (p == Property::Sedimentation && !(c.buoyancy() > 0.0f)) {
    return "VBAR x RHO is 1 or more, so the particle does not sediment in this solution";
  }
  if ((p == Property::Sedimentation || p == Property::IntrinsicViscosity) && c.mw == 0.0f) {
    return "MW is 0; give the molecular weight";
  }
  if (s.inter == Interaction::FreeDraining && m.is_extrapolated) {
    return "--inter 9 leaves out the hydrodynamic interaction, and without it the shell models "
           "do not extrapolate to the particle; use --inter 1";
  }
  // These hints apply only to a one-bead model that is not a shell series, and only when that
  // property's flag is 0; other properties fall through to the later causes.
  if (!m.is_extrapolated && m.beads == 1) {
    if (p == Property::Rg && s.ivolg == 0) return "use --ivolg 1 for a single bead";
    if (is_rotational(p) && s.ivolr == 0) return "use --ivolr 1 for a single bead";
    if (p == Property::IntrinsicViscosity && s.ivolv == 0) return "use --ivolv 1 for a single bead";
  }
  if (m.is_extrapolated && m.fewest_minibeads < few_minibeads) {
    return "the shell of sigma=" + sigma_text(m.fewest_sigma) + " Angstroms has only " +
           std::to_string(m.fewest_minibeads) +
           (m.fewest_minibeads == 1 ? " minibead" : " minibeads") +
           ", too few to outline the particle; lower SIGMAMAX";
  }
  if (m.is_extrapolated) {
    return "the extrapolation to zero minibead radius left the physical range; check the shells "
           "and their fits (--internal writes them to NAME.ext, --plots draws them)";
  }
  return "check the bead model (overlapping or nearly coincident beads) and the treatment (--inter)";
}

}  // namespace

std::vector<std::string> property_warnings(const Settings& settings, const SolutionConditions& c,
                                           const FinalProperties& props, const ModelFacts& model) {
  std::vector<std::string> lines;
  std::string times;  // "(1), (3)": the relaxation times that are not physical
  std::vector<Real> time_values;
  // Properties are visited in the case's table order; rotational ones are skipped when no rotation
  // was defined, and [eta] is skipped under the iterative treatment.
  for (Property p : model.properties) {
    if (is_rotational(p) && !props.rotation_defined) continue;
    if (p == Property::IntrinsicViscosity && settings.inter == Interaction::Iterative) continue;
    const Real v = props[p];
    const bool is_time = p >= Property::Tau1 && p <= Property::Tau5;
    if (is_unphysical(v) && !is_time) {
      lines.push_back(" *** Warning: the " + std::string(property_description(p)) + " " +
                      state_of(p, v) + ": " + cause_of(p, settings, c, model));
    }
    if (is_unphysical(v) && is_time) {
      // Example: if Tau1 and Tau3 are bad, times becomes "(1), (3)" and time_values holds their
      // two values.
      times += (times.empty() ? "(" : ", (") +
               std::to_string(static_cast<int>(p) - static_cast<int>(Property::Tau1) + 1) + ")";
      time_values.push_back(v);
    }
    // The five times share one line, in their place in the table.
    if (p == Property::Tau5 && !time_values.empty()) {
      const std::string what =
          time_values.size() == 1
              ? "relaxation time " + times + " " + state_of(Property::Tau1, time_values[0])
              : "relaxation times " + times + " " + state_of_times(time_values);
      lines.push_back(" *** Warning: the " + what + ": " + cause_of(Property::Tau1, settings, c, model));
    }
  }
  return lines;
}

void write_property_warnings(const Settings& settings, const SolutionConditions& c,
                             const FinalProperties& props, const ModelFacts& model,
                             records::Outputs& out) {
  for (const std::string& line : property_warnings(settings, c, props, model))
    records::emit_text(out, records::Console | records::Log | records::Res, line + "\n");
}

}  // namespace mortavel
