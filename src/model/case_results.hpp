// The results of a case in physical units, as the reports, the export file
// and the summary line read them. Filled once by the case pipeline; every
// writer takes it as const.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/numeric.hpp"
#include "model/case_input.hpp"
#include "model/hydro_result.hpp"
#include "model/nonhyd_result.hpp"
#include "model/properties.hpp"

namespace mortavel {

// The generalised 6x6 diffusion matrix about the centre of diffusion, in
// physical units, corrected for the extrapolation to zero minibead radius.
struct DiffusionMatrix {
  std::array<Real, 3> centre_cm{};  // centre of diffusion, cm
  Mat3 dtt{};                       // cm2/s
  Mat3 drt{};                       // cm/s
  Mat3 drr{};                       // s-1
};

// What the results block shows beside the final properties.
struct DerivedProperties {
  double stokes_radius_cm = 0.0;
  double harmonic_mean_time_s = 0.0;
};

struct CaseResults {
  SolutionConditions conditions;
  FinalProperties props;
  HydroResult last;      // the last solver call, reduced and physical
  Real unit_cm = 0.0f;   // the length unit of the last bead model, cm
  std::optional<DiffusionMatrix> diffusion;  // when the 6x6 report was asked for
  DerivedProperties derived;
  // Drr as the export file carries it, s-1: corrected when the 6x6 report was
  // asked for, else that of the last solver call.
  Mat3 exported_drr{};
  NonHydResult non_hydrodynamic_properties;
  // The volume of the union of the spheres of the primary model (the beads
  // of a bead file), exact, cm3; none for kinds whose model is not made of
  // spheres, NaN when a centre is not finite.
  std::optional<double> union_volume_cm3;
};

// What an NMR case predicted at one field, over its valid bonds: the means
// of T1, T2 and of the ratio of each bond (none when no bond is valid).
struct NmrFieldOutcome {
  double field_t = 0.0;
  double proton_mhz = 0.0;  // the spectrometer's name for the field
  int valid_bonds = 0;
  std::optional<double> mean_t1_s, mean_t2_s, mean_t1_t2;
};

// The bonds of an NMR case and what they gave at each field.
struct NmrOutcome {
  int iflag = 0;
  int bonds = 0;  // residues searched, valid or not
  std::vector<NmrFieldOutcome> fields;
};

// What a case that ended well hands back to the command line's table.
struct CaseOutcome {
  SolutionConditions conditions;
  FinalProperties props;
  std::vector<PropertyFit> fits;     // of the extrapolation; none for one bead model
  std::vector<Property> properties;  // those the case reports
  bool is_extrapolated = false;
  std::optional<NmrOutcome> nmr;  // NMR cases only
  std::optional<double> union_volume_cm3;  // as in CaseResults
};

}  // namespace mortavel
