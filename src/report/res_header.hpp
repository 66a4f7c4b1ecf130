// The opening lines of every results file: the edition's banner, the summary
// heading, the case identification and, in internal and advanced working
// modes, the settings that steer the calculation.
#pragma once

#include <string>
#include <vector>

#include "model/case_input.hpp"
#include "model/case_names.hpp"
#include "core/settings.hpp"
#include "records/outputs.hpp"
#include "report/kind_report.hpp"

namespace mortavel {

// The banner of each edition, one per kind of input (the NMR edition's
// depends on INTER).
Banner bead_file_banner(Interaction inter);
Banner atomic_banner(Interaction inter);
Banner nmr_banner(Interaction inter);
Banner map_banner(Interaction inter);
Banner voxel_banner(Interaction inter);
Banner subunit_banner(Interaction inter);

// `c` names the case; `names` gives the results file name it prints.
void write_results_header(const Settings& settings, const KindReport& kind, const CaseHeader& c,
                          const CaseNames& names, records::Outputs& out);

}  // namespace mortavel
