// From the 6x6 diffusion matrix about the origin to the reported diffusion
// properties: the centre of diffusion and the tensors referred to it (RESDIF),
// and the rotational eigenvalues and relaxation times (ROTREL). Reduced units.
#pragma once

#include <array>

#include "core/numeric.hpp"
#include "solver/solver_notes.hpp"
#include "model/bead_model.hpp"
#include "model/hydro_result.hpp"

namespace mortavel {

// A 3x3 matrix of sums, column by column like Mat3: (k, l) is m[k + 3*l].
using Mat3d = std::array<Accum, 9>;

// Centre of diffusion, Dtt and Drt referred to it, DT and the translational
// friction, into `result`. dtt_o and drt_o are blocks of the diffusion matrix
// about the origin (drt_o(k, l) = D(3+k, l)); drr is the rotational diffusion
// tensor (the same about every point). Warns on the console when the matrix
// that gives the centre of diffusion is singular.
void refer_to_centre_of_diffusion(const Mat3d& dtt_o, const Mat3d& drt_o, const Mat3d& drr,
            HydroResult& result, SolverNotes& notes);

// DR, the eigenvalues of result.drr (closed form, ascending), DEL, the five
// relaxation constants and times. Returns 0, or 1 when the cubic has no three
// real roots; then only DR has been updated.
int relaxation_times(HydroResult& result);
// The same for the double sums: near-repeated roots are recognised by the
// discriminant alone.
int relaxation_times_double_sum(HydroResult& result);

}  // namespace mortavel
