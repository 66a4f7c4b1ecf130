// The quantities derived from the final properties and the last solver call.
#include "solver/derived_properties.hpp"

#include "core/constants.hpp"
#include "core/units.hpp"

namespace mortavel {

namespace {

// The diffusion units of the reports and the export file, which use their
// own values of k and 6 pi.
DiffusionUnits report_units(const SolutionConditions& cond, Real unit_cm) {
  return {constants::boltzmann_reports * cond.t, constants::six_pi_reports * cond.eta, unit_cm};
}

// Multiplies each element in double and only then narrows it to Real, so the scale factor is
// applied at full precision.
Mat3 scaled(const Mat3& m, double factor) {
  Mat3 t{};
  for (int i = 0; i < 9; ++i) t[i] = static_cast<Real>(m[i] * factor);
  return t;
}

Mat3 divided(const Mat3& m, double factor) {
  Mat3 t{};
  for (int i = 0; i < 9; ++i) t[i] = static_cast<Real>(m[i] / factor);
  return t;
}

// Sums the diagonal in double, whatever the precision of Real.
double trace(const Mat3& m) { return double{m[0]} + m[4] + m[8]; }

Mat3 physical_drr(const HydroResult& result, const SolutionConditions& cond, Real unit_cm) {
  return scaled(result.drr, report_units(cond, unit_cm).factor(3));
}

}  // namespace

// Stokes–Einstein, R = kT / (6 pi eta Dt), taking k from the report constants and 6 pi from the
// solver constants.
double stokes_radius_cm(double t, double eta, double dt) {
  return constants::boltzmann_reports * t / (constants::six_pi_solver * eta * dt);
}

// Five over the sum of reciprocals: tau = 1, 1, 1, 2, 2 gives an inverse sum of 4 and a mean of
// 1.25.
double harmonic_mean_time(const std::array<Real, 5>& tau) {
  double inverse_sum = 0.0;
  for (Real t : tau) inverse_sum += 1.0 / t;
  return 5.0 / inverse_sum;
}

DerivedProperties derived_properties(const SolutionConditions& cond, const FinalProperties& props) {
  return {stokes_radius_cm(cond.t, cond.eta, props.dt), harmonic_mean_time(props.tau)};
}

DiffusionCorrection correct_diffusion(const HydroResult& result, const FinalProperties& props,
                                      const SolutionConditions& cond, Real unit_cm) {
  DiffusionCorrection d;
  DiffusionMatrix& p = d.physical;
  // The centre is kept in model length units and becomes cm by a single multiplication by unit_cm.
  for (int k = 0; k < 3; ++k) p.centre_cm[k] = result.centre_of_diffusion[k] * unit_cm;
  const DiffusionUnits units = report_units(cond, unit_cm);
  // Each block takes its own conversion from the same DiffusionUnits, selected by the argument of
  // factor().
  p.dtt = scaled(result.dtt, units.factor(1));
  p.drt = scaled(result.drt, units.factor(2));
  p.drr = physical_drr(result, cond, unit_cm);

  // Ratio of the mean diagonal of the physical Dtt to the final Dt. A trace of 3.3e-7 with Dt =
  // 1e-7 gives 1.1, and dividing Dtt by 1.1 makes its trace/3 equal Dt.
  d.facttra = trace(p.dtt) / (3.0 * props.dt);
  d.factrot = trace(p.drr) / (3.0 * props.dr);
  // The coupling block has no trace of its own to compare, so it is divided by the arithmetic mean
  // of the two ratios.
  d.factcou = (d.facttra + d.factrot) / 2.0;
  d.corrected.centre_cm = p.centre_cm;
  d.corrected.dtt = divided(p.dtt, d.facttra);
  d.corrected.drt = divided(p.drt, d.factcou);
  d.corrected.drr = divided(p.drr, d.factrot);
  return d;
}

Mat3 exported_drr(const CaseResults& r) {
  // When the case holds a 6x6 report, its drr is returned unchanged; otherwise the last result is
  // converted exactly as the physical block of correct_diffusion would be.
  if (r.diffusion) return r.diffusion->drr;
  return physical_drr(r.last, r.conditions, r.unit_cm);
}

}  // namespace mortavel
