// The non-hydrodynamic step of a case: each property of the model that the
// kind of input computes it for.
#include "props/non_hydrodynamic.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "props/covolume.hpp"
#include "props/geometry.hpp"
#include "props/scattering.hpp"

namespace mortavel {

namespace {

// What one case asks for, with the derived h grid.
struct Request {
  int nh = 0;
  int ns = 0;
  long trials = 0;
  Real rmax_cm = 0.0f;
  bool wants_scattering() const { return nh > 0 || ns > 0; }
};

// The step's opening and the values read, with the automatic h ranges
// derived, into `result`.
Request begin_step(const NonHydInput& in, const BeadModel& beads, const HydroResult& hr,
                   NonHydResult& result, const NonHydSink& tell) {
  tell(NonHydHeading::Opening);
  Request q;
  Real hmax = in.hmax_per_cm;
  q.nh = in.nh;
  q.ns = in.ns;
  q.rmax_cm = in.rmax_cm;
  q.trials = in.trials;

  // Automatic ranges: up to h Rg = 5, or up to h a_min = 2 for the smallest
  // bead; both with 101 values.
  if (q.nh == -1 || q.nh == -2) {
    // Single precision, the product a_min L rounded before the division.
    if (q.nh == -1) {
      hmax = 5.0f / hr.phys.rg_cm;
    } else {
      const Real a_min = beads.r.empty() ? 0.0f : *std::min_element(beads.r.begin(), beads.r.end());
      hmax = 2.0f / (a_min * beads.unit_cm);
    }
    q.nh = 101;
  }
  result.nh = q.nh;
  result.hmax_per_cm = hmax;
  // A grid larger than DISCAT takes is never built: DISCAT stops the run first.
  if (q.nh > 0 && q.nh <= discat_nhmax) result.h = h_grid(q.nh, hmax);
  result.nr = q.ns;
  result.rmax_cm = q.rmax_cm;
  result.trials = q.trials;
  return q;
}

void longest(const SphereView& m, Real unit_cm, LongestDistanceShown shown, NonHydResult& result,
             const NonHydSink& tell) {
  tell(NonHydHeading::LongestDistance);
  result.longest_distance_cm = longest_distance(m) * unit_cm;
  tell(LongestDistanceFound{result.longest_distance_cm, shown});
}

// The scattering call common to the kinds; the longest distance replaces a
// negative rmax.
void scattering(int mode, const SphereView& m, Real unit_cm, Request& q, NonHydResult& result,
                const NonHydSink& tell) {
  tell(NonHydHeading::Scattering);
  if (q.rmax_cm < 0.0f) q.rmax_cm = result.longest_distance_cm;
  result.rmax_cm = q.rmax_cm;
  ScatteringTables t =
      scattering_tables(mode, m, unit_cm, q.nh, result.h, q.ns, q.rmax_cm / unit_cm);
  result.p_h = t.p_h;
  result.p_r = t.p_r;
  tell(ScatteringComputed{std::move(t)});
}

// The covolume call common to the kinds. When COVOL gives no estimate (a
// model over its size limit, or fewer than 10 trials) the heading stands
// alone: no covolume line, and the case keeps a covolume of 0.
void covolume_of(const SphereView& m, Real unit_cm, const Request& q, RandomState& rng,
                 records::Progress* progress, bool is_heading_on_log, NonHydResult& result,
                 const NonHydSink& tell) {
  tell(NonHydHeading::Covolume);
  if (m.size() > covol_max_beads) tell(CovolumeModelTooLarge{m.size(), covol_max_beads});
  const std::optional<CovolEstimate> e = covolume(m, q.trials, covol_seed, rng, progress);
  CovolumeSimulated note{q.trials, false, 0.0f, 0.0f, is_heading_on_log};
  if (e) {
    const double l3 = double(unit_cm) * unit_cm * unit_cm;
    result.has_covolume = true;
    result.covolume_cm3 = static_cast<Real>(e->covolume * l3);
    result.covolume_error_cm3 = static_cast<Real>(e->error * l3);
    note.has_estimate = true;
    note.covolume_cm3 = result.covolume_cm3;
    note.error_cm3 = result.covolume_error_cm3;
  }
  tell(note);
}

}  // namespace

NonHydResult bead_model_properties(const NonHydInput& input, const BeadModel& beads,
                                   const HydroResult& hr, RandomState& rng,
                                   records::Progress* progress, const NonHydSink& tell) {
  NonHydResult result;
  Request q = begin_step(input, beads, hr, result, tell);
  const Real l = beads.unit_cm;
  const SphereView bead_view = view_of(beads);
  if (q.ns > 0) longest(bead_view, l, LongestDistanceShown::InResultsAfterBlank, result, tell);
  if (q.wants_scattering()) scattering(1, bead_view, l, q, result, tell);
  if (q.trials > 0) covolume_of(bead_view, l, q, rng, progress, false, result, tell);
  return result;
}

NonHydResult primary_model_properties(const NonHydInput& input, const BeadModel& beads,
                                      const PrimaryModel& primary, const HydroResult& hr,
                                      RandomState& rng, records::Progress* progress,
                                      const NonHydSink& tell) {
  NonHydResult result;
  Request q = begin_step(input, beads, hr, result, tell);
  const Real l = beads.unit_cm;
  const SphereView atoms = view_of(primary);
  tell(NonHydHeading::ForPrimaryModel);
  longest(atoms, l, LongestDistanceShown::InResultsAfterBlank, result, tell);
  if (q.wants_scattering()) scattering(2, atoms, l, q, result, tell);
  if (q.trials > 0) covolume_of(view_of(beads), l, q, rng, progress, false, result, tell);
  return result;
}

NonHydResult filling_model_properties(const NonHydInput& input, const BeadModel& beads,
                                      const FillingModel& filling, const HydroResult& hr,
                                      RandomState& rng, records::Progress* progress,
                                      const NonHydSink& tell) {
  NonHydResult result;
  Request q = begin_step(input, beads, hr, result, tell);
  const Real l = beads.unit_cm;
  std::vector<Real> radii(filling.r.begin(), filling.r.end());
  for (Real& a : radii) a *= filling_radius_scale;
  const SphereView fill{filling.x, filling.y, filling.z, radii};

  tell(NonHydHeading::SizeAgain);
  tell(FillingSizeFound{size_properties(fill, l)});
  tell(NonHydHeading::ForPrimaryModel);
  longest(fill, l, LongestDistanceShown::InResults, result, tell);
  if (q.wants_scattering()) {
    const int mode = fill.size() <= filling_sphere_limit ? 1 : 2;
    scattering(mode, fill, l, q, result, tell);
  }
  if (q.trials > 0) covolume_of(fill, l, q, rng, progress, false, result, tell);
  return result;
}

NonHydResult subunit_shell_properties(const NonHydInput& input, const BeadModel& beads,
                                      const HydroResult& hr, RandomState& rng,
                                      records::Progress* progress, const NonHydSink& tell) {
  NonHydResult result;
  const Request q = begin_step(input, beads, hr, result, tell);
  const Real l = beads.unit_cm;
  const SphereView bead_view = view_of(beads);
  longest(bead_view, l, LongestDistanceShown::InLogAndResultsAfterBlank, result, tell);
  if (q.trials > 0) covolume_of(bead_view, l, q, rng, progress, true, result, tell);
  return result;
}

void subunit_scattering(int extra_beads, const FillingModel& filling, Real unit_cm,
                        NonHydResult& result, const NonHydSink& tell) {
  // Without distance intervals there is no p(r), and rmax (not read) is
  // never used; without h values either, there is nothing to compute.
  if (result.nr <= 0) {
    result.nr = 0;
    result.rmax_cm = 0.0f;
  } else if (result.rmax_cm < 0.0f) {
    result.rmax_cm = result.longest_distance_cm;
  }
  if (result.nh <= 0 && result.nr <= 0) return;
  const int mode = extra_beads > 0 ? 1 : 2;
  if (result.nh > 0 && result.nh <= discat_nhmax) result.h = h_grid(result.nh, result.hmax_per_cm);
  const Real rmax_model = result.rmax_cm / unit_cm;
  tell(SubunitScatteringStarted{mode, extra_beads, result.nh, result.hmax_per_cm,
                                           result.nr, rmax_model});
  ScatteringTables t = scattering_tables(mode, view_of(filling), unit_cm, result.nh, result.h,
                                         result.nr, rmax_model);
  result.p_h = t.p_h;
  result.p_r = t.p_r;
  tell(ScatteringComputed{std::move(t)});
}

}  // namespace mortavel
