// The quoted values of the models of an ensemble (the models of an NMR
// entry, each run as its own case) brought together: the mean and the
// standard deviation of each value over the models that ended well.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "solver/quoted_values.hpp"

namespace mortavel {

// One value over the models, in the unit of the command line's table.
struct EnsembleValue {
  std::string label;  // "Dt", "Rh", ...
  std::string unit;   // "1e-7 cm2/s"; empty for a ratio
  double mean = 0.0;
  std::optional<double> sd;  // sample standard deviation (n - 1); none for one model
  int models = 0;            // the models that give the value
};

struct EnsembleSummary {
  std::string name;                 // the ensemble's base name
  std::vector<std::string> models;  // the base names of the models that ended well
  std::vector<EnsembleValue> values;  // in the order the table lists them
};

// The models of each ensemble as they end, until its summary is taken.
class EnsembleTally {
 public:
  void add(const std::string& ensemble, const std::string& model, std::vector<QuotedValue> values);
  // The summary of `ensemble` (no model and no value when none ended well);
  // its models are forgotten.
  EnsembleSummary take(const std::string& ensemble);

 private:
  std::map<std::string, std::vector<std::pair<std::string, std::vector<QuotedValue>>>> models_;
};

}  // namespace mortavel
