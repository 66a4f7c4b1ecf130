// The export file (.sol) read by the sibling program KAMBER, and the case's
// line of summary.txt (SOLFILE).
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "core/case_settings.hpp"
#include "core/numeric.hpp"
#include "props/nonhyd_result.hpp"
#include "records/outputs.hpp"
#include "solver/bead_model.hpp"

namespace mortavel {

// The 24 records of the export file: the title, then 23 reals.
struct ExportRecords {
  std::string title;             // 20 characters
  std::array<Real, 23> values{};  // T, ETA, MW, V, Rg, longest distance, Drr (9, row by
                                  // row, s-1), tau1..tau5, Dt, [eta], covolume
};

// Gathers the export values. Drr is taken from the results record: as it is
// when the diffusion report has already converted it to s-1
// (`tensors_physical`), else converted here with the unit of length.
ExportRecords export_records(const CaseSettings& c, const FinalProperties& fp, const HydroResult& hr,
                             bool tensors_physical, Real unit_cm, const NonHydResult& nh);

// The records, framed, little-endian: 304 bytes.
void write_export(std::ostream& sol, const ExportRecords& e);

// The summary line (with its line end): the first 10 characters of the title,
// the 12 main values, then the h block when 1 <= NH <= 101 and the r block when
// 1 <= NR <= 100. Any other count, negative ones included, leaves its block
// out, as 0 does.
std::string summary_line(const std::string& title, const FinalProperties& fp, const NonHydResult& nh);

// SOLFILE: appends the summary line, writes the export file under the case's
// export name (created or overwritten) with its lines on the log stream. Not
// called for NMR cases (IMODE 25).
void solfile(const CaseSettings& c, const FinalProperties& fp, const HydroResult& hr,
             bool tensors_physical, Real unit_cm, const NonHydResult& nh, std::ostream& summary,
             records::Outputs& out);

}  // namespace mortavel
