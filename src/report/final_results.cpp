// The results block of a case.
#include "report/final_results.hpp"


namespace mortavel {

using records::To;

// Writes on the log and the results file only, in a fixed order: the property lines, the note on
// where the mass values came from, the assumed solution conditions, and last a closing line on the
// log alone.
void write_final_results(const Settings& settings, const KindReport& kind,
                         const SolutionConditions& c,
                         const FinalProperties& props, const DerivedProperties& derived,
                         records::Outputs& out) {
  // Only when relaxes_bonds is false is the full block written. When it is true, just Dt is
  // written, and with DoubleSumLarge not even that, so no property line appears.
  if (!kind.relaxes_bonds) {
    records::emit(out, To::Log | To::Res,
                  "('   Translational diffusion coefficient:',1P,E11.3,' cm2/s',/,"
                  "'         Stokes (translational) radius:',1P,E11.3,' cm ',/,"
                  "'                    Radius of gyration:',1P,E11.3,' cm ',/,"
                  "'                                Volume:',1P,E11.3,' cm3')",
                  {props.dt, derived.stokes_radius_cm, props.rg, props.volume});
    const auto& tau = props.tau;
    // When rotation is not defined, Dr, all five relaxation times and the harmonic mean are
    // replaced by "Not defined" lines. None of the tau values is printed.
    if (props.rotation_defined) {
      records::emit(out, To::Log | To::Res,
                    "('      Rotational diffusion coefficient:',1P,E11.3,' s-1',/,"
                    "'                   Relaxation time (1):',1P,E11.3,' s',/,"
                    "'                   Relaxation time (2):',1P,E11.3,' s',/,"
                    "'                   Relaxation time (3):',1P,E11.3,' s',/,"
                    "'                   Relaxation time (4):',1P,E11.3,' s',/,"
                    "'                   Relaxation time (5):',1P,E11.3,' s',/,"
                    "'   Harm. mean relax.(correlation) time:',1P,E11.3,' s')",
                    {props.dr, tau[0], tau[1], tau[2], tau[3], tau[4], derived.harmonic_mean_time_s});
    } else {
      records::emit(out, To::Log | To::Res,
                    "('      Rotational diffusion coefficient:','  Not defined',/,"
                    "'                 Relaxation times (1-5):','  Not defined',/,"
                    "'     (all beads lie on one line: the double-sum rotational friction',"
                    "' is singular)')");
    }
    // With the iterative interaction, the intrinsic viscosity line says it was not calculated, and
    // props.intrinsic_viscosity is not read.
    if (settings.inter == Interaction::Iterative) {
      records::emit(out, To::Res | To::Log,
                    "(4X,'               Intrinsic viscosity:','  Not calc., INTER=4')");
    } else {
      records::emit(out, To::Res | To::Log,
                    "(4X,'               Intrinsic viscosity:',1P,E11.3,' cm3/g')",
                    {props.intrinsic_viscosity});
    }
    // The sedimentation coefficient closes the full block, after the intrinsic viscosity line of
    // either kind.
    records::emit(out, To::Log | To::Res,
                  "(7X,'      Sedimentation coefficient:',1P,E11.3,' svedberg')", {props.s});
  } else if (settings.inter != Interaction::DoubleSumLarge) {
    records::emit(out, To::Log | To::Res,
                  "('   Translational diffusion coefficient:',1P,E11.3,' cm2/s',/)", {props.dt});
  }

  // Three sources give three wordings. In each, a note is written only for the value that was
  // computed, mw_computed or vbar_computed, not for one the input gave.
  if (c.computed_from == MassSource::Assumed) {
    // No sequence was read: saying "calculated from the sequence" would be
    // false, and the guess changes s and [eta].
    if (c.mw_computed)
      records::emit(out, To::Log | To::Res,
                    "(5X,' *** Warning: the molecular weight is an estimate, 14 Da per atom: no "
                    "sequence could be read')");
    if (c.vbar_computed)
      records::emit(out, To::Log | To::Res,
                    "(5X,' *** Warning: the partial specific volume is a typical value, 0.72 "
                    "cm3/g: no sequence could be read')");
  } else if (c.computed_from == MassSource::Residues) {
    // The warning that says why is on the lines of the mass step.
    if (c.mw_computed)
      records::emit(out, To::Log | To::Res,
                    "(5X,' Molecular weight was calculated from the',' residues of the model read')");
    if (c.vbar_computed)
      records::emit(out, To::Log | To::Res,
                    "(5X,' Partial specific volume was calculated from the',' residues of the model "
                    "read')");
  } else {
    if (c.mw_computed)
      records::emit(out, To::Log | To::Res,
                    "(5X,' Molecular weight was calculated from the',' sequence in PDB file')");
    if (c.vbar_computed)
      records::emit(out, To::Log | To::Res,
                    "(5X,' Partial specific volume was calculated from the',' sequence in PDB file')");
  }
  // Each assumed condition adds its own line, independent of the others and of the mass source.
  if (c.rho_assumed)
    records::emit(out, To::Log | To::Res, "(5X,' Solution density assumed 1.00 g/cm3 (water, 20C)')");
  if (c.t_assumed) records::emit(out, To::Log | To::Res, "(5X,' Temperature assumed 293 K')");
  if (c.eta_assumed)
    records::emit(out, To::Log | To::Res,
                  "(5X,' Solution viscosity assumed 0.01 poise (water, 20C)')");

  // The closing line goes to the log alone and is written in every case, after all notes.
  records::emit(out, To::Log, "(/,' End of hydrodynamic calculations')");
}

}  // namespace mortavel
