/*
 * Turns a case's final properties into the numbers a paper quotes, each with its table label, unit
 * and scale, plus derived standard-state values. A final property's uncertainty is the intercept
 * error of its non-singular fit. A derived value carries that error, scaled by the power of the
 * fitted value it depends on. Standard water gives eta20 and rho20 for the D20,w and s20,w
 * corrections. Values are appended in a fixed order, and only for properties the case defines.
 */
#include "solver/quoted_values.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/constants.hpp"
#include "core/water.hpp"

namespace mortavel {

namespace {

constexpr double avogadro = 6.02214076e23;

// Returns the intercept error of the first non-singular fit of p, so a property whose fits are all
// singular has no uncertainty.
std::optional<double> fit_error(std::span<const PropertyFit> fits, Property p) {
  for (const PropertyFit& f : fits) {
    if (f.property == p && !f.singular) return f.intercept_error;
  }
  return std::nullopt;
}

// The uncertainty of a value proportional to a power of a fitted one:
// relative errors scale by |power|.
std::optional<double> carried(std::optional<double> error, double fitted, double value, double power) {
  // Without an error there is nothing to carry, and a zero fitted value would divide by zero.
  if (!error || fitted == 0.0) return std::nullopt;
  // Example: Rh goes as Dt^-1, so a Dt error of 2% of Dt gives |-1 * Rh * 0.02| = 2% of Rh.
  return std::abs(power * value * *error / fitted);
}

}  // namespace

double standard_water_viscosity_poise() { return *water_viscosity_poise(standard_temperature_k); }
double standard_water_density_g_cm3() { return *water_density_g_cm3(standard_temperature_k); }

std::vector<QuotedValue> quoted_values(const SolutionConditions& c, const FinalProperties& p,
                                       std::span<const PropertyFit> fits,
                                       std::span<const Property> defined) {
  auto has = [&](Property q) { return std::find(defined.begin(), defined.end(), q) != defined.end(); };
  auto error = [&](Property q) { return fit_error(fits, q); };
  std::vector<QuotedValue> v;
  const double t = c.t, eta = c.eta;
  const double eta20 = standard_water_viscosity_poise();
  const double rho20 = standard_water_density_g_cm3();
  // Both molecular weight and specific volume must be positive, otherwise s, s20,w and f/f0 are
  // left out.
  const bool has_mass = c.mw > 0.0f && c.vbar > 0.0f;

  if (has(Property::Dt) && p.dt > 0.0f) {
    const double dt = p.dt;
    const auto e = error(Property::Dt);
    v.push_back({"Dt", "1e-7 cm2/s", 1e7, "", dt, e, false});
    // At the standard temperature with eta equal to eta20, D20,w equals Dt.
    const double d20w = dt * (standard_temperature_k / t) * (eta / eta20);
    v.push_back({"D20,w", "1e-7 cm2/s", 1e7, "d20w_cm2_s", d20w, carried(e, dt, d20w, 1.0), true});
    // Stokes radius kT / (6 pi eta Dt), with the constants of the results block.
    const double rh_angstrom =
        constants::boltzmann_reports * t / (constants::six_pi_solver * eta * dt) * 1e8;
    v.push_back({"Rh", "A", 1.0, "stokes_radius_angstrom", rh_angstrom,
                 carried(e, dt, rh_angstrom, -1.0), true});
    if (has_mass) {
      // The radius of the anhydrous sphere of the same mass and specific volume.
      const double r0_angstrom =
          std::cbrt(3.0 * c.mw * c.vbar / (4.0 * std::numbers::pi * avogadro)) * 1e8;
      // f/f0 is Rh over a fixed r0, so it carries Dt's error with power -1, as Rh does.
      const double ratio = rh_angstrom / r0_angstrom;
      v.push_back({"f/f0", "", 1.0, "frictional_ratio", ratio, carried(e, dt, ratio, -1.0), true});
    }
  }
  if (has(Property::Sedimentation) && has_mass && p.s > 0.0f) {
    const double s = p.s;
    const auto e = error(Property::Sedimentation);
    v.push_back({"s", "S", 1.0, "", s, e, false});
    const double buoyancy = 1.0 - c.vbar * c.rho;
    const double buoyancy20 = 1.0 - c.vbar * rho20;
    // A non-positive buoyancy (vbar*rho >= 1) gives no s20,w, avoiding a division by zero or a
    // sign flip.
    if (buoyancy > 0.0) {
      const double s20w = s * (eta / eta20) * (buoyancy20 / buoyancy);
      v.push_back({"s20,w", "S", 1.0, "s20w_svedberg", s20w, carried(e, s, s20w, 1.0), true});
    }
  }
  if (has(Property::Dr) && p.rotation_defined && p.dr > 0.0f) {
    const double dr = p.dr;
    const auto e = error(Property::Dr);
    v.push_back({"Dr", "1e7 s-1", 1e-7, "", dr, e, false});
    // Example: Dr = 1e7 s-1 gives tau_c of about 1.67e-8 s, which table_scale 1e9 shows as 16.7
    // ns.
    const double tau_c = 1.0 / (6.0 * dr);
    v.push_back({"tau_c", "ns", 1e9, "tau_c_s", tau_c, carried(e, dr, tau_c, -1.0), true});
    for (int i = 0; i < 5; ++i) {
      static constexpr std::string_view labels[] = {"tau1", "tau2", "tau3", "tau4", "tau5"};
      const Property q = tau_property(i);
      // Each relaxation time appears only when its own property is defined, with its own fit
      // error.
      if (has(q)) v.push_back({labels[i], "ns", 1e9, "", p.tau[i], error(q), false});
    }
  }
  if (has(Property::IntrinsicViscosity) && p.intrinsic_viscosity != not_computed) {
    v.push_back({"[eta]", "cm3/g", 1.0, "", p.intrinsic_viscosity, error(Property::IntrinsicViscosity), false});
  }
  if (has(Property::Rg)) {
    const auto e = error(Property::Rg);
    // A table scale of 1e8 turns the value in cm into angstrom.
    v.push_back({"Rg", "A", 1e8, "", p.rg, e, false});
  }
  if (has(Property::Volume)) {
    // A table scale of 1e24 turns cm3 into cubic angstrom.
    v.push_back({"V", "A3", 1e24, "", p.volume, error(Property::Volume), false});
  }
  return v;
}

}  // namespace mortavel
