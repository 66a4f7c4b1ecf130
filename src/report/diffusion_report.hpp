// DIFFREP: the report of the generalised 6x6 diffusion matrix of a case in
// physical units, with its centre of diffusion and the corrections for the
// extrapolation to zero minibead radius (computed with the results).
#pragma once

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "model/hydro_result.hpp"
#include "model/properties.hpp"
#include "records/outputs.hpp"
#include "solver/derived_properties.hpp"

namespace mortavel {

// The report lines, on the log stream and the results file.
void write_diffusion_report(const Settings& settings, const DiffusionCorrection& d,
                            records::Outputs& out);

}  // namespace mortavel
