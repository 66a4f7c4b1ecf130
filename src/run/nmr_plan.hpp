// NMR relaxation asked for on the command line (--nmr, --bonds): the NMR
// lines that a main data file would give an atomic structure, with the
// nucleus constants of the chosen bond and the fields from the proton
// frequencies a spectrometer is named by.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/case_input.hpp"

namespace mortavel {

struct StructureOptions;

// The backbone bond whose relaxation a run predicts: amide 15N-1H or
// alpha 13C-1H.
enum class RelaxedBond { NH, CH };

struct NmrRequest {
  RelaxedBond bond = RelaxedBond::NH;
  std::vector<double> proton_mhz;  // as typed, in order
};

// The NMR request of the options, none without --nmr. A frequency list that
// is not 1 to 8 numbers in (0, 2000) MHz, a bond other than NH or CH, --bonds
// without --nmr, or an option that only hydrodynamic cases use is a
// UsageError naming it.
std::optional<NmrRequest> nmr_request(const StructureOptions& o);

// The magnetic field (tesla) at which protons resonate at `mhz`:
// B = 2 pi nu / gamma_H.
double field_of_proton_mhz(double mhz);

// The NMR lines of a case: the bond option that takes the hydrogens from the
// structure when `has_hydrogens`, and builds them from the backbone
// otherwise; gamma, X-H distance and shielding anisotropy of the bond's
// heteronucleus; the fields in tesla.
NmrInput nmr_lines(const NmrRequest& request, bool has_hydrogens);

// Whether the atomic structure file at `path` has the hydrogen of the bond
// (amide H or alpha HA) in its first model. A file that cannot be read has
// none: its case reports why when it reads the file.
bool file_has_bond_hydrogens(const std::string& path, RelaxedBond bond);

}  // namespace mortavel
