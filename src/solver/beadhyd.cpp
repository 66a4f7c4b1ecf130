// Bead-model driver: physical constants, one VANTO call, final properties.
#include "solver/beadhyd.hpp"

#include "core/constants.hpp"

namespace mortavel {

using records::To;

BeadSolution solve_bead_model(const Settings& settings, const SolutionConditions& cond,
                              const BeadModel& model, PackedSupermatrix& a, SolverState& state,
                              records::Outputs& out) {
  BeadSolution solution;
  HydroResult& result = solution.result;
  FinalProperties& final_props = solution.props;
  BeadModel beads = model;  // the solver works on its own copy
  if (settings.advanced) {
    records::emit(out, To::Console | To::Log, "(' Type of hydrodynamic calculation: IND=',I3,/)",
                  {settings.inter_number()});
    records::emit(out, To::Res, "('      Type of hydrodynamic calculation:',I3)",
                  {settings.inter_number()});
  }
  constexpr const char* vanto_block =
      "(/,' VANTO calculation...  ',/,' NBEADS IVOLG IVOLR IVOLV   IND    IP:',/,6I6)";
  const std::initializer_list<records::Value> block_values = {
      beads.size(), settings.ivolg, settings.ivolr, settings.ivolv, settings.inter_number(),
      0};  // IP: the solver's own printout, which no setting of this version asks for
  records::emit(out, To::Log, vanto_block, block_values);
  // The advanced mode shows the block a second time; it goes to the console,
  // where that mode's other calculation lines are.
  if (settings.advanced) records::emit(out, To::Console, vanto_block, block_values);

  PhysicalConstants pc;
  pc.t = cond.t;
  pc.eta = cond.eta;
  pc.unit_cm = beads.unit_cm;
  pc.mw = cond.mw;
  pc.buoyancy = cond.buoyancy();

  if (settings.inter == Interaction::Iterative) state.has_estimates = false;

  const SolverFlags flags = solver_flags(settings, true);
  solve_hydrodynamics(flags, beads, pc, a, state, result, out);
  if (!result.converged)
    records::emit(out, To::Res,
                  "(/,' *** WARNING: the iterative method did not converge:',/,"
                  "'     its results are those of the last block')");

  const auto& phys = result.phys;
  final_props.dt = phys.dt;
  final_props.dr = (phys.eigenvalues[0] + phys.eigenvalues[1] + phys.eigenvalues[2]) / 3.0f;
  final_props.rg = phys.rg_cm;
  final_props.volume = phys.volume_cm3;
  final_props.tau = phys.tau;
  final_props.s = phys.s;
  final_props.intrinsic_viscosity =
      result.viscosity_computed ? phys.intrinsic_viscosity : not_computed;
  final_props.rotation_defined = result.rotation_defined;
  if (!result.rotation_defined) {
    // The exports carry the "not computed" value for what is not defined.
    final_props.dr = not_computed;
    final_props.tau.fill(not_computed);
  }
  return solution;
}

}  // namespace mortavel
