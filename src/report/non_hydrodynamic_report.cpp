// The non-hydrodynamic step's lines, from its notes.
#include "report/non_hydrodynamic_report.hpp"

#include <type_traits>
#include <variant>

#include "records/layout.hpp"

namespace mortavel {

using records::Console;
using records::Log;
using records::Res;

namespace {

// Two forms of the same line, with and without a leading blank line; write_longest picks one by
// the note.
constexpr const char* longest_line_after_blank =
    "(/,'                     Longest distance :',1P,E11.3,' cm',/)";
constexpr const char* longest_line = "('                     Longest distance :',1P,E11.3,' cm',/)";
constexpr const char* covolume_header =
    "(/,/,9X,' Monte Carlo simulation of covolume of',' bead models',/,9X,' Number of trials=',I10,"
    "' divided into 10 subsets')";
constexpr const char* covolume_line = "(14X,' Covolume=',1P,E11.3,' +-',1P,E11.3,' cm3',/,/)";

// Maps each heading of the step to its line, always written to the console and the log.
void write_heading(NonHydHeading h, records::Outputs& out) {
  const char* layout = "";
  switch (h) {
    case NonHydHeading::Opening: layout = "(/,' Non-hydrodynamic calculations')"; break;
    case NonHydHeading::ForPrimaryModel:
      layout = "(/,' Non-hydrodynamic calculations for ',' primary hydrodynamic model')";
      break;
    case NonHydHeading::LongestDistance: layout = "('   * Longest distance')"; break;
    case NonHydHeading::Scattering:
      layout = "('   * Scattering function and distribution',' of distances')";
      break;
    case NonHydHeading::Covolume: layout = "('   * Covolume')"; break;
    case NonHydHeading::SizeAgain: layout = "('   * Radius of gyrations and volume (again)')"; break;
  }
  records::emit(out, Console | Log, layout);
}

// The note chooses the streams and whether a blank line comes first; only
// InLogAndResultsAfterBlank reaches the log.
void write_longest(const LongestDistanceFound& f, records::Outputs& out) {
  switch (f.shown) {
    case LongestDistanceShown::InResults:
      records::emit(out, Res, longest_line, {f.cm});
      break;
    case LongestDistanceShown::InResultsAfterBlank:
      records::emit(out, Res, longest_line_after_blank, {f.cm});
      break;
    case LongestDistanceShown::InLogAndResultsAfterBlank:
      records::emit(out, Log | Res, longest_line_after_blank, {f.cm});
      break;
  }
}

// Writes one row per p_h entry, with h[k] read alongside, so h must have at least as many entries
// as p_h.
void write_p_of_h(const ScatteringTables& t, records::Outputs& out) {
  records::emit(out, Res,
                "(/,/,15X,' Calculation of scattering form factor, P vs h',/,34X,'h',11X,'P(h)')");
  for (std::size_t k = 0; k < t.p_h.size(); ++k) {
    records::emit(out, Res, "(20X,2(5X,1P,E10.2))", {t.h[k], t.p_h[k]});
  }
}

// The distance table, p(r) in cm^-1 over intervals of delta_cm.
void write_p_of_r(const ScatteringTables& t, records::Outputs& out) {
  // The heading shows ns as the interval count, but the rows follow the size of p_r.
  records::emit(out, Res,
                "(/,/,10X,' Distribution of distances',/,/,8X,I3,' intervals between RMIN and RMAX "
                "centered at R; ',/,10X,' Values of p(R)',/,/)",
                {t.ns});
  records::emit(out, Res, "(5X,'   RMIN(cm)    RMAX(cm)     R(cm)    p(R)(cm^(-1))')");
  const double delta_cm = t.delta_cm;
  double sum = 0.0;
  // Row k spans k·δ to (k+1)·δ with its centre at (k+0.5)·δ. Example: with δ = 1e-7 cm and k = 2,
  // the row shows 2e-7, 3e-7 and 2.5e-7.
  for (int k = 0; k < static_cast<int>(t.p_r.size()); ++k) {
    records::emit(out, Res, "(5X,4(1X,1P,E11.3))",
                  {k * delta_cm, (k + 1) * delta_cm, (k + 0.5) * delta_cm, t.p_r[k]});
    sum += t.p_r[k];
  }
  // Without intervals there is nothing to sum: the check shows 0.
  const double check = t.p_r.empty() ? 0.0 : delta_cm * sum;
  // The check is δ times the sum of p(r), a rectangle-rule integral. Example: δ = 1e-7 cm and a
  // sum of 1e7 cm^-1 give 1, the value the line expects.
  records::emit(out, Res,
                "(/,10X,' Check for normalization:',/,10X,' (RMAX-RMIN)*SUM(p(R))=',1P,E11.3,'  "
                "SHOULD BE= 1')",
                {check});
}

}  // namespace

// Mode 1 (spheres) writes each table only when it has content, P(h) first. Any other mode writes
// both tables unconditionally, p(r) first.
void write_scattering_tables(const ScatteringTables& t, records::Outputs& out) {
  if (t.mode == 1) {
    // Spheres: each table only when asked for, P(h) first.
    if (!t.h.empty()) write_p_of_h(t, out);
    if (t.ns > 0) write_p_of_r(t, out);
    return;
  }
  // Points: both tables always, p(r) first.
  write_p_of_r(t, out);
  write_p_of_h(t, out);
}

// Each alternative of the note has its own branch; a note type not listed here writes nothing.
void write_nonhydrodynamic_note(const NonHydNote& note, records::Outputs& out) {
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, NonHydHeading>) {
          write_heading(n, out);
        } else if constexpr (std::is_same_v<N, LongestDistanceFound>) {
          write_longest(n, out);
        } else if constexpr (std::is_same_v<N, FillingSizeFound>) {
          records::emit(out, Log,
                        "('                                Volume:',1P,E11.3,' cm3',/,"
                        "'                    Radius of gyration:',1P,E11.3,' cm',/,"
                        "'                      Longest distance:',1P,E11.3,' cm',/)",
                        {n.size.volume_cm3, n.size.rg_cm, n.size.longest_cm});
        } else if constexpr (std::is_same_v<N, CovolumeModelTooLarge>) {
          records::emit(out, Console,
                        "(' ERROR IN COVOL SUBROUTINE. NUMBER OF BEAD EQUAL TO ',I4,/,"
                        "' THIS VERSION OF COVOL SUBROUTINE ACCEPTS UP TO ',I4,' BEADS')",
                        {n.beads, n.limit});
        } else if constexpr (std::is_same_v<N, CovolumeSimulated>) {
          // The flag moves the heading from the results file to the log. The estimate then goes to
          // both files; otherwise it goes to the results file only. With no estimate, only the
          // heading is written.
          records::emit(out, n.is_heading_on_log ? Log : Res, covolume_header, {n.trials});
          if (n.has_estimate) {
            records::emit(out, n.is_heading_on_log ? (Log | Res) : Res, covolume_line,
                          {n.covolume_cm3, n.error_cm3});
          }
        } else if constexpr (std::is_same_v<N, SubunitScatteringStarted>) {
          // Two console-and-log lines announce the subunit scattering: the mode with the
          // extra-bead count, then the h and r sample counts and their upper limits.
          records::emit(out, Console | Log,
                        "('     Calculation of P(h) and p(r)',/,'     Subroutine DISCAT, mode ',"
                        "I1,' becase there are',I3,' extra beads')",
                        {n.mode, n.extra_beads});
          records::emit(out, Console | Log,
                        "(5X,I3,' values of h, up to',1P,E10.3,/,5X,I3,' values of r, up to',"
                        "F7.1)",
                        {n.nh, n.hmax_per_cm, n.nr, n.rmax_model});
        } else if constexpr (std::is_same_v<N, ScatteringComputed>) {
          write_scattering_tables(n.tables, out);
        }
      },
      note);
}

