// The solution conditions of the report tests: water at 20 C (293 K,
// 0.01 poise), the rest at their defaults.
#pragma once

#include "model/case_input.hpp"

namespace mortavel::testing {

inline SolutionConditions water_at_20c() {
  SolutionConditions c;
  c.t = 293.0f;
  c.eta = 0.01f;
  return c;
}

}  // namespace mortavel::testing
