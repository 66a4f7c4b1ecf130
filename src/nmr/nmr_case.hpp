// The NMR part of an NMR case: the rotational diffusion analysis of the
// corrected Drr, the dipoles, and the relaxation at every field with its
// reports (log, results file, console and the comma-separated .t12 file).
#pragma once

#include <string>
#include <vector>

#include "core/numeric.hpp"
#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/case_names.hpp"
#include "nmr/dipoles.hpp"
#include "nmr/relaxation.hpp"
#include "nmr/rotational_anisotropy.hpp"
#include "records/outputs.hpp"

namespace mortavel::nmr {

// The real dipoles of the case (DIPOLESNMR without the artificial three),
// from the structural file or the user file. A structure that gives no
// dipole at all ends the case (CaseStop) naming the file. In internal
// working mode the bond file NAME.bon is written too.
std::vector<Dipole> case_dipoles(const Settings& settings, const CaseInput& input,
                                 const CaseNames& names, records::Outputs& out);

// The real dipoles followed by the three along the principal axes (smallest
// principal value first).
std::vector<Dipole> with_axis_dipoles(std::vector<Dipole> real, const RotationalAnalysis& a);

// Mean T1/T2 over the valid real dipoles, or nothing when none is valid.
struct FieldResults {
  FieldTerms terms;
  std::vector<DipoleRelaxation> dipoles;  // real ones, then the three artificial ones
  int valid_count = 0;
  std::optional<double> mean_t1_t2;
};
FieldResults relax_field(const RotationalAnalysis& a, const NmrConstants& c, double field_t,
                         const std::vector<Dipole>& dipoles, int real_count);

// What the NMR step of a case found, for the JSON results file.
struct NmrResults {
  RotationalAnalysis analysis;
  std::vector<Dipole> dipoles;  // the real ones, then the three along the axes
  int real_count = 0;
  std::vector<FieldResults> fields;  // one per field, in the data file's order
};

// The whole NMR step of a case, after the 6x6 diffusion report: written on
// the reports as it goes, and returned.
NmrResults run_nmr(const Settings& settings, const CaseInput& input, const CaseNames& names,
                   const Mat3& drr, records::Outputs& out);

}  // namespace mortavel::nmr
