// FINALRES: the block of final results of a case, with the notes on assumed
// or computed input values, on the log stream and the results file.
#pragma once

#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "model/properties.hpp"
#include "core/settings.hpp"
#include "records/outputs.hpp"

namespace mortavel {

void write_final_results(const Settings& settings, const SolutionConditions& c,
                         const FinalProperties& props, const DerivedProperties& derived,
                         records::Outputs& out);

}  // namespace mortavel
