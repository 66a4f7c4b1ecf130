// Bead models shared by the solver benchmarks.
#pragma once

#include <cmath>
#include <numbers>

#include "model/bead_model.hpp"

namespace mortavel::bench {

// n touching beads evenly spread on a sphere of radius 50 (Fibonacci
// lattice), lifted so that the model starts at 0 on every axis, as the shell
// models of a voxel case do.
inline BeadModel shell(int n) {
  BeadModel b;
  const double big_r = 50.0, golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
  const double sigma = big_r * std::sqrt(4.0 * std::numbers::pi / n) / 2.2;
  const double lift = big_r + sigma;
  for (int i = 0; i < n; ++i) {
    const double y = 1.0 - 2.0 * (i + 0.5) / n;
    const double ring = std::sqrt(1.0 - y * y);
    b.add(static_cast<Real>(lift + big_r * ring * std::cos(golden * i)),
          static_cast<Real>(lift + big_r * y),
          static_cast<Real>(lift + big_r * ring * std::sin(golden * i)),
          static_cast<Real>(sigma));
  }
  return b;
}

}  // namespace mortavel::bench
