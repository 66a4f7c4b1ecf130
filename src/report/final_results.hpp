// FINALRES: the block of final results of a case, with the notes on assumed
// or computed input values, on the log stream and the results file.
#pragma once

#include "model/case_input.hpp"
#include "model/properties.hpp"
#include "core/settings.hpp"
#include "records/outputs.hpp"

namespace mortavel {

void write_final_results(const Settings& settings, const SolutionConditions& c, const FinalProperties& props,
              records::Outputs& out);

// Stokes (translational) radius in cm of a particle with diffusion
// coefficient dt (cm2/s) at temperature t (K) in a solvent of viscosity eta (poise).
double stokes_radius_cm(double t, double eta, double dt);

// Harmonic mean of the five relaxation times.
double harmonic_mean_time(const std::array<Real, 5>& tau);

}  // namespace mortavel
