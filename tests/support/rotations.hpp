// A rigid rotation for the invariance tests: R by an angle about an axis,
// applied to a tensor (R M R^T) or to a vector (R u).
#pragma once

#include <array>
#include <cmath>

#include "core/numeric.hpp"

namespace mortavel::testing {

// R as rows, R M R^T, and R u.
struct Rotation {
  double r[3][3];
  static Rotation about(double angle, double ux, double uy, double uz) {
    const double n = std::sqrt(ux * ux + uy * uy + uz * uz);
    ux /= n, uy /= n, uz /= n;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    return {{{t * ux * ux + c, t * ux * uy - s * uz, t * ux * uz + s * uy},
             {t * ux * uy + s * uz, t * uy * uy + c, t * uy * uz - s * ux},
             {t * ux * uz - s * uy, t * uy * uz + s * ux, t * uz * uz + c}}};
  }
  Mat3 apply(const Mat3& m) const {
    Mat3 out{};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double v = 0;
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) v += r[i][k] * m[idx3(k, l)] * r[j][l];
        out[idx3(i, j)] = Real(v);
      }
    return out;
  }
  std::array<Real, 3> apply(const std::array<Real, 3>& u) const {
    std::array<Real, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = Real(r[i][0] * u[0] + r[i][1] * u[1] + r[i][2] * u[2]);
    return out;
  }
};

}  // namespace mortavel::testing
