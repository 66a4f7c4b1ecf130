// The NMR step of an NMR case, after the 6x6 diffusion report: the dipoles
// of its option (from the structure, a user list, or none), and the
// relaxation of each at every field, with the three artificial dipoles
// along the principal axes of the corrected Drr.
#pragma once

#include <optional>
#include <vector>

#include "core/numeric.hpp"
#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "nmr/dipoles.hpp"
#include "nmr/nmr_notes.hpp"
#include "nmr/relaxation.hpp"
#include "nmr/rotational_anisotropy.hpp"
#include "structure/atomic_structure.hpp"

namespace mortavel::nmr {

// The real dipoles of the case (DIPOLESNMR without the artificial three):
// none for IFLAG 0, the user file's for IFLAG 9, otherwise the bonds of
// `structure`. An IFLAG outside the table stops the run; a structure that
// gives no dipole at all ends the case (CaseStop) naming the file.
std::vector<Dipole> case_dipoles(const CaseInput& input, const AtomicStructure& structure,
                                 NmrNotes& notes);

// Whether the first model of `structure` names the hydrogen that IFLAG 2
// (amide H) or 4 (alpha HA) takes from the file, on an ATOM line that the
// bond search keeps. A structure whose bond lines cannot be read has none:
// its case reports the fault when it reads them.
bool has_bond_hydrogens(const AtomicStructure& structure, int iflag);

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

// What the NMR step of a case found, for its reports and the JSON results file.
struct NmrResults {
  RotationalAnalysis analysis;
  NmrConstants constants;
  std::vector<Dipole> dipoles;  // the real ones, then the three along the axes
  int real_count = 0;
  int valid_count = 0;  // of the real ones
  std::vector<FieldResults> fields;  // one per field, in the data file's order
};

// The per-field means of an NMR case, for the command line's table.
NmrOutcome nmr_outcome(const NmrResults& results, int iflag);

// The relaxation of the `real` dipoles and the three along the principal
// axes of `a` at every field of `n`.
NmrResults relax_dipoles(const RotationalAnalysis& a, const NmrInput& n, std::vector<Dipole> real);

}  // namespace mortavel::nmr
