// What the reports show beside the final properties, computed once with the
// results of a case: the Stokes radius, the harmonic mean relaxation time,
// the last solver call's 6x6 diffusion matrix in physical units and its
// correction to the extrapolated values.
#pragma once

#include <array>

#include "core/numeric.hpp"
#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "model/hydro_result.hpp"
#include "model/properties.hpp"

namespace mortavel {

// Stokes (translational) radius in cm of a particle with diffusion
// coefficient dt (cm2/s) at temperature t (K) in a solvent of viscosity eta (poise).
double stokes_radius_cm(double t, double eta, double dt);

// Harmonic mean of the five relaxation times.
double harmonic_mean_time(const std::array<Real, 5>& tau);

DerivedProperties derived_properties(const SolutionConditions& cond, const FinalProperties& props);

// The 6x6 matrix of the last solver call in physical units, and the same
// divided by the ratios of its traces to the final Dt and Dr (FACTTRA,
// FACTROT, and their mean FACTCOU for the coupling block), so that it agrees
// with the extrapolated values.
struct DiffusionCorrection {
  DiffusionMatrix physical;
  DiffusionMatrix corrected;
  double facttra = 1.0;
  double factrot = 1.0;
  double factcou = 1.0;
};

// `unit_cm` is the length unit of the last bead model.
DiffusionCorrection correct_diffusion(const HydroResult& result, const FinalProperties& props,
                                      const SolutionConditions& cond, Real unit_cm);

// Drr as the export file carries it, in s-1: the corrected tensor of the 6x6
// report when the case made it, else the last solver call's tensor converted
// with the constants of the reports.
Mat3 exported_drr(const CaseResults& r);

}  // namespace mortavel
