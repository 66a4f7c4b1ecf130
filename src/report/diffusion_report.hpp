// DIFFREP: the generalised 6x6 diffusion matrix of a case in physical units,
// with its centre of diffusion and the corrections for the extrapolation to
// zero minibead radius.
#pragma once

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "model/hydro_result.hpp"
#include "model/properties.hpp"
#include "records/outputs.hpp"

namespace mortavel {

// The 6x6 matrix of the last solver call in physical units, and the same
// divided by the ratios of its traces to the final Dt and Dr (FACTTRA,
// FACTROT, and their mean FACTCOU for the coupling block), so that it agrees
// with the extrapolated values.
struct DiffusionCorrection {
  DiffusionMatrix physical;
  DiffusionMatrix corrected;
  double facttra = 1.0;
  double factrot = 1.0;
  double factcou = 1.0;
};

// `unit_cm` is the length unit of the last bead model.
DiffusionCorrection correct_diffusion(const HydroResult& result, const FinalProperties& props,
                                      const SolutionConditions& cond, Real unit_cm);

// The report lines, on the log stream and the results file.
void write_diffusion_report(const Settings& settings, const DiffusionCorrection& d,
                            records::Outputs& out);

}  // namespace mortavel
