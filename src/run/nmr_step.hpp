// The NMR step of a case, computed, then written: the analysis of the
// corrected Drr, the dipoles and their relaxation. The bond file (internal
// mode) and the T1/T2 table of the case are opened here, through the case's
// file owner.
#pragma once

#include "core/numeric.hpp"
#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/case_names.hpp"
#include "nmr/nmr_case.hpp"
#include "records/file_opener.hpp"
#include "records/outputs.hpp"
#include "structure/atomic_structure.hpp"

namespace mortavel {

// The whole NMR step after the 6x6 diffusion report, with its lines and
// files; a stop partway through comes after the lines of what came before.
nmr::NmrResults relax_case_bonds(const Settings& settings, const CaseInput& input,
                                 const CaseNames& names, const AtomicStructure& structure,
                                 const Mat3& drr, records::FileOpener& files,
                                 records::Outputs& out);

}  // namespace mortavel
