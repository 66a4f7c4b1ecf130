// The JSON results document of a case. The document type stores numbers as
// float, so that the writer prints the shortest text that reads back as the
// same single-precision value: every digit the program computed, no more.
#include "report/json_results.hpp"

#include <cmath>
#include <cstdlib>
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

Json numbers(std::span<const Real> v) {
  Json a = Json::array();
  for (Real x : v) a.push_back(number(x));
  return a;
}

// A 3x3 tensor stored column by column, written as rows.
Json rows_of(const Mat3& m) {
  Json a = Json::array();
  for (int i = 0; i < 3; ++i) a.push_back(Json::array({number(m[i]), number(m[i + 3]), number(m[i + 6])}));
  return a;
}

Json real_value(double v) { return number(static_cast<Real>(v)); }

Json with_provenance(Real v, const char* provenance) {
  return Json{{"value", number(v)}, {"provenance", provenance}};
}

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

Json settings_part(const JsonCase& c) {
  const Settings& s = c.settings;
  const SolutionConditions& k = c.results.conditions;
  Json j{{"temperature_k", with_provenance(k.t, k.t_assumed ? "assumed" : "given")},
         {"viscosity_poise", with_provenance(k.eta, k.eta_assumed ? "assumed" : "given")},
         {"molecular_weight_da", with_provenance(k.mw, mass_provenance(k))},
         {"vbar_cm3_g", with_provenance(k.vbar, vbar_provenance(k))},
         {"density_g_cm3", with_provenance(k.rho, k.rho_assumed ? "assumed" : "given")},
         {"extrapolation_degree", s.order},
         {"internal_mode", s.internal},
         {"advanced_mode", s.advanced},
         {"factort", s.factort},
         {"factorr", s.factorr},
         {"factorv", s.factorv},
         {"ivolg", s.ivolg},
         {"ivolr", s.ivolr},
         {"ivolv", s.ivolv},
         {"solver", s.solver == SolverPath::Cholesky ? "cholesky"
                    : s.solver == SolverPath::Packed ? "packed"
                    : s.solver == SolverPath::BlockCg ? "cg"
                                                      : "auto"},
         {"diffusion_matrix_asked", c.input.idiff6 == 1}};
  if (s.max_beads) j["max_beads"] = *s.max_beads;
  if (c.input.aer) j["atomic_element_radius_angstrom"] = number(*c.input.aer);
  if (!c.sigma.empty()) j["sigma_angstrom"] = numbers(c.sigma);
  return j;
}

Json properties_part(const JsonCase& c) {
  const FinalProperties& p = c.results.props;
  const char* provenance = c.sigma.empty() ? "single_bead_model" : "extrapolated";
  Json j = Json::object();
  for (Property row : c.properties) {
    const bool is_rotation = row == Property::Dr || (row >= Property::Tau1 && row <= Property::Tau5);
    const bool undefined = (is_rotation && !p.rotation_defined) ||
                           (row == Property::IntrinsicViscosity && p[row] == not_computed);
    Json value = undefined ? Json{{"value", nullptr}, {"provenance", "not_computed"}}
                           : with_provenance(p[row], provenance);
    // One standard error of the extrapolated intercept: it measures the
    // extrapolation to zero sigma only, not the model or the method.
    if (!undefined && !c.sigma.empty()) {
      value["uncertainty"] = nullptr;
      for (const PropertyFit& f : c.fits) {
        if (f.property == row && !f.singular && f.intercept_error) {
          value["uncertainty"] = real_value(*f.intercept_error);
        }
      }
    }
    j[std::string(names_of(row).json_field)] = value;
  }
  return j;
}

// The values papers quote that the properties give: D20,w, s20,w, the Stokes
// radius, f/f0 and tau_c, each with the uncertainty carried from its fit.
Json derived_part(const JsonCase& c) {
  Json j = Json::object();
  for (const QuotedValue& q :
       quoted_values(c.results.conditions, c.results.props, c.fits, c.properties)) {
    if (!q.is_derived) continue;
    j[std::string(q.json_field)] =
        Json{{"value", real_value(q.value)},
             {"uncertainty", q.uncertainty ? real_value(*q.uncertainty) : Json(nullptr)}};
  }
  return j;
}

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

Json non_hydrodynamic_part(const NonHydResult& n) {
  Json j{{"longest_distance_cm", number(n.longest_distance_cm)}};
  if (n.has_covolume) {
    j["covolume"] = Json{{"trials", n.trials},
                         {"covolume_cm3", number(n.covolume_cm3)},
                         {"error_cm3", number(n.covolume_error_cm3)}};
  }
  if (!n.p_h.empty()) {
    Json p = Json::array();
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
  return Json{{"bond_kind", input.nmr->iflag}, {"rotational_diffusion", rotation}, {"fields", fields}};
}

}  // namespace

void write_json_results(const JsonCase& c, std::ostream& out) {
  Json doc{{"format", "mortavel-results"},
           {"format_version", 1},
           {"case", case_part(c)},
           {"settings", settings_part(c)},
           {"properties", properties_part(c)},
           {"derived", derived_part(c)}};
  if (!c.sigma.empty() && c.table.size() > 0) doc["shell_series"] = shell_table_part(c);
  if (c.results.diffusion) doc["diffusion_matrix"] = diffusion_part(*c.results.diffusion);
  if (c.input.non_hydrodynamic_properties) {
    doc["non_hydrodynamic"] = non_hydrodynamic_part(c.results.non_hydrodynamic_properties);
  }
  if (c.nmr) doc["nmr"] = nmr_part(c.input, *c.nmr);
  if (c.results.union_volume_cm3) {
    doc["union_volume"] = Json{{"volume_cm3", real_value(*c.results.union_volume_cm3)},
                               {"model", c.sigma.empty() ? "bead_model" : "primary_model"}};
  }
  doc["warnings"] = Json(std::vector<std::string>(c.warnings.begin(), c.warnings.end()));
  // Titles, names and residue names are bytes from the user's files: a byte
  // that is not valid UTF-8 becomes U+FFFD rather than stopping the run.
  out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

JsonDocument json_values(const JsonCase& c) {
  Json doc{{"settings", settings_part(c)}, {"properties", properties_part(c)}, {"derived", derived_part(c)}};
  if (c.results.diffusion) doc["diffusion_matrix"] = diffusion_part(*c.results.diffusion);
  doc["warnings"] = Json(std::vector<std::string>(c.warnings.begin(), c.warnings.end()));
  return doc;
}

double printed_value(float v) {
  // The writer's own conversion, then the reading of any JSON reader.
  char text[64];
  char* end = nlohmann::detail::to_chars(text, text + sizeof text - 1, v);
  *end = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace mortavel
