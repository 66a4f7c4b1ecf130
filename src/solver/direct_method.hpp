// The direct method (TRV): geometry of the bead model, the mobility
// supermatrix, its inversion into the friction supermatrix, and the 6x6
// friction and diffusion matrices about the origin. Reduced units: lengths in
// the model unit, friction divided by 6*pi*eta0.
#pragma once

#include <array>

#include "solver/solver_notes.hpp"
#include "model/bead_model.hpp"
#include "model/hydro_result.hpp"
#include "solver/cholesky_supermatrix.hpp"
#include "solver/diffusion_tensors.hpp"
#include "solver/friction_sums.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"

namespace mortavel {

// The 6x6 diffusion matrix about the origin, by blocks.
struct Diffusion66 {
  Mat3d dtt_o{};  // translation
  Mat3d drt_o{};  // rotation-translation: drt_o(k, l) = D(3+k, l)
  Mat3d drr{};    // rotation
};

// The whole direct method for IND 0, 1 or 9 (the caller checked the size).
// For IND 0 and 1 flags.path (path_for, by the size) chooses between the
// factorisation of the mobility supermatrix in state.mobility with solves
// for the sums (Cholesky), block conjugate gradients on products formed on
// the fly (BlockCg) and the packed inversion into `a` (Packed); IND 9
// needs no factorisation and fills `a` on either path. A mobility matrix
// that is not positive definite (beads nearly coinciding; Oseen on
// overlapping or touching beads) ends the case (CaseStop) with a message on
// the console, the log and the results file saying what that means.
void solve_direct_method(const SolverFlags& flags, const BeadModel& beads, PackedSupermatrix& a,
         SolverState& state, HydroResult& result, SolverNotes& notes);

// Centre of mass, volume and radius of gyration (a^3 weights).
void centre_volume_rg(int ivolg, const BeadModel& beads, HydroResult& result);

// The mobility supermatrix for IND 0 (Oseen), 1 (Rotne-Prager-Yamakawa with
// overlap) or 9 (free beads). Two beads at the same position have no defined
// interaction: the run stops with a message naming them (IND 0 and 1).
void assemble_mobility(PackedSupermatrix& a, int ind, const BeadModel& beads);
// The same mobility supermatrix, element for element, for the factorisation.
void assemble_mobility(CholeskySupermatrix& b, int ind, const BeadModel& beads);

// The mobility supermatrix of IND 0 or 1 into b, factorised in place. Sets
// state.info1 to the factorisation's info and state.info2 to 0 (there is no
// inversion); true when the matrix is positive definite.
bool factor_mobility(CholeskySupermatrix& b, int ind, const BeadModel& beads,
                     SolverState& state);

// The friction supermatrix of free beads: a_i on the diagonal, zero elsewhere.
void free_bead_friction(PackedSupermatrix& a, const BeadModel& beads);

// Packed Cholesky factorisation and inversion in place: A becomes the
// friction supermatrix. Sets state.info1, and state.info2 when the inversion
// runs; true when both are 0.
bool invert_packed(PackedSupermatrix& a, SolverState& state);

// The 6x6 friction matrix about the origin before the volume correction,
// column by column: [[Ftt, Frt^T], [Frt, Frr]].
std::array<Accum, 36> assemble_friction_6x6(const PackedSupermatrix& a, const BeadModel& beads);

// The same 6x6 friction matrix from the friction sums about the origin.
std::array<Accum, 36> f66_from_sums(const FrictionSums& sums);

// FRIC66: F66 from the friction supermatrix, the rotational volume correction
// (uses result.volume), its inverse; stores Drr in result.drr.
Diffusion66 friction_6x6(int ivolr, const PackedSupermatrix& a, const BeadModel& beads,
                   HydroResult& result, SolverNotes& notes);
// FRIC66 with F66 from the friction sums about the origin.
Diffusion66 friction_6x6(int ivolr, const FrictionSums& sums, HydroResult& result,
                   SolverNotes& notes);

// The rest of FRIC66 once the 6x6 friction matrix about the origin is known
// (column by column): the rotational volume correction (uses result.volume),
// its inverse, Drr into result.drr.
Diffusion66 diffusion_from_friction(int ivolr, const std::array<Accum, 36>& f,
                                    HydroResult& result, SolverNotes& notes);

// The direct method for IND 0 or 1 evaluated in double precision: the same
// single-precision mobility supermatrix, factorised by DPOTRF in full
// storage, and the friction sums from double solves. The accuracy reference
// of the tests and benchmarks; it takes 8 (3N)^2 bytes.
void direct_method_in_double(const SolverFlags& flags, const BeadModel& beads,
                             HydroResult& result, SolverNotes& notes);

}  // namespace mortavel
