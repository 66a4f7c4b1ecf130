// Export file and summary line of a case.
#include "report/sol_file.hpp"

#include <fstream>
#include <vector>

#include "core/constants.hpp"
#include "core/run_stop.hpp"
#include "records/framed_records.hpp"
#include "records/free_output.hpp"
#include "records/layout.hpp"

namespace mortavel {

namespace {

// Counts of the optional blocks that the summary line holds; the line then
// never exceeds 12 + 103 + 102 values.
constexpr int summary_max_h = 101;
constexpr int summary_max_r = 100;

std::string padded(const std::string& s, std::size_t width) {
  std::string t = s.substr(0, width);
  t.resize(width, ' ');
  return t;
}

}  // namespace

ExportRecords export_records(const CaseSettings& c, const FinalProperties& fp, const HydroResult& hr,
                             bool tensors_physical, Real unit_cm, const NonHydResult& nh) {
  ExportRecords e;
  e.title = padded(c.title, 20);
  // Reduced Drr to s-1: kT / (L^3 eta 6 pi), with the constants of the reports.
  const double l = unit_cm;
  const double to_physical =
      tensors_physical ? 1.0
                       : constants::boltzmann_reports * c.t / (l * l * l * c.eta * constants::six_pi_reports);
  std::array<Real, 9> drr{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const Real v = hr.drr[idx3(i, j)];
      drr[3 * i + j] = tensors_physical ? v : static_cast<Real>(v * to_physical);
    }
  }
  std::size_t k = 0;
  for (Real v : {c.t, c.eta, c.mw, fp.volume, fp.rg, nh.longest_distance_cm}) e.values[k++] = v;
  for (Real v : drr) e.values[k++] = v;
  for (Real v : fp.tau) e.values[k++] = v;
  for (Real v : {fp.dt, fp.intrinsic_viscosity, nh.covolume_cm3}) e.values[k++] = v;
  return e;
}

void write_export(std::ostream& sol, const ExportRecords& e) {
  records::FramedWriter w(sol);
  w.write_text(padded(e.title, 20));
  for (Real v : e.values) w.write_reals(std::span<const float>(&v, 1));
}

std::string summary_line(const std::string& title, const FinalProperties& fp, const NonHydResult& nh) {
  std::vector<records::Value> v;
  v.reserve(1 + 12 + 2 + summary_max_h + 2 + summary_max_r);
  v.emplace_back(title);
  for (Real x : {fp.dt, fp.rg, fp.volume}) v.emplace_back(x);
  for (Real x : fp.tau) v.emplace_back(x);
  for (Real x : {fp.intrinsic_viscosity, fp.s, nh.longest_distance_cm, nh.covolume_cm3}) v.emplace_back(x);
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
  return records::format("(A10,250(1P,E10.2))", v);
}

void solfile(const CaseSettings& c, const FinalProperties& fp, const HydroResult& hr,
             bool tensors_physical, Real unit_cm, const NonHydResult& nh, std::ostream& summary,
             records::Outputs& out) {
  summary << summary_line(c.title, fp, nh);
  summary.flush();

  const std::string name = CaseSettings::trimmed(c.sol_name);
  std::ofstream sol(name, std::ios::binary | std::ios::trunc);
  if (!sol) {
    records::emit_text(out, records::Console | records::Log,
                       " *** ERROR: cannot create the export file " + name + "\n");
    throw RunStop("cannot create the export file " + name);
  }
  records::emit(out, records::Log,
                "(' Writing file for KAMBER program:',A30,/,'    (Rot. dif. tensor from last call to VANTO)')",
                {c.sol_name});
  const ExportRecords e = export_records(c, fp, hr, tensors_physical, unit_cm, nh);
  write_export(sol, e);
  sol.flush();
  if (!sol) {
    records::emit_text(out, records::Console | records::Log,
                       " *** ERROR: writing the export file " + name + " failed\n");
    throw RunStop("cannot write the export file " + name);
  }
  records::emit_free(out, records::Log, {e.title});
  for (Real v : e.values) records::emit_free(out, records::Log, {v});
}

}  // namespace mortavel
