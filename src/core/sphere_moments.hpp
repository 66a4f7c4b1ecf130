// Volume-weighted moments of a model of spheres: each sphere weighs a^3
// (uniform density), so the centre, volume and radius of gyration are those
// of the solid spheres, not of their centres.
#pragma once

#include <array>
#include <span>

#include "core/constants.hpp"
#include "core/numeric.hpp"

namespace mortavel {

struct SphereMoments {
  Accum weight = 0.0;                 // sum of a^3
  std::array<Accum, 3> centre{};      // a^3-weighted centre
  Accum volume = 0.0;                 // (4/3) * 3.14159 * sum of a^3, model units cubed
  Accum rg2 = 0.0;                    // squared radius of gyration, model units squared
};

// With `with_own_size`, each sphere adds its own 0.6 a^2 to the square radius
// of gyration. The model must hold at least one sphere of non-zero radius.
inline SphereMoments sphere_moments(std::span<const Real> x, std::span<const Real> y,
                                    std::span<const Real> z, std::span<const Real> r,
                                    bool with_own_size) {
  SphereMoments m;
  const std::size_t n = r.size();
  Accum cx = 0, cy = 0, cz = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Accum a = r[i];
    const Accum w = a * a * a;
    m.weight += w;
    cx += w * x[i];
    cy += w * y[i];
    cz += w * z[i];
  }
  cx /= m.weight;
  cy /= m.weight;
  cz /= m.weight;
  m.centre = {cx, cy, cz};
  m.volume = m.weight * 4.0 * constants::pi_volume / 3.0;
  Accum moment = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Accum a = r[i];
    const Accum w = a * a * a;
    const Accum dx = x[i] - cx, dy = y[i] - cy, dz = z[i] - cz;
    moment += w * (dx * dx + dy * dy + dz * dz + (with_own_size ? 0.6 * a * a : 0.0));
  }
  m.rg2 = moment / m.weight;
  return m;
}

}  // namespace mortavel
