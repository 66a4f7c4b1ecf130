// The mean and standard deviation of the quoted values over the models of
// an ensemble: a short table after the last model's, and NAME-ensemble.json.
#pragma once

#include <ostream>

#include "solver/ensemble_values.hpp"

namespace mortavel {

void write_ensemble_table(std::ostream& out, const EnsembleSummary& summary);

// The JSON document of the ensemble (docs/json.md).
void write_ensemble_json(std::ostream& out, const EnsembleSummary& summary);

}  // namespace mortavel
