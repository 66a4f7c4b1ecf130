// The largest lengths a structure or a case may give, and the test every
// reader applies to them before anything is computed.
#pragma once

#include <cmath>

namespace mortavel::limits {

// Coordinates, radii and semi-axes of a structure in its own unit of length
// (angstrom, or the unit of a bead file), and the lengths in angstrom of the
// main data file (AER, SPACING, SIGMAMIN, SIGMAMAX), are at most this in
// magnitude. A million angstroms is a tenth of a millimetre, a thousand times
// the largest virus: a number beyond it is a value in the wrong unit or a
// damaged file. Within it the squares of distances (1e13 at most), the cubes
// of radii that the volumes and the viscosity sum over 20000 beads, and the
// fifth powers of the rotation sums all stay far inside single precision,
// which overflows near 3.4e38; coordinates of 1e19 already overflow there.
constexpr double max_length = 1.0e6;

// Whether `v` is finite and within max_length in magnitude.
inline bool is_length(double v) { return std::fabs(v) <= max_length; }  // false for NaN

// The largest r of a distance distribution, cm. A centimetre is ten thousand
// times the longest particle the model units above allow; beyond it the
// largest r in model units would leave single precision.
constexpr double max_distance_cm = 1.0;

}  // namespace mortavel::limits
