// Export file and summary line of a case.
#include "report/sol_file.hpp"

#include <fstream>
#include <vector>

#include "records/framed_records.hpp"
#include "records/free_output.hpp"
#include "records/layout.hpp"

namespace mortavel {

namespace {

// Counts of the optional blocks that the summary line holds; the line then
// never exceeds 12 + 103 + 102 values.
constexpr int summary_max_h = 101;
constexpr int summary_max_r = 100;

// Cuts s to width characters, then pads with spaces to exactly that width, so "abc" at width 5
// becomes "abc  ".
std::string padded(const std::string& s, std::size_t width) {
  std::string t = s.substr(0, width);
  t.resize(width, ' ');
  return t;
}

}  // namespace

// Fills the array in export order: t, eta, mw, volume, Rg and longest distance; the nine drr
// entries row by row through idx3; the tau values; then dt, intrinsic viscosity and covolume. The
// 6 + 9 + 3 fixed values leave 5 places for tau.
std::array<Real, 23> ExportRecords::reals() const {
  std::array<Real, 23> v{};
  std::size_t k = 0;
  for (Real x : {t, eta, mw, volume_cm3, rg_cm, longest_distance_cm}) v[k++] = x;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) v[k++] = drr[idx3(i, j)];
  for (Real x : tau) v[k++] = x;
  for (Real x : {dt, intrinsic_viscosity, covolume_cm3}) v[k++] = x;
  return v;
}

// Only copies fields. The title is padded to 20 here, and write_export pads it again, which leaves
// it unchanged.
ExportRecords export_records(const std::string& title, const CaseResults& r) {
  ExportRecords e;
  e.title = padded(title, 20);
  e.t = r.conditions.t;
  e.eta = r.conditions.eta;
  e.mw = r.conditions.mw;
  e.volume_cm3 = r.props.volume;
  e.rg_cm = r.props.rg;
  e.longest_distance_cm = r.non_hydrodynamic_properties.longest_distance_cm;
  e.drr = r.exported_drr;
  e.tau = r.props.tau;
  e.dt = r.props.dt;
  e.intrinsic_viscosity = r.props.intrinsic_viscosity;
  e.covolume_cm3 = r.non_hydrodynamic_properties.covolume_cm3;
  return e;
}

void write_export(std::ostream& sol, const ExportRecords& e) {
  records::FramedWriter w(sol);
  w.write_text(padded(e.title, 20));
  // Each real goes to write_reals on its own, as a one-element span.
  for (Real v : e.reals()) w.write_reals(std::span<const float>(&v, 1));
}

std::string summary_line(const std::string& title, const FinalProperties& fp, const NonHydResult& nh) {
  std::vector<records::Value> v;
  v.reserve(1 + 12 + 2 + summary_max_h + 2 + summary_max_r);
  v.emplace_back(title);
  for (Real x : {fp.dt, fp.rg, fp.volume}) v.emplace_back(x);
  for (Real x : fp.tau) v.emplace_back(x);
  for (Real x : {fp.intrinsic_viscosity, fp.s, nh.longest_distance_cm, nh.covolume_cm3}) v.emplace_back(x);
  // Each distribution block (count, maximum, then its values) is written only when its count is
  // between 1 and its limit; otherwise the block is left out. Values missing below the count are
  // written as zero.
  if (nh.nh >= 1 && nh.nh <= summary_max_h) {
    v.emplace_back(Real(nh.nh));
    v.emplace_back(nh.hmax_per_cm);
    for (int k = 0; k < nh.nh; ++k) v.emplace_back(k < int(nh.p_h.size()) ? nh.p_h[k] : 0.0);
  }
  if (nh.nr >= 1 && nh.nr <= summary_max_r) {
    v.emplace_back(Real(nh.nr));
    v.emplace_back(nh.rmax_cm);
    for (int k = 0; k < nh.nr; ++k) v.emplace_back(k < int(nh.p_r.size()) ? nh.p_r[k] : 0.0f);
  }
  // Uses a Fortran-style format: the title in a ten-character field, then each value in E10.2
  // scientific notation.
  return records::format("(A10,250(1P,E10.2))", v);
}

void write_export_log(const std::string& sol_field, const ExportRecords& e,
                      records::Outputs& out) {
  // The log repeats the export: the target field, then the title, then each real on a line of its
  // own.
  records::emit(out, records::Log,
                "(' Writing file for KAMBER program:',A30,/,'    (Rot. dif. tensor from last call to VANTO)')",
                {sol_field});
  records::emit_free(out, records::Log, {e.title});
  for (Real v : e.reals()) records::emit_free(out, records::Log, {v});
}

}  // namespace mortavel
