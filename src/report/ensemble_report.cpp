/*
 * Writes one ensemble summary in two forms, a short text table and an ordered JSON document, both
 * read from the same EnsembleSummary. That summary holds the ensemble's name, the names of the
 * models that ended well, and for each value its mean, an optional standard deviation, a unit and
 * the number of models it was averaged over. The table names the JSON file, NAME-ensemble.json,
 * that goes with it.
 */
#include "report/ensemble_report.hpp"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "report/quoted_table.hpp"

namespace mortavel {

void write_ensemble_table(std::ostream& out, const EnsembleSummary& e) {
  // With no model, one line and a blank line are written, and the JSON file is not named.
  if (e.models.empty()) {
    out << e.name << ": no model ended well: no mean over the models\n\n";
    return;
  }
  out << e.name << ": mean and standard deviation over " << e.models.size() << " model"
      << (e.models.size() == 1 ? "" : "s") << " (results: " << e.name << "-ensemble.json)\n";
  for (const EnsembleValue& v : e.values) {
    const ValueText text = value_with_uncertainty(v.mean, v.sd);
    // snprintf cuts a longer line at 199 characters. The "sd " string is a temporary that lives to
    // the end of the call, so its c_str() is still valid while snprintf reads it.
    char line[200];
    std::snprintf(line, sizeof line, "  %-6s %14s %-14s %s", v.label.c_str(), text.value.c_str(),
                  text.uncertainty.empty() ? "" : ("sd " + text.uncertainty).c_str(), v.unit.c_str());
    // An empty sd or unit still leaves the %-14s padding, so trailing blanks are trimmed before
    // the line is written.
    std::string s(line);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    out << s;
    // The count is written only when a value was averaged over a number of models other than the
    // ensemble's.
    if (v.models != static_cast<int>(e.models.size())) out << "  (" << v.models << " models)";
    out << "\n";
  }
  out << "\n";
}

void write_ensemble_json(std::ostream& out, const EnsembleSummary& e) {
  using Json = nlohmann::ordered_json;
  // JSON has no NaN or infinity, so a non-finite mean or sd becomes null, the same as a missing
  // sd.
  const auto number = [](double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); };
  Json values = Json::object();
  for (const EnsembleValue& v : e.values) {
    values[v.label] = Json{{"mean", number(v.mean)},
                           {"sd", v.sd ? number(*v.sd) : Json(nullptr)},
                           {"unit", v.unit},
                           {"models", v.models}};
  }
  const Json doc{{"ensemble", e.name},
                 {"models", e.models.size()},
                 {"model_names", e.models},
                 {"values", values}};
  // Indent of 2, non-ASCII text kept as it is, and invalid UTF-8 in a name replaced instead of
  // throwing.
  out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace mortavel
