// Bead-model driver: physical constants, one VANTO call, final properties.
#include "solver/beadhyd.hpp"

#include "core/constants.hpp"

namespace mortavel {

// Changes only what the results record marks as missing, so it must run after the physical values
// have been copied into props.
void mark_what_was_not_computed(const HydroResult& last, FinalProperties& props) {
  if (!last.viscosity_computed) props.intrinsic_viscosity = not_computed;
  if (!last.rotation_defined) props.rotation_defined = false;
}

BeadSolution solve_bead_model(const Settings& settings, const SolutionConditions& cond,
                              const BeadModel& model, PackedSupermatrix& a, SolverState& state,
                              SolverNotes& notes) {
  BeadSolution solution;
  HydroResult& result = solution.result;
  FinalProperties& final_props = solution.props;
  BeadModel beads = model;  // the solver works on its own copy
  PhysicalConstants pc;
  pc.t = cond.t;
  pc.eta = cond.eta;
  pc.unit_cm = beads.unit_cm;
  pc.mw = cond.mw;
  pc.buoyancy = cond.buoyancy();

  // With the iterative interaction, the shared state is marked as holding no estimates before this
  // call.
  if (settings.inter == Interaction::Iterative) state.has_estimates = false;

  solve_hydrodynamics(solver_flags(settings), beads, pc, a, state, result, notes);

  const auto& phys = result.phys;
  final_props.dt = phys.dt;
  // Dr is the plain mean of Drr's three eigenvalues in s-1: for example, 1, 2 and 6 give 3.
  final_props.dr = (phys.eigenvalues[0] + phys.eigenvalues[1] + phys.eigenvalues[2]) / 3.0f;
  final_props.rg = phys.rg_cm;
  final_props.volume = phys.volume_cm3;
  final_props.tau = phys.tau;
  final_props.s = phys.s;
  final_props.intrinsic_viscosity = phys.intrinsic_viscosity;
  mark_what_was_not_computed(result, final_props);
  // This comes after the copies and the marks, so dr and all five tau values end up holding the
  // not-computed value.
  if (!result.rotation_defined) {
    // The exports carry the "not computed" value for what is not defined.
    final_props.dr = not_computed;
    final_props.tau.fill(not_computed);
  }
  return solution;
}

}  // namespace mortavel
