// Plots of a case as SVG text, written with --plots: the extrapolation of each
// property to zero minibead radius, the picture a user needs to trust it, and
// the scattering curves.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "core/numeric.hpp"
#include "model/nonhyd_result.hpp"
#include "model/properties.hpp"

namespace mortavel {

// One panel per table row: the shell values against sigma (angstrom), the
// fitted polynomial from sigma = 0 to the largest sigma, and its value at 0.
void write_extrapolation_svg(const std::string& title, std::span<const Real> sigma,
                             const PropertyTable& table, std::span<const PropertyFit> fits,
                             std::ostream& out);

// P(h) on a log scale and p(r), each in its panel when computed.
void write_scattering_svg(const std::string& title, const NonHydResult& n, std::ostream& out);

}  // namespace mortavel
