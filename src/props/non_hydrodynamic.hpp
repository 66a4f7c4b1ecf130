// The non-hydrodynamic step of a case (NONHYD): reads the scattering and
// covolume lines of the case, chooses the model by the kind of input, and
// reports the longest distance, P(h) and p(r), the covolume and, for voxel and
// map models, the volume and radius of gyration of the filling model.
#pragma once

#include <optional>

#include "core/numeric.hpp"
#include "core/settings.hpp"
#include "model/nonhyd_result.hpp"
#include "props/random_state.hpp"
#include "props/sphere_view.hpp"
#include "model/case_input.hpp"
#include "model/hydro_result.hpp"
#include "records/outputs.hpp"
#include "model/shell_series.hpp"
#include "model/bead_model.hpp"
#include "model/primary_model.hpp"
#include "structure/subunit_file.hpp"

namespace mortavel {

// Scale of the minibead radii of the filling model for these properties: a
// sphere of radius 1.105965 sigma has about the volume of the close-packed
// lattice cell of a minibead of radius sigma, so the spheres fill the model.
constexpr Real filling_radius_scale = 1.105965f;

// Largest filling model that the scattering treats as spheres (mode 1);
// larger ones are treated as points (mode 2).
constexpr int filling_sphere_limit = 5000;

// NONHYD, with the scattering and covolume values read for the case. `beads` is the hydrodynamic
// bead model of the last solver call (its unit of length is L, its smallest
// radius sets the NH -2 range), `hr` gives the radius of gyration of that call
// (NH -1 range). The filling radii are scaled on a copy: the filling model is
// left as it is. Stops the run on the DISCAT size limits. For subunit
// structures (IMODE 41) `subunits` is the structure: its filling model of
// about 2000 minibeads is built, returned, and P(h) and p(r) are computed on
// it.
struct NonHydrodynamicStep {
  NonHydResult result;
  std::optional<FillingModel> subunit_filling;  // the visual files draw it
};
NonHydrodynamicStep non_hydrodynamic_properties(const Settings& s, const NonHydInput& input,
                                                const BeadModel& beads, const PrimaryModel& primary,
                                                const FillingModel& filling, const HydroResult& hr,
                                                RandomState& rng, records::Outputs& out,
                                                const SubunitStructure* subunits = nullptr);

// DISCATSUB: P(h) and p(r) of the filling model of a subunit structure, as
// spheres when the structure has extra beads, else as points. Uses the h and r
// settings already in `result` (nh, hmax_per_cm, nr, rmax_cm) and fills its
// tables.
void subunit_scattering(int extra_beads, const SphereView& filling, Real unit_cm, NonHydResult& result,
               records::Outputs& out);

}  // namespace mortavel
