// The lines that echo what was read for a case, written where the case's
// steps need them: the opening lines after the header, the temperature and
// viscosity after the shell models, the solute after those.
#pragma once

#include <string>
#include <vector>

#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "model/case_names.hpp"
#include "records/outputs.hpp"
#include "report/kind_report.hpp"

namespace mortavel {

// The case title, the working-mode lines, the structure and results file
// names, on the console and the log stream.
void write_case_opening(const Settings& settings, const KindReport& kind,
                        const CaseHeader& header, const CaseNames& names, records::Outputs& out);

// TEMPVISC's lines: T and ETA as read, then as used (on the results file).
void write_temperature(const TemperatureInput& read, const SolutionConditions& used,
                       records::Outputs& out);

// The warnings on values read that are legal but rarely meant, on the
// console, the log stream and the results file.
void write_reading_warnings(const std::vector<std::string>& warnings, records::Outputs& out);

// MVBARRHO's lines: MW, VBAR and RHO as read, then the values in use.
void write_solute(const SoluteInput& read, const SolutionConditions& used,
                  records::Outputs& out);

}  // namespace mortavel
