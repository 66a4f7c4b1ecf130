// The JSON results document of a case. The document type stores numbers as
// float, so that the writer prints the shortest text that reads back as the
// same single-precision value: every digit the program computed, no more.
#include "report/json_results.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "report/json_document.hpp"
#include "model/case_names.hpp"
#include "nmr/nmr_case.hpp"
#include "solver/quoted_values.hpp"

namespace mortavel {

namespace {

using Json = JsonDocument;

// JSON has no NaN or infinity; a value that is not finite is written as null.
Json number(Real v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

// Each element goes through number(), so a non-finite entry becomes null in place and the array
// keeps its length.
Json numbers(std::span<const Real> v) {
  Json a = Json::array();
  for (Real x : v) a.push_back(number(x));
  return a;
}

// A 3x3 tensor stored column by column, written as rows.
Json rows_of(const Mat3& m) {
  // The column-major element (i,j) sits at m[i + 3j]. Row 0 therefore collects m[0], m[3] and
  // m[6].
  Json a = Json::array();
  for (int i = 0; i < 3; ++i) a.push_back(Json::array({number(m[i]), number(m[i + 3]), number(m[i + 6])}));
  return a;
}

// Narrows a double result to Real before it is written, so it is held at the same precision as the
// document's other numbers.
Json real_value(double v) { return number(static_cast<Real>(v)); }

// An enumerator outside the listed cases yields an empty string.
const char* treatment_name(Interaction i) {
  switch (i) {
    case Interaction::Oseen: return "direct_oseen";
    case Interaction::Rpy: return "direct_rotne_prager_yamakawa";
    case Interaction::DoubleSum: return "double_sum";
    case Interaction::DoubleSumLarge: return "double_sum_large";
    case Interaction::Iterative: return "iterative";
    case Interaction::FreeDraining: return "free_draining";
  }
  return "";
}

Json case_part(const JsonCase& c) {
  const CaseHeader& h = c.input.header;
  return Json{{"title", trimmed(h.title)},
              {"name", CaseNames(h.nameout).base()},
              {"structure_file", trimmed(h.filestruct)},
              {"input_kind", std::string(c.kind.json_name)},
              {"imode", c.settings.imode()},
              {"treatment", treatment_name(c.settings.inter)},
              {"inter", c.settings.inter_number()}};
}

// A null provenance means field_json writes no provenance key for this field.
ValueField number_field(std::string_view name, Real v, const char* provenance = nullptr) {
  ValueField f;
  f.name = name;
  f.number = v;
  f.provenance = provenance;
  return f;
}

ValueField integer_field(std::string_view name, std::int64_t v) {
  ValueField f;
  f.name = name;
  f.kind = ValueField::Kind::Integer;
  f.integer = v;
  return f;
}

ValueField flag_field(std::string_view name, bool v) {
  ValueField f;
  f.name = name;
  f.kind = ValueField::Kind::Flag;
  f.flag = v;
  return f;
}

// Any path not listed, including the automatic choice, is written as "auto".
const char* solver_name(SolverPath p) {
  switch (p) {
    case SolverPath::Cholesky: return "cholesky";
    case SolverPath::Packed: return "packed";
    case SolverPath::BlockCg: return "cg";
    default: return "auto";
  }
}

// The reserve of 19 counts the 16 fields always pushed plus the three optional ones: max_beads,
// the atomic element radius and the sigma list.
std::vector<ValueField> settings_fields(const JsonCase& c) {
  const Settings& s = c.settings;
  const SolutionConditions& k = c.results.conditions;
  std::vector<ValueField> v;
  v.reserve(19);
  // The provenance says whether the conditions came from the input or were filled in, so a reader
  // can tell defaults from data.
  v.push_back(number_field("temperature_k", k.t, k.t_assumed ? "assumed" : "given"));
  v.push_back(number_field("viscosity_poise", k.eta, k.eta_assumed ? "assumed" : "given"));
  v.push_back(number_field("molecular_weight_da", k.mw, mass_provenance(k)));
  v.push_back(number_field("vbar_cm3_g", k.vbar, vbar_provenance(k)));
  v.push_back(number_field("density_g_cm3", k.rho, k.rho_assumed ? "assumed" : "given"));
  v.push_back(integer_field("extrapolation_degree", s.order));
  v.push_back(flag_field("internal_mode", s.internal));
  v.push_back(flag_field("advanced_mode", s.advanced));
  v.push_back(number_field("factort", s.factort));
  v.push_back(number_field("factorr", s.factorr));
  v.push_back(number_field("factorv", s.factorv));
  v.push_back(integer_field("ivolg", s.ivolg));
  v.push_back(integer_field("ivolr", s.ivolr));
  v.push_back(integer_field("ivolv", s.ivolv));
  ValueField solver;
  solver.name = "solver";
  solver.kind = ValueField::Kind::Text;
  solver.text = solver_name(s.solver);
  v.push_back(std::move(solver));
  // Only an idiff6 of exactly 1 counts as asked; any other value is false.
  v.push_back(flag_field("diffusion_matrix_asked", c.input.idiff6 == 1));
  if (s.max_beads) v.push_back(integer_field("max_beads", *s.max_beads));
  if (c.input.aer) v.push_back(number_field("atomic_element_radius_angstrom", *c.input.aer));
  if (!c.sigma.empty()) {
    ValueField sigma;
    sigma.name = "sigma_angstrom";
    sigma.kind = ValueField::Kind::Numbers;
    sigma.numbers.assign(c.sigma.begin(), c.sigma.end());
    v.push_back(std::move(sigma));
  }
  return v;
}

// Fields follow the order of c.properties. The provenance is "single_bead_model" when there is no
// sigma series and "extrapolated" otherwise.
std::vector<ValueField> properties_fields(const JsonCase& c) {
  const FinalProperties& p = c.results.props;
  const char* provenance = c.sigma.empty() ? "single_bead_model" : "extrapolated";
  std::vector<ValueField> v;
  v.reserve(c.properties.size());
  for (Property row : c.properties) {
    // The test relies on Tau1 to Tau5 being consecutive in the Property enumeration, with Dr
    // checked on its own.
    const bool is_rotation = row == Property::Dr || (row >= Property::Tau1 && row <= Property::Tau5);
    // A rotation property is undefined when the results mark rotation as not defined. Intrinsic
    // viscosity is undefined when it holds the not_computed sentinel. Either case writes NaN,
    // which number() prints as a null value tagged "not_computed".
    const bool undefined = (is_rotation && !p.rotation_defined) ||
                           (row == Property::IntrinsicViscosity && p[row] == not_computed);
    const std::string_view name = names_of(row).json_field;
    if (undefined) {
      v.push_back(number_field(name, std::numeric_limits<Real>::quiet_NaN(), "not_computed"));
      continue;
    }
    ValueField f = number_field(name, p[row], provenance);
    // One standard error of the extrapolated intercept: it measures the
    // extrapolation to zero sigma only, not the model or the method.
    if (!c.sigma.empty()) {
      // The uncertainty starts as NaN, which is printed as null. Only a fit for this property that
      // is not singular and has an intercept error replaces it, and the last such fit in c.fits
      // wins.
      f.has_uncertainty = true;
      f.uncertainty = std::numeric_limits<Real>::quiet_NaN();
      for (const PropertyFit& fit : c.fits) {
        if (fit.property == row && !fit.singular && fit.intercept_error) {
          f.uncertainty = static_cast<Real>(*fit.intercept_error);
        }
      }
    }
    v.push_back(std::move(f));
  }
  return v;
}

// The values papers quote that the properties give: D20,w, s20,w, the Stokes
// radius, f/f0 and tau_c, each with the uncertainty carried from its fit.
std::vector<ValueField> derived_fields(const JsonCase& c) {
  // Only quoted values flagged is_derived are kept. Each keeps an uncertainty key even when the
  // fit gave none; that key is then NaN, which prints as null.
  std::vector<ValueField> v;
  v.reserve(5);
  for (const QuotedValue& q :
       quoted_values(c.results.conditions, c.results.props, c.fits, c.properties)) {
    if (!q.is_derived) continue;
    ValueField f = number_field(q.json_field, static_cast<Real>(q.value));
    f.has_uncertainty = true;
    f.uncertainty = q.uncertainty ? static_cast<Real>(*q.uncertainty) : std::numeric_limits<Real>::quiet_NaN();
    v.push_back(std::move(f));
  }
  return v;
}

// Integer, flag, text and list fields are written as bare values. A Number field is bare when
// is_object() is false; otherwise it becomes an object with "value" and whichever of provenance
// and uncertainty it carries.
Json field_json(const ValueField& f) {
  switch (f.kind) {
    case ValueField::Kind::Integer: return Json(f.integer);
    case ValueField::Kind::Flag: return Json(f.flag);
    case ValueField::Kind::Text: return Json(std::string(f.text));
    case ValueField::Kind::Numbers: return numbers(f.numbers);
    case ValueField::Kind::Number: break;
  }
  if (!f.is_object()) return number(f.number);
  Json j{{"value", number(f.number)}};
  if (f.provenance) j["provenance"] = f.provenance;
  if (f.has_uncertainty) j["uncertainty"] = number(f.uncertainty);
  return j;
}

// The object type is std::map, so keys come out sorted by name rather than in push order. A
// repeated name keeps the last field.
Json part_json(const std::vector<ValueField>& fields) {
  Json j = Json::object();
  for (const ValueField& f : fields) j[std::string(f.name)] = field_json(f);
  return j;
}

// Each property row maps to its values over the sigma series. A fit's degree is its coefficient
// count minus one, so three coefficients give degree 2.
Json shell_table_part(const JsonCase& c) {
  Json rows = Json::object();
  for (int k = 0; k < c.table.size(); ++k) rows[std::string(names_of(c.table.rows[k]).json_field)] = numbers(c.table.values[k]);
  Json fits = Json::object();
  for (const PropertyFit& f : c.fits) {
    fits[std::string(names_of(f.property).json_field)] = Json{{"degree", static_cast<int>(f.coefficients.size()) - 1},
                                        {"coefficients", numbers(f.coefficients)},
                                        {"standard_deviation", number(f.standard_deviation)},
                                        {"correlation_coefficient", number(f.correlation)},
                                        {"singular", f.singular},
                                        {"intercept_standard_error",
                                         f.intercept_error ? real_value(*f.intercept_error) : Json(nullptr)}};
  }
  return Json{{"sigma_angstrom", numbers(c.sigma)}, {"properties", rows}, {"fits", fits}};
}

Json diffusion_part(const DiffusionMatrix& d) {
  return Json{{"centre_of_diffusion_cm", numbers(d.centre_cm)},
              {"dtt_cm2_s", rows_of(d.dtt)},
              {"drt_cm_s", rows_of(d.drt)},
              {"drr_per_s", rows_of(d.drr)}};
}

// The longest distance is always written. Covolume, scattering and distance distribution appear
// only when their results are present.
Json non_hydrodynamic_part(const NonHydResult& n) {
  Json j{{"longest_distance_cm", number(n.longest_distance_cm)}};
  if (n.has_covolume) {
    j["covolume"] = Json{{"trials", n.trials},
                         {"covolume_cm3", number(n.covolume_cm3)},
                         {"error_cm3", number(n.covolume_error_cm3)}};
  }
  if (!n.p_h.empty()) {
    Json p = Json::array();
    // The p_h values are doubles and are narrowed to Real one by one before number() checks them.
    for (double v : n.p_h) p.push_back(number(static_cast<Real>(v)));
    j["scattering"] = Json{{"h_per_cm", numbers(n.h)}, {"p_h", p}};
  }
  if (!n.p_r.empty()) {
    // The intervals split [0, rmax] evenly; r is the centre of each.
    const Real width = n.rmax_cm / static_cast<Real>(n.p_r.size());
    std::vector<Real> r;
    for (std::size_t k = 0; k < n.p_r.size(); ++k) r.push_back((static_cast<Real>(k) + 0.5f) * width);
    j["distance_distribution"] =
        Json{{"rmax_cm", number(n.rmax_cm)}, {"r_cm", numbers(r)}, {"p_r_per_cm", numbers(n.p_r)}};
  }
  return j;
}

// The rotational diffusion analysis and the relaxation of every bond at every
// field. Bonds that could not be built have null values.
Json nmr_part(const CaseInput& input, const nmr::NmrResults& n) {
  const nmr::RotationalAnalysis& a = n.analysis;
  Json axes = Json::array();
  for (int k = 0; k < 3; ++k)
    axes.push_back(Json::array({number(a.frame[idx3(k, 0)]), number(a.frame[idx3(k, 1)]),
                                number(a.frame[idx3(k, 2)])}));
  Json times = Json::array();
  for (double t : a.tau) times.push_back(real_value(t));
  const char* labels = "xyz";
  Json labelled = Json::array();
  for (int k = 0; k < 3; ++k) {
    // Index k is labelled x if it equals a.x, y if it equals a.y, and z otherwise. With a.x = 2
    // and a.y = 0 the labels read y, z, x.
    const int label = k == a.x ? 0 : k == a.y ? 1 : 2;
    labelled.push_back(std::string(1, labels[label]));
  }
  Json rotation{{"principal_values_per_s", numbers(a.d)},
                {"principal_axes", axes},
                {"axis_labels", labelled},
                {"mean_per_s", real_value(a.mean)},
                {"anisotropy_per_s", real_value(a.anisotropy)},
                {"relaxation_times_s", times},
                {"correlation_time_s", real_value(a.tau_harmonic)}};
  Json fields = Json::array();
  for (const nmr::FieldResults& f : n.fields) {
    Json bonds = Json::array();
    // Only the first real_count dipoles are written. n.dipoles and each field's dipoles are
    // indexed in parallel, so both must hold at least that many entries.
    for (int i = 0; i < n.real_count; ++i) {
      const nmr::Dipole& d = n.dipoles[static_cast<std::size_t>(i)];
      const nmr::DipoleRelaxation& r = f.dipoles[static_cast<std::size_t>(i)];
      Json b{{"residue", d.residue}, {"chain", std::string(1, d.chain)}, {"residue_name", d.name},
             {"valid", d.is_valid}};
      for (const auto& [name, value] : {std::pair{"t1_s", r.t1}, std::pair{"t2_s", r.t2},
                                        std::pair{"noe", r.noe}, std::pair{"t1_t2", r.t1_t2}})
        b[name] = d.is_valid ? real_value(value) : Json(nullptr);
      bonds.push_back(b);
    }
    fields.push_back(Json{{"field_t", real_value(f.terms.field_t)},
                          {"proton_frequency_mhz", real_value(f.terms.nu_h_mhz)},
                          {"valid_bonds", f.valid_count},
                          {"mean_t1_t2", f.mean_t1_t2 ? real_value(*f.mean_t1_t2) : Json(nullptr)},
                          {"bonds", bonds}});
  }
  // Dereferences input.nmr whenever c.nmr is set, so a caller that fills c.nmr must also have
  // input.nmr set.
  return Json{{"bond_kind", input.nmr->iflag}, {"rotational_diffusion", rotation}, {"fields", fields}};
}

}  // namespace

// Writes the fixed keys format, format_version, case, settings, properties and derived, then adds
// each optional section only when its data exists.
void write_json_results(const JsonCase& c, std::ostream& out) {
  const CaseValues values = case_values(c);
  Json doc{{"format", "mortavel-results"},
           {"format_version", 1},
           {"case", case_part(c)},
           {"settings", part_json(values.settings)},
           {"properties", part_json(values.properties)},
           {"derived", part_json(values.derived)}};
  // The shell series needs both a sigma list and a non-empty property table.
  if (!c.sigma.empty() && c.table.size() > 0) doc["shell_series"] = shell_table_part(c);
  if (values.diffusion) doc["diffusion_matrix"] = diffusion_part(*values.diffusion);
  if (c.input.non_hydrodynamic_properties) {
    doc["non_hydrodynamic"] = non_hydrodynamic_part(c.results.non_hydrodynamic_properties);
  }
  if (c.nmr) doc["nmr"] = nmr_part(c.input, *c.nmr);
  if (c.results.union_volume_cm3) {
    doc["union_volume"] = Json{{"volume_cm3", real_value(*c.results.union_volume_cm3)},
                               {"model", c.sigma.empty() ? "bead_model" : "primary_model"}};
  }
  // The warnings key is always present, as an empty array when there are none.
  doc["warnings"] = Json(std::vector<std::string>(c.warnings.begin(), c.warnings.end()));
  // Titles, names and residue names are bytes from the user's files: a byte
  // that is not valid UTF-8 becomes U+FFFD rather than stopping the run.
  out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

// Builds the settings, properties and derived field lists, and passes the optional diffusion
// matrix through unchanged.
CaseValues case_values(const JsonCase& c) {
  return CaseValues{settings_fields(c), properties_fields(c), derived_fields(c), c.results.diffusion};
}

// Lets a caller compare a value with what a reader of the JSON gets, rather than with the float
// itself.
double printed_value(float v) {
  // The digits and the exponent the writer prints (the layout of the text
  // changes neither), then the reading of any JSON reader: the double
  // nearest to digits x 10^exponent.
  if (!std::isfinite(v)) return static_cast<double>(v);
  // Zero returns early with its sign kept. The digit generation below is given only positive
  // magnitudes.
  if (v == 0.0f) return std::signbit(v) ? -0.0 : 0.0;
  const bool negative = std::signbit(v);
  char digits[32];
  int length = 0;
  int exponent = 0;
  // grisu2 yields the shortest decimal digits of the magnitude with no point, so the value is
  // digits × 10^exponent.
  nlohmann::detail::dtoa_impl::grisu2(digits, length, exponent, negative ? -v : v);
  // At most nine digits: an integer a double holds exactly. Powers of ten
  // up to 10^22 are exact too, so one product or quotient is the correctly
  // rounded value a reader gets.
  static constexpr std::array<double, 23> powers{1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double x = 0.0;
  // With at most 15 digits the integer stays below 2^53 and converts exactly. With |exponent| ≤ 22
  // the power of ten is exact, so one operation rounds correctly. For example, 0.1f gives digits
  // "1" and exponent -1, so x = 1 / 10.
  if (length <= 15 && exponent >= -22 && exponent <= 22) {
    std::uint64_t d = 0;
    for (int i = 0; i < length; ++i) d = d * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    x = exponent >= 0 ? static_cast<double>(d) * powers[static_cast<std::size_t>(exponent)]
                      : static_cast<double>(d) / powers[static_cast<std::size_t>(-exponent)];
  } else {
    // Outside that range the text "digits e exponent" is built, such as "1e-30" for 1e-30f, and
    // from_chars parses it to the nearest double.
    char text[64];
    char* end = std::copy(digits, digits + length, text);
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    std::from_chars(text, end, x);
  }
  // The sign is applied after conversion, because the digits were produced from the magnitude.
  return negative ? -x : x;
}

}  // namespace mortavel
