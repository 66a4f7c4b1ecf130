// The solver entry: size checks, dispatch on the calculation type, the
// reduced results line and the conversion to physical units.
#include "solver/vanto.hpp"

#include "core/constants.hpp"
#include "core/units.hpp"
#include "records/free_output.hpp"
#include "records/run_stop.hpp"
#include "solver/direct_method.hpp"
#include "solver/double_sum.hpp"
#include "solver/iterative.hpp"
#include "solver/supermatrix.hpp"

namespace mortavel {

using records::To;

ReducedValues reduced_values(const HydroResult& r) {
  return {r.dt, r.dr, 1.0f / (6.0f * r.dr), r.relaxation_times, r.intrinsic_viscosity};
}

SolverFlags solver_flags(const Settings& s) {
  SolverFlags f;
  f.ivolg = s.ivolg;
  f.ivolr = s.ivolr;
  f.ivolv = s.ivolv;
  f.interaction = s.inter;
  f.path = s.solver;
  f.factort = s.factort;
  f.factorr = s.factorr;
  f.factorv = s.factorv;
  f.iter_tolerance = s.iter_tolerance;
  f.iter_per_block = s.iter_per_block;
  f.iter_max_blocks = s.iter_max_blocks;
  return f;
}

void to_physical(const PhysicalConstants& pc, HydroResult& result) {
  const Accum length = pc.unit_cm;
  const Accum length3 = length * length * length;
  const DiffusionUnits units{Accum{pc.t} * constants::boltzmann_solver,
                            Accum{pc.eta} * constants::six_pi_solver, length};
  auto& phys = result.phys;
  phys.rg_cm = static_cast<Real>(result.rg * length);
  phys.volume_cm3 = static_cast<Real>(result.volume * length3);
  const Accum dt = result.dt * units.factor(1);
  phys.dt = static_cast<Real>(dt);
  for (int k = 0; k < 3; ++k)
    phys.eigenvalues[k] = static_cast<Real>(result.eigenvalues[k] * units.factor(3));
  for (int k = 0; k < 5; ++k) phys.tau[k] = static_cast<Real>(result.relaxation_times[k] / units.factor(3));
  // A negative molecular weight means "unknown": the viscosity is then given
  // per mole of particles and the sedimentation coefficient is not defined.
  const Accum vis = result.intrinsic_viscosity * length3 * constants::avogadro;
  phys.intrinsic_viscosity = static_cast<Real>(pc.mw >= 0 ? vis / pc.mw : vis);
  phys.s = pc.mw >= 0 && pc.buoyancy >= 0
               ? static_cast<Real>(Accum{pc.mw} * pc.buoyancy * dt /
                                   (Accum{pc.t} * constants::gas_constant) * 1.0e13)
               : -1.0f;
  phys.scheraga_mandelkern = result.scheraga_mandelkern;
}

void solve_hydrodynamics(const SolverFlags& flags, BeadModel& beads, const PhysicalConstants& pc,
           PackedSupermatrix& a, SolverState& state, HydroResult& result,
           SolverNotes& notes) {
  const int n = beads.size();
  const int ind = inter_of(flags.interaction);
  // The iterative method's estimates array holds 3*NDIM forces per motion;
  // NDIM is fixed here, so this guards against a change of the constant.
  if (ind == 4 && constants::ndim > 20000) {
    throw RunStop(To::Console,
                  "('*** ERROR IN SUBROUTINE VANTO:',' DIMENSION NMX=',I6,"
                  "' SHOULD BE EQUAL OR GREATER NDIM=',I6)",
                  {20000, constants::ndim});
  }
  const long long packed = PackedSupermatrix::packed_size(3LL * n);
  if (ind != 3 && packed > a.capacity()) {
    throw RunStop(To::Console,
                  "(' N=',I5,' requires a dimension of',I10,' for the supermatrix',/,"
                  "' The maximum dimension is',I10,/,"
                  "' You must reduce the number of elements in the model',/,"
                  "' See the User Guide for this program')",
                  {n, packed, a.capacity()});
  }

  switch (ind) {
    case 0:
    case 1:
    case 9: {
      solve_direct_method(flags, beads, a, state, result, notes);
      result.tensors_computed = true;
      result.viscosity_computed = true;
      result.rotation_defined = true;
      result.converged = true;
      notes.push_back(DirectSolved{reduced_values(result)});
      break;
    }
    case 2:
    case 3:
      solve_by_double_sums(flags, beads, result, notes);
      break;
    case 4: {
      iterative_method(flags, beads, a, state, result, notes);
      notes.push_back(IterativeSolved{reduced_values(result)});
      break;
    }
    default:
      throw RunStop::with_text(To::Console, records::free_line({" ERROR IND=", ind, " NOT EQUAL 0, 1, 2, 3, 4 or 9"}));
  }
  to_physical(pc, result);
}

}  // namespace mortavel
