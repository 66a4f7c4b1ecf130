// Pure water at atmospheric pressure, the solvent that the command line
// assumes when no viscosity or density is given, and the standard state
// (20 C) that D20,w and s20,w refer to.
#pragma once

#include <optional>

namespace mortavel {

// The temperatures, in K, over which the formulas below hold (liquid water,
// 0 to 100 C).
constexpr double water_lowest_k = 273.15;
constexpr double water_highest_k = 373.15;

// The standard temperature of D20,w and s20,w.
constexpr double standard_temperature_k = 293.15;

// Viscosity of water in poise at `t_k`, from its value at 20 C, 1.0016 mPa s,
// and log10(eta_t / eta_20) = f(t), t in C:
//   above 20 C, f = [1.3272 (20 - t) - 1.053e-3 (t - 20)^2] / (t + 105)
//   (Hardy and Cottington, J. Res. Natl. Bur. Stand. 42, 573 (1949));
//   up to 20 C, f = [1.2378 (20 - t) - 1.303e-3 (t - 20)^2 + 3.06e-6 (t - 20)^3
//   + 2.55e-8 (t - 20)^4] / (96 + t).
// Within 0.1 % of the tabulated values (CRC Handbook) from 0 to 100 C. None
// outside that range.
std::optional<double> water_viscosity_poise(double t_k);

// Density of water in g/cm3 at `t_k`: the formula of Kell (J. Chem. Eng.
// Data 20, 97 (1975)), 0 to 100 C. None outside that range.
std::optional<double> water_density_g_cm3(double t_k);

}  // namespace mortavel
