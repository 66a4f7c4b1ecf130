// What the reports of a case show by its kind of structural input. The kinds
// table (run/input_kinds.hpp) gives each kind's, so that no report branches
// on the kind itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings.hpp"

namespace mortavel {

struct Banner {
  std::string title;                    // 60 characters (61 with a leading tab)
  std::vector<std::string> references;  // 60 characters each
};

struct KindReport {
  std::string_view json_name;         // "input_kind" of the JSON results file
  Banner (*banner)(Interaction);      // the edition's banner of the results file
  bool is_extrapolated = false;       // from shell models: the order of the fits is echoed
  bool relaxes_bonds = false;         // NMR relaxation: the final block shows Dt only
};

}  // namespace mortavel
