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

namespace mortavel {

struct Banner {
  std::string title;                    // 60 characters (61 with a leading tab)
  std::vector<std::string> references;  // 60 characters each
};

// The banner of the edition chosen by IMODE (and INTER for IMODE 25).
Banner edition_banner(InputKind kind, Interaction inter);

// `c` names the case; `names` gives the results file name it prints.
void write_results_header(const Settings& settings, const CaseHeader& c, const CaseNames& names,
               records::Outputs& out);

}  // namespace mortavel
