// Number roles: what is stored, and what sums are carried in.
#pragma once

#include <array>

namespace mortavel {

// Models, tensors and results are stored in single precision, as the file
// formats and the reports expect.
using Real = float;
// Sums, dot products, moments and everything handed to LAPACK helpers.
using Accum = double;

// A 3x3 matrix stored column by column: element (k, l), 0-based, is m[k + 3*l].
using Mat3 = std::array<Real, 9>;

constexpr int idx3(int k, int l) { return k + 3 * l; }

}  // namespace mortavel
