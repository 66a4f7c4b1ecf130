// report.html: one static page for a whole run, for people who would rather
// look than read. A table of the cases with the numbers papers quote (the
// console table's values and units, with their uncertainties), then each
// case: its conditions and where they came from, its warnings and its
// figures, and the settings of the run. The page uses no script and nothing
// from the network; its images are the case's SVG files beside it, linked
// by their relative names, so the folder holds everything it shows.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/case_results.hpp"

namespace mortavel {

struct ReportCase {
  std::string file;   // the structure file, as typed or named in the data file
  std::string name;   // the base name of its results
  std::string title;
  std::optional<CaseOutcome> outcome;  // none: the case failed
  std::vector<std::string> warnings;
  std::vector<std::string> figures;    // file names in the report's folder
  std::string failure;                 // what stopped a failed case
};

// One setting of the run, with where its value came from.
struct ReportSetting {
  std::string name, value, provenance;
};

struct RunReport {
  std::string program;  // name and version
  std::vector<ReportSetting> settings;
  std::vector<ReportCase> cases;
};

void write_run_report(const RunReport& report, std::ostream& out);

// A unit as the console table writes it ("1e-7 cm2/s", "A3") as a page
// shows it ("10⁻⁷ cm²/s", "Å³").
std::string typeset_unit(std::string_view unit);

}  // namespace mortavel
