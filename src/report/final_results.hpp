// FINALRES: the block of final results of a case, with the notes on assumed
// or computed input values, on the log stream and the results file.
#pragma once

#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "model/properties.hpp"
#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "report/kind_report.hpp"

namespace mortavel {

void write_final_results(const Settings& settings, const KindReport& kind,
                         const SolutionConditions& c,
                         const FinalProperties& props, const DerivedProperties& derived,
                         records::Outputs& out);

}  // namespace mortavel
