/*
 * Writes the lines that echo a case's input through records::emit. Each call takes a format string
 * in Fortran FORMAT notation, a list of values and a mask of destinations: console, log and
 * results file. write_case_opening adds the mode lines only when the settings ask for them.
 * write_temperature and write_solute send the values as read to the console and log, and the
 * values in use to the results file and log, so the results file records only what the computation
 * used. write_reading_warnings repeats each warning on all three.
 */
#include "report/input_echo.hpp"

#include "records/layout.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

void write_case_opening(const Settings& s, const KindReport& kind, const CaseHeader& header,
                        const CaseNames& names, records::Outputs& out) {
  records::emit(out, Console | Log, "(/,/,' Case: ',A20)", {header.title});
  if (s.advanced) {
    // The third value is the literal 1 because this line is only reached when s.advanced is set.
    records::emit(out, Console | Log,
                  "(' Vanto Mode: ',I2,'   Type of HI: ',I2,'   Mode Adv.(1)/Simple(0): ',I2)",
                  {s.imode(), s.inter_number(), 1});
    // The three factors belong to the double-sum treatments only, so other treatments print no
    // factor line.
    if (s.inter == Interaction::DoubleSum || s.inter == Interaction::DoubleSumLarge)
      records::emit(out, Console | Log,
                    "(' Double-sum method. Factors FACTORT,FACTORR,FACTORV:',/,3F8.3)",
                    {s.factort, s.factorr, s.factorv});
  }
  if (s.internal) {
    // The shell-model order is printed only for extrapolated input kinds.
    if (kind.is_extrapolated)
      records::emit(out, Console | Log, "(' Order for shell-model for extrapolations: ',I2)",
                    {s.order});
    records::emit(out, Console | Log,
                  "(' Flags for volume correction IVOLG,IVOLR,IVOLV:',/,3X,4I2)",
                  {s.ivolg, s.ivolr, s.ivolv});
  }
  records::emit(out, Console | Log, "(' Input file: ',A30,/,' Main results file: ',A30)",
                {header.filestruct, names.field(".res")});
}

void write_temperature(const TemperatureInput& read, const SolutionConditions& used,
                       records::Outputs& out) {
  // The T field uses 0P to reset the scale factor, so that F5.0 prints the temperature without a
  // power-of-ten shift.
  records::emit(out, Console | Log,
                "(/,' Physical constants from data file:',/,' T=',0P,F5.0,'K',5X,' eta= ',F8.5,' poise')",
                {read.t, read.eta});
  records::emit(out, Res | Log,
                "(/,'                           Temperature:',F7.1,' K',/,'                     Solvent viscosity:',F9.5,' poise')",
                {used.t, used.eta});
}

void write_reading_warnings(const std::vector<std::string>& warnings, records::Outputs& out) {
  for (const std::string& w : warnings) records::emit_text(out, Console | Log | Res, w + "\n");
}

void write_solute(const SoluteInput& read, const SolutionConditions& used, records::Outputs& out) {
  records::emit(out, Log | Console,
                "(' Other physical constants from data file:',/,' Molecular weight=',F8.0,5X,/,' Specific volume=',F6.3,' Solution density=',F6.3,/)",
                {read.mw, read.vbar, read.rho});
  // When either mw or vbar is not positive, only the density is written. That shorter line also
  // reaches the console.
  if (used.mw > 0.0f && used.vbar > 0.0f) {
    records::emit(out, Log | Res,
                  "('                      Molecular weight:',1P,E11.3,' Da',/,'             Specific volume of solute:',0P,F7.3,' cm3/g',/,'                      Solution Density:',F7.3,' g/cm3',/)",
                  {used.mw, used.vbar, used.rho});
  } else {
    records::emit(out, Console | Log | Res, "('                      Solution Density:',F7.3,' g/cm3',/)",
                  {used.rho});
  }
}

}  // namespace mortavel
