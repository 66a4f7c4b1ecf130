// The non-hydrodynamic step of a case: which model each property is computed
// for, by the kind of structural input, and the report lines.
#include "props/non_hydrodynamic.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "props/covol.hpp"
#include "props/discat.hpp"
#include "props/geometry.hpp"
#include "records/layout.hpp"
#include "records/run_stop.hpp"
#include "shell/subunit_shells.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

namespace {

constexpr const char* longest_line_after_blank =
    "(/,'                     Longest distance :',1P,E11.3,' cm',/)";
// Minibeads asked of the filling model of a subunit structure.
constexpr int subunit_filling_size = 2000;

constexpr const char* longest_line = "('                     Longest distance :',1P,E11.3,' cm',/)";
constexpr const char* covolume_header =
    "(/,/,9X,' Monte Carlo simulation of covolume of',' bead models',/,9X,' Number of trials=',I10,"
    "' divided into 10 subsets')";
constexpr const char* covolume_line = "(14X,' Covolume=',1P,E11.3,' +-',1P,E11.3,' cm3',/,/)";

// What one case asks for, with the derived h grid.
struct Request {
  int nh = 0;
  int ns = 0;
  long trials = 0;
  Real rmax_cm = 0.0f;
};

Request derive_request(const NonHydInput& in, const BeadModel& beads, const HydroResult& hr,
                       NonHydResult& result) {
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

void announce(records::Outputs& out, const char* layout) { records::emit(out, Console | Log, layout); }

// The scattering call common to the branches; `longest_cm` replaces a
// negative rmax.
void scattering(records::Outputs& out, int mode, const SphereView& m, Real unit_cm, Real longest_cm,
                Request& q, NonHydResult& result) {
  if (q.rmax_cm < 0.0f) q.rmax_cm = longest_cm;
  result.rmax_cm = q.rmax_cm;
  ScatteringTables t = scattering_tables(out, mode, m, unit_cm, q.nh, result.h, q.ns, q.rmax_cm / unit_cm);
  result.p_h = std::move(t.p_h);
  result.p_r = std::move(t.p_r);
}

// The covolume call common to the branches. When COVOL gives no estimate (a
// model over its size limit, or fewer than 10 trials) the header stands alone:
// no covolume line, and the case keeps a covolume of 0.
void covolume(records::Outputs& out, const SphereView& m, Real unit_cm, const Request& q,
              RandomState& rng, records::To header_to, records::To line_to, NonHydResult& result) {
  announce(out, "('   * Covolume')");
  const std::optional<CovolEstimate> e = covolume(m, q.trials, covol_seed, rng, out);
  records::emit(out, header_to, covolume_header, {q.trials});
  if (!e) return;
  const double l3 = double(unit_cm) * unit_cm * unit_cm;
  result.has_covolume = true;
  result.covolume_cm3 = static_cast<Real>(e->covolume * l3);
  result.covolume_error_cm3 = static_cast<Real>(e->error * l3);
  records::emit(out, line_to, covolume_line, {result.covolume_cm3, result.covolume_error_cm3});
}

}  // namespace

NonHydrodynamicStep non_hydrodynamic_properties(const Settings& s, const NonHydInput& input,
                                                const BeadModel& beads, const PrimaryModel& primary,
                                                const FillingModel& filling, const HydroResult& hr,
                                                RandomState& rng, records::Outputs& out,
                                                const SubunitStructure* subunits) {
  NonHydrodynamicStep step;
  NonHydResult& result = step.result;
  announce(out, "(/,' Non-hydrodynamic calculations')");
  Request q = derive_request(input, beads, hr, result);
  const Real l = beads.unit_cm;
  const bool wants_scattering = q.nh > 0 || q.ns > 0;
  const SphereView bead_view = view_of(beads);

  if (s.kind == InputKind::Subunits) {
    announce(out, "('   * Longest distance')");
    result.longest_distance_cm = longest_distance(bead_view) * l;
    records::emit(out, Log | Res, longest_line_after_blank, {result.longest_distance_cm});
    if (q.trials > 0) covolume(out, bead_view, l, q, rng, Log, Log | Res, result);
    if (!subunits) return step;
    FillingModel fill = subunit_filling(*subunits, subunit_filling_size, out);
    // Without distance intervals there is no p(r), and rmax (not read) is
    // never used; without h values either, there is nothing to compute.
    if (q.ns <= 0) {
      result.nr = 0;
      result.rmax_cm = 0.0f;
    } else if (q.rmax_cm < 0.0f) {
      result.rmax_cm = result.longest_distance_cm;
    }
    if (q.nh > 0 || q.ns > 0) {
      subunit_scattering(subunits->nextra, view_of(fill), l, result, out);
    }
    step.subunit_filling = std::move(fill);
    return step;
  }

  if (s.kind == InputKind::Beads) {
    if (q.ns > 0) {
      announce(out, "('   * Longest distance')");
      result.longest_distance_cm = longest_distance(bead_view) * l;
      records::emit(out, Res, longest_line_after_blank, {result.longest_distance_cm});
    }
    if (wants_scattering) {
      announce(out, "('   * Scattering function and distribution',' of distances')");
      scattering(out, 1, bead_view, l, result.longest_distance_cm, q, result);
    }
    if (q.trials > 0) covolume(out, bead_view, l, q, rng, Res, Res, result);
    return step;
  }

  if (s.kind == InputKind::Atoms) {
    const SphereView atoms = view_of(primary);
    announce(out, "(/,' Non-hydrodynamic calculations for ',' primary hydrodynamic model')");
    announce(out, "('   * Longest distance')");
    result.longest_distance_cm = longest_distance(atoms) * l;
    records::emit(out, Res, longest_line_after_blank, {result.longest_distance_cm});
    if (wants_scattering) {
      announce(out, "('   * Scattering function and distribution',' of distances')");
      scattering(out, 2, atoms, l, result.longest_distance_cm, q, result);
    }
    if (q.trials > 0) covolume(out, bead_view, l, q, rng, Res, Res, result);
    return step;
  }

  if (s.kind == InputKind::Voxels || s.kind == InputKind::Map) {
    std::vector<Real> radii(filling.r.begin(), filling.r.end());
    for (Real& a : radii) a *= filling_radius_scale;
    const SphereView fill{filling.x, filling.y, filling.z, radii};

    announce(out, "('   * Radius of gyrations and volume (again)')");
    report_filling_rg_and_volume(fill, l, out, Log);
    announce(out, "(/,' Non-hydrodynamic calculations for ',' primary hydrodynamic model')");
    announce(out, "('   * Longest distance')");
    result.longest_distance_cm = longest_distance(fill) * l;
    records::emit(out, Res, longest_line, {result.longest_distance_cm});
    if (wants_scattering) {
      announce(out, "('   * Scattering function and distribution',' of distances')");
      const int mode = fill.size() <= filling_sphere_limit ? 1 : 2;
      scattering(out, mode, fill, l, result.longest_distance_cm, q, result);
    }
    if (q.trials > 0) covolume(out, fill, l, q, rng, Res, Res, result);
  }
  // NMR cases have no non-hydrodynamic step.
  return step;
}

void subunit_scattering(int extra_beads, const SphereView& filling, Real unit_cm, NonHydResult& result,
               records::Outputs& out) {
  const int mode = extra_beads > 0 ? 1 : 2;
  records::emit(out, Console | Log,
                "('     Calculation of P(h) and p(r)',/,'     Subroutine DISCAT, mode ',I1,"
                "' becase there are',I3,' extra beads')",
                {mode, extra_beads});
  if (result.nh > 0 && result.nh <= discat_nhmax) result.h = h_grid(result.nh, result.hmax_per_cm);
  const Real rmax_model = result.rmax_cm / unit_cm;
  records::emit(out, Console | Log,
                "(5X,I3,' values of h, up to',1P,E10.3,/,5X,I3,' values of r, up to',F7.1)",
                {result.nh, result.hmax_per_cm, result.nr, rmax_model});
  ScatteringTables t = scattering_tables(out, mode, filling, unit_cm, result.nh, result.h, result.nr, rmax_model);
  result.p_h = std::move(t.p_h);
  result.p_r = std::move(t.p_r);
}

}  // namespace mortavel
