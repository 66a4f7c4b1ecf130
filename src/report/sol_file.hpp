// The export file (.sol) read by the sibling program KAMBER, and the case's
// line of summary.txt (SOLFILE).
#pragma once

#include <array>
#include <ostream>
#include <string>

#include "core/numeric.hpp"
#include "model/case_input.hpp"
#include "model/case_results.hpp"
#include "records/outputs.hpp"

namespace mortavel {

// The 24 records of the export file: the title, then 23 reals in the order
// reals() gives.
struct ExportRecords {
  std::string title;  // 20 characters
  Real t = 0.0f;      // K
  Real eta = 0.0f;    // poise
  Real mw = 0.0f;     // Da
  Real volume_cm3 = 0.0f;
  Real rg_cm = 0.0f;
  Real longest_distance_cm = 0.0f;
  Mat3 drr{};         // s-1, written row by row
  std::array<Real, 5> tau{};  // s
  Real dt = 0.0f;     // cm2/s
  Real intrinsic_viscosity = 0.0f;  // cm3/g
  Real covolume_cm3 = 0.0f;

  // The 23 reals in file order: T, ETA, MW, V, Rg, longest distance, Drr (9,
  // row by row), tau1..tau5, Dt, [eta], covolume.
  std::array<Real, 23> reals() const;
};


// Gathers the export values of a case.
ExportRecords export_records(const std::string& title, const CaseResults& r);

// The records, framed, little-endian: 304 bytes.
void write_export(std::ostream& sol, const ExportRecords& e);

// The summary line (with its line end): the first 10 characters of the title,
// the 12 main values, then the h block when 1 <= NH <= 101 and the r block when
// 1 <= NR <= 100. Any other count, negative ones included, leaves its block
// out, as 0 does.
std::string summary_line(const std::string& title, const FinalProperties& fp, const NonHydResult& nh);

// The export lines of the log stream: the announcement under the export
// file's name (a 30-character field), then every record in free format.
void write_export_log(const std::string& sol_field, const ExportRecords& e, records::Outputs& out);

}  // namespace mortavel