// Writes each note of the subunit filling model, from the request through each subunit to
// completion, on the console and log. Volumes, Rg2 and coordinates go to the log only.
void write_subunit_filling_note(const SubunitFillingNote& note, records::Outputs& out) {
  std::visit(
      [&](const auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, SubunitFillingStarted>) {
          records::emit(out, Console | Log,
                        "('   * Building filling model for VELDRANK structure',/,'     The "
                        "filling model will have approximately',I5,' minibeads',/,'     From "
                        "the total volume of the VELDRANK structure:',1P,E10.3,',',/,'        "
                        "the minibead radius is estimated:',0P,F6.2)",
                        {n.requested, n.volume, n.sigma});
        } else if constexpr (std::is_same_v<N, SubunitFilled>) {
          records::emit(out, Console | Log, "('     Subunit',I3,' . Number of minibeads:',I5)",
                        {n.subunit, n.minibeads});
          records::emit(out, Log, "('     Volume=',1P,E10.3,'  Rg2=',1P,E10.3)",
                        {n.volume, n.rg2});
        } else if constexpr (std::is_same_v<N, FillingExtraBeadsAdded>) {
          records::emit(out, Console | Log,
                        "('     Number of extra beads added to filling model:',I4)", {n.extra});
        } else if constexpr (std::is_same_v<N, SubunitFillingDone>) {
          records::emit(out, Console | Log,
                        "('     Filling model completed. Number of minibeads:',I5)",
                        {n.minibeads});
          // When present, the first minibead's coordinates are logged under the number 1.
          if (n.first) {
            records::emit(out, Log,
                          "('     Coordinates of first and last minibeads and',/,'        "
                          "first and last extrabeads:     ')");
            const auto& p = *n.first;
            records::emit(out, Log, "(7X,I5,3(F9.3))", {1, p[0], p[1], p[2]});
          }
        }
      },
      note);
}

}  // namespace mortavel
