// The lines of the shell extrapolation: the table of the properties against
// sigma and the intercepts on the log stream, the warnings of singular fits,
// and the full report of every fit for the .ext file.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "model/properties.hpp"
#include "records/outputs.hpp"
#include "shell/extrapolation.hpp"

namespace mortavel {

// FITPRINT: the report of one fit of the points (x, y).
void write_fit_report(std::ostream& report, std::string_view title, const PolyFit& fit,
                      std::span<const Real> x, std::span<const Real> y);

// The lines of `e`, the extrapolation of `table` against `sigma`, in the
// order they have always come: on the console a warning per singular fit,
// on the log the table and the degree-1 intercepts, on `report` (the .ext
// file, or null) every fit and the tables for export, and last, on the
// console, log and results file, a warning per property whose final fit is
// singular.
void write_extrapolation(std::span<const Real> sigma, const PropertyTable& table,
                         const Extrapolation& e, records::Outputs& out, std::ostream* report);

}  // namespace mortavel
