/*
 * Gathers each model's quoted values under its ensemble, then turns them into one mean and sample
 * standard deviation per label, in table units. add() only appends; take() builds the summary and
 * erases the ensemble, so a second take returns just the name.
 */
#include "solver/ensemble_values.hpp"

#include <algorithm>
#include <cmath>

#include "core/numeric.hpp"

namespace mortavel {

void EnsembleTally::add(const std::string& ensemble, const std::string& model,
                        std::vector<QuotedValue> values) {
  // The map entry is created on first add; a model added twice counts twice.
  models_[ensemble].emplace_back(model, std::move(values));
}

EnsembleSummary EnsembleTally::take(const std::string& ensemble) {
  EnsembleSummary summary;
  summary.name = ensemble;
  const auto found = models_.find(ensemble);
  if (found == models_.end()) return summary;
  // Each label with its values in table units, in the order first met: a
  // model without rotation, say, leaves its rotational values to the others.
  std::vector<std::pair<EnsembleValue, std::vector<double>>> by_label;
  for (const auto& [model, values] : found->second) {
    summary.models.push_back(model);
    for (const QuotedValue& q : values) {
      auto at = std::find_if(by_label.begin(), by_label.end(),
                             [&](const auto& v) { return v.first.label == q.label; });
      if (at == by_label.end()) {
        EnsembleValue fresh;
        fresh.label = q.label;
        fresh.unit = q.table_unit;
        by_label.push_back({std::move(fresh), {}});
        at = by_label.end() - 1;
      }
      // Scaled to table units here, e.g. a value of 2.5 with table_scale 10 is stored as 25.
      at->second.push_back(q.value * q.table_scale);
    }
  }
  models_.erase(found);
  for (auto& [value, xs] : by_label) {
    const auto n = static_cast<Accum>(xs.size());
    Accum sum = 0.0;
    for (double x : xs) sum += x;
    value.mean = sum / n;
    value.models = static_cast<int>(xs.size());
    // With one model n - 1 is zero, so sd stays empty; for 2 and 4 the mean is 3 and sd is sqrt(2)
    // = 1.414.
    if (xs.size() > 1) {
      Accum squares = 0.0;
      for (double x : xs) squares += (x - value.mean) * (x - value.mean);
      value.sd = std::sqrt(squares / (n - 1.0));
    }
    summary.values.push_back(std::move(value));
  }
  return summary;
}

}  // namespace mortavel
