// DIFFREP: the generalised 6x6 diffusion matrix of a case in physical units,
// with its centre of diffusion and the corrections for the extrapolation to
// zero minibead radius.
#pragma once

#include "core/case_settings.hpp"
#include "core/numeric.hpp"
#include "core/settings.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "solver/bead_model.hpp"

namespace mortavel {

// Reads IDIFF6 from the main data file (free format; IMODE 25 takes 1 without
// reading) into c.idiff6. When it is 1, writes the report and replaces the
// centre of diffusion (now in cm) and the three tensor blocks of `result` by
// their physical, corrected values; `tensors_physical` then becomes true, and
// false otherwise. unit_cm is the length unit of the last bead model.
void diffrep(const Settings& settings, CaseSettings& c, records::LineSource& data,
             HydroResult& result, const FinalProperties& props, Real unit_cm,
             bool& tensors_physical, records::Outputs& out);

}  // namespace mortavel
