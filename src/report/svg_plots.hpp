// The figures of a case as SVG text, written with --plots: the extrapolation
// of each property to zero minibead radius (the picture a user needs to trust
// it), the scattering curves and the NMR relaxation per residue. They are
// drawn as a paper's figures are: ticks at round values, the units the field
// uses (Å, Å⁻¹, ns), a power of ten in the axis title rather than on every
// label.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "core/numeric.hpp"
#include "model/nonhyd_result.hpp"
#include "model/properties.hpp"

namespace mortavel {

namespace nmr {
struct NmrResults;
}

// One panel per property (properties with the same value at every sigma,
// such as the relaxation times of a symmetric body, share one panel and are
// named together): the shell values against sigma (Å), the fitted polynomial
// from sigma = 0 to the largest sigma, its value at 0 with one standard
// error as an error bar, and the R of the fit in the panel's corner.
void write_extrapolation_svg(const std::string& title, std::span<const Real> sigma,
                             const PropertyTable& table, std::span<const PropertyFit> fits,
                             std::ostream& out);

// I(q)/I(0) on a log axis against q (Å⁻¹), and p(r) against r (Å) with the
// longest distance marked, each in its panel when computed.
void write_scattering_svg(const std::string& title, const NonHydResult& n, std::ostream& out);

// T1, T2, NOE and T1/T2 of each bond against its residue, one panel each,
// one line per field; bonds that are not valid are gaps.
void write_relaxation_svg(const std::string& title, const nmr::NmrResults& results,
                          std::ostream& out);

// The scattering vector of a P(h) value, in Å⁻¹. h is the modulus of the
// scattering vector, 4π sin(θ)/λ (the argument of the form factors is h
// times a length), in cm⁻¹: q = h · 10⁻⁸.
double scattering_vector_per_angstrom(double h_per_cm);

// NAME-saxs.dat: three columns, q (Å⁻¹), I(q)/I(0) and an error of 0, one
// line per h, after one comment line; what programs that read SAXS curves
// take.
void write_saxs_dat(const NonHydResult& n, std::ostream& out);

}  // namespace mortavel
