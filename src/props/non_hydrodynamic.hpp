// The non-hydrodynamic step of a case (NONHYD): from the scattering and
// covolume values read for it, the longest distance, P(h) and p(r), the
// covolume and, for filling models, their volume and radius of gyration, each
// of the model that the kind of input computes them for (the kinds table
// chooses the function). Each function returns the results, and tells its
// sink what the report shows, in order, as it happens.
#pragma once

#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "core/numeric.hpp"
#include "model/bead_model.hpp"
#include "model/case_input.hpp"
#include "model/hydro_result.hpp"
#include "model/nonhyd_result.hpp"
#include "model/primary_model.hpp"
#include "model/shell_series.hpp"
#include "props/geometry.hpp"
#include "props/random_state.hpp"
#include "props/scattering.hpp"
#include "props/sphere_view.hpp"
#include "records/progress.hpp"

namespace mortavel {

// Scale of the minibead radii of the filling model for these properties: a
// sphere of radius 1.105965 sigma has about the volume of the close-packed
// lattice cell of a minibead of radius sigma, so the spheres fill the model.
constexpr Real filling_radius_scale = 1.105965f;

// Largest filling model that the scattering treats as spheres (mode 1);
// larger ones are treated as points (mode 2).
constexpr int filling_sphere_limit = 5000;

// --- What the step did, for its report ---

// The headings of the step and of each property, in the order they come.
enum class NonHydHeading {
  Opening,           // the step begins
  ForPrimaryModel,   // the properties of the primary model follow
  LongestDistance,
  Scattering,
  Covolume,
  SizeAgain,         // the radius of gyration and volume of the filling model
};
// Where the longest distance is shown: the results file, after a blank line
// or not; subunit structures show it on the log too.
enum class LongestDistanceShown { InResults, InResultsAfterBlank, InLogAndResultsAfterBlank };
struct LongestDistanceFound {
  Real cm = 0.0f;
  LongestDistanceShown shown = LongestDistanceShown::InResults;
};
// The volume, radius of gyration and longest distance of the filling model.
struct FillingSizeFound {
  SizeProperties size;
};
// The covolume simulation refused a model larger than it takes.
struct CovolumeModelTooLarge {
  int beads = 0;
  int limit = 0;
};
// The covolume simulation (no estimate: too few trials, or refused). Subunit
// structures show its heading on the log, their other kinds on the results file.
struct CovolumeSimulated {
  long trials = 0;
  bool has_estimate = false;
  Real covolume_cm3 = 0.0f;
  Real error_cm3 = 0.0f;
  bool is_heading_on_log = false;
};
// The scattering of a subunit filling model begins in this mode.
struct SubunitScatteringStarted {
  int mode = 0;
  int extra_beads = 0;
  int nh = 0;
  Real hmax_per_cm = 0.0f;
  int nr = 0;
  Real rmax_model = 0.0f;
};
// The tables of P(h) and p(r).
struct ScatteringComputed {
  ScatteringTables tables;
};

using NonHydNote = std::variant<NonHydHeading, LongestDistanceFound, FillingSizeFound,
                                CovolumeModelTooLarge, CovolumeSimulated,
                                SubunitScatteringStarted, ScatteringComputed>;
// Told of each note as it happens: a heading reaches the console before the
// long simulation it announces, and what came before a stop (DISCAT's size
// limits) before the stop's message.
using NonHydSink = std::function<void(const NonHydNote&)>;

// --- The step, by the model the kind computes the properties for ---

// Every function below takes `beads`, the hydrodynamic bead model of the
// last solver call (its unit of length is L, its smallest radius sets the
// NH -2 range), and `hr`, that call's results (its radius of gyration sets
// the NH -1 range). `progress` (a terminal, or null) shows the covolume
// trials. Each stops the run on the DISCAT size limits.

// Bead files: the longest distance (when p(r) is asked for), P(h) and p(r)
// of the beads as spheres, and their covolume.
NonHydResult bead_model_properties(const NonHydInput& input, const BeadModel& beads,
                                   const HydroResult& hr, RandomState& rng,
                                   records::Progress* progress, const NonHydSink& tell);

// Atomic structures: the longest distance and the scattering of the
// primary model (atoms as points), the covolume of the smallest shell.
NonHydResult primary_model_properties(const NonHydInput& input, const BeadModel& beads,
                                      const PrimaryModel& primary, const HydroResult& hr,
                                      RandomState& rng, records::Progress* progress,
                                      const NonHydSink& tell);

// Voxel files and maps: every property of the filling model of the smallest
// shell, its radii scaled by filling_radius_scale (on a copy).
NonHydResult filling_model_properties(const NonHydInput& input, const BeadModel& beads,
                                      const FillingModel& filling, const HydroResult& hr,
                                      RandomState& rng, records::Progress* progress,
                                      const NonHydSink& tell);

// Subunit structures, in two parts around the building of their filling
// model: first the longest distance and the covolume of the smallest shell,
// then P(h) and p(r) of the filling model (subunit_scattering).
NonHydResult subunit_shell_properties(const NonHydInput& input, const BeadModel& beads,
                                      const HydroResult& hr, RandomState& rng,
                                      records::Progress* progress, const NonHydSink& tell);
// DISCATSUB: P(h) and p(r) of the filling model of a subunit structure, as
// spheres when the structure has extra beads, else as points, when the case
// asks for either. Uses the h and r settings already in `result` (nh,
// hmax_per_cm, nr, rmax_cm), which it completes, and fills its tables.
void subunit_scattering(int extra_beads, const FillingModel& filling, Real unit_cm,
                        NonHydResult& result, const NonHydSink& tell);

}  // namespace mortavel
