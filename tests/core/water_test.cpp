// Water's viscosity and density against tabulated values (CRC Handbook of
// Chemistry and Physics, 0.1 MPa), and no value where water is not liquid.
#include <gtest/gtest.h>

#include "core/water.hpp"

namespace mortavel {
namespace {

struct WaterRow {
  double t_c;
  double viscosity_mpa_s;
  double density_g_cm3;
};

TEST(Water, AgreesWithTabulatedValues) {
  const WaterRow rows[] = {
      {0.0, 1.7914, 0.99984}, {4.0, 1.5673, 0.99997}, {10.0, 1.3059, 0.99970},
      {20.0, 1.0016, 0.99821}, {25.0, 0.8900, 0.99705}, {37.0, 0.6913, 0.99333},
      {50.0, 0.5465, 0.98804}, {80.0, 0.3544, 0.97179}, {100.0, 0.2818, 0.95835},
  };
  for (const WaterRow& r : rows) {
    SCOPED_TRACE(r.t_c);
    const auto eta = water_viscosity_poise(r.t_c + 273.15);
    const auto rho = water_density_g_cm3(r.t_c + 273.15);
    ASSERT_TRUE(eta && rho);
    EXPECT_NEAR(*eta / (r.viscosity_mpa_s * 0.01), 1.0, 2e-3);
    EXPECT_NEAR(*rho, r.density_g_cm3, 5e-5);
  }
}

TEST(Water, NoValueOutsideTheLiquidRange) {
  for (double t_k : {250.0, 273.0, 373.5, 400.0}) {
    EXPECT_FALSE(water_viscosity_poise(t_k)) << t_k;
    EXPECT_FALSE(water_density_g_cm3(t_k)) << t_k;
  }
}

}  // namespace
}  // namespace mortavel
