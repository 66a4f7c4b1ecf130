// The run-control readers of a case: its header lines (title, output base
// name, structure file), temperature and viscosity, and molecular weight,
// specific volume and density, with the lines they echo.
#pragma once

#include <fstream>
#include <memory>

#include "core/case_settings.hpp"
#include "core/settings.hpp"
#include "core/temp_file.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"

namespace mortavel {

// The log stream and results file of one case. The log is a kept file in
// internal working mode and a scratch file otherwise.
struct CaseFiles {
  std::unique_ptr<std::ofstream> log_file;
  std::unique_ptr<TempFile> log_temp;
  std::unique_ptr<std::ofstream> res;
};

// Output names from NAMEOUT: its leading characters up to the first blank,
// then the extension, cut to 30 characters and padded to 30.
std::string output_name(const std::string& nameout, const char* extension);

// Reads lines 1 to 3 of a case. Returns false, reading nothing more, when the
// title starts with '*' (the end of the run). Otherwise opens the log stream
// and the results file, points `out` at them and echoes the case settings.
bool readcase(const Settings& settings, records::LineSource& data, CaseSettings& c,
              CaseFiles& files, records::Outputs& out);

void tempvisc(records::LineSource& data, CaseSettings& c, records::Outputs& out);

void mvbarrho(records::LineSource& data, CaseSettings& c, records::Outputs& out);

}  // namespace mortavel
