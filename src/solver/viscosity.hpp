// VISCOS: the reduced intrinsic viscosity of a bead model from its friction
// supermatrix, with the viscosity centre and the Scheraga-Mandelkern parameter.
#pragma once

#include "solver/solver_notes.hpp"
#include "model/bead_model.hpp"
#include "model/hydro_result.hpp"
#include "solver/friction_sums.hpp"
#include "solver/supermatrix.hpp"

namespace mortavel {

// Reads result.volume and result.dt; writes result.intrinsic_viscosity, viscosity_centre and
// scheraga_mandelkern. The bead coordinates are referred to the viscosity
// centre on a copy, so `beads` is not touched.
void intrinsic_viscosity_of(int ivolv, const PackedSupermatrix& a, const BeadModel& beads,
            HydroResult& result, SolverNotes& notes);
// The same from the friction sums about the origin: both passes are sums of
// G entries, the second after referring the flow probes to the viscosity
// centre.
void intrinsic_viscosity_of(int ivolv, const FrictionSums& sums, HydroResult& result,
            SolverNotes& notes);

}  // namespace mortavel
