// The solver's lines, from the notes of its calls.
#include "report/solver_report.hpp"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "records/free_output.hpp"
#include "records/layout.hpp"

namespace mortavel {

using records::To;

namespace {

// The console line of each kind of matrix trouble, in the order of the enumeration.
constexpr std::array<std::string_view, 4> trouble_lines{
    "(' ********** F66 IS SINGULAR')",
    "(' ********** QQ IS SINGULAR. 2ND CALL IN RESDIF')",
    "(/,' ********** COEF IS SINGULAR. SPIN CALLED IN VISCOS')",
    "(' ERROR IN DIAGONALIZING DIR')",
};

// Indexes trouble_lines by the enumerator's underlying value, so each kind of matrix trouble must
// sit at the same position in the enumeration as its line does in the array, which holds four
// entries.
void write_trouble(MatrixTrouble t, records::Outputs& out) {
  records::emit(out, To::Console, trouble_lines[static_cast<std::size_t>(t)]);
}

// One line of reduced quantities of the double sums; `which` is
// "UNCORRECTED" or "  CORRECTED", so that both lines align.
void write_reduced_sums(const char* which, const ReducedValues& v, records::Outputs& out) {
  const auto& t = v.relaxation_times;
  // Eight values fill the line: DT, DR, the five relaxation times and the intrinsic viscosity; the
  // harmonic mean time is not among them, unlike the direct and iterative result lines.
  records::emit(out, To::Log,
                std::string("('    DOUBLE SUM ") + which +
                    ", REDUCED QUANTITIES: DT,DR,','TIM1,TIM2,TIM3,TIM4,TIM5, VIS',/,4X,9(E10.4,1X))",
                {v.dt, v.dr, t[0], t[1], t[2], t[3], t[4], v.intrinsic_viscosity});
}

// The order is fixed: the uncorrected reduced values, then the three correction factors, then the
// corrected values, so the factors sit between the two lines they relate.
void write_double_sums(const DoubleSumsSolved& d, records::Outputs& out) {
  write_reduced_sums("UNCORRECTED", d.uncorrected, out);
  records::emit(out, To::Log, "('     FACTORT,FACTORR,FACTORV: ',3F8.3)",
                {d.factort, d.factorr, d.factorv});
  write_reduced_sums("  CORRECTED", d.corrected, out);
}

// The log always gets the block's progress line; in internal mode the console gets the same ten
// values in a compact row with no heading.
void write_block(const IterationBlock& b, bool is_internal, records::Outputs& out) {
  const auto& v = b.values;
  const auto& t = v.relaxation_times;
  records::emit(out, To::Log, "('    After',I4,' blocks of',I4,' iterations :',/,4X,9(E10.4,1X))",
                {b.block, b.per_block, v.dt, v.dr, v.harmonic_mean_time, t[0], t[1], t[2], t[3],
                 t[4]});
  if (is_internal) {
    records::emit(out, To::Console, "(1X,I5,1X,I5,9(2X,E10.4))",
                  {b.block, b.per_block, v.dt, v.dr, v.harmonic_mean_time, t[0], t[1], t[2], t[3],
                   t[4]});
  }
}

}  // namespace

// Notes are written in the order the solver recorded them. The lambda chooses its branch at
// compile time from the note's decayed type, so a note type with no branch writes nothing.
void write_solver_notes(const SolverNotes& notes, const SolverNoteRoutes& routes,
                        records::Outputs& out) {
  for (const SolverNote& note : notes) {
    std::visit(
        [&](const auto& n) {
          using N = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<N, MatrixTrouble>) {
            write_trouble(n, out);
          } else if constexpr (std::is_same_v<N, DirectSolved>) {
            // A free-format marker line precedes the direct results; the trailing '/' in the next
            // format leaves a blank line after the values.
            records::emit_free(out, To::Log, {" FUERA DE  trv_d"});
            const auto& v = n.values;
            const auto& t = v.relaxation_times;
            records::emit(out, To::Log,
                          "('    Results in REDUCED units: DT,DR,TIMH,','TIM1,TIM2,TIM3,TIM4,TIM5,VIS',"
                          "/,4X,9(E10.4,1X),/)",
                          {v.dt, v.dr, v.harmonic_mean_time, t[0], t[1], t[2], t[3], t[4],
                           v.intrinsic_viscosity});
          } else if constexpr (std::is_same_v<N, DoubleSumsSolved>) {
            write_double_sums(n, out);
          } else if constexpr (std::is_same_v<N, IterationsStarted>) {
            // The I4 field needs an integer, so has_estimates is written as 1 or 0.
            records::emit(out, To::Log,
                          "(' Enter iterative Gauss-Siedel procedure',/,"
                          "'    Previous estimates of forces/torques 0-No 1-Yes? :',I4,/,"
                          "'    Tolerance:',1P,E8.1,/,'    Build 3Nx3N supermatrix',/,"
                          "'    Properties listed: DT, DR, TAUH, TAU1-TAU5')",
                          {n.has_estimates ? 1 : 0, n.tolerance});
          } else if constexpr (std::is_same_v<N, IterationBlock>) {
            write_block(n, routes.is_internal, out);
          } else if constexpr (std::is_same_v<N, IterationsExhausted>) {
            // Running out of blocks goes to both console and log, as convergence does below.
            records::emit(out, To::Console | To::Log,
                          "(' *** WARNING: Maximum number:',I4,' of blocks of',I4,"
                          "' iterations has been reached')",
                          {n.max_blocks, n.per_block});
          } else if constexpr (std::is_same_v<N, IterationsConverged>) {
            records::emit(out, To::Console | To::Log,
                          "(' Convergence after',I4,' blocks of',I4,' iterations with tolerance',1P,"
                          "E8.1)",
                          {n.block, n.per_block, n.tolerance});
            // The results-file line takes the same three values in another order: iterations per
            // block, tolerance, then the block count.
            if (routes.is_bead_file) {
              records::emit(out, To::Res,
                            "('  Succesive GS iterations before check: ',I2,/,"
                            "'                             Tolerance:',1P,E11.3,/,"
                            "'  Convergence after a number of blocks:',I3,/)",
                            {n.per_block, n.tolerance, n.block});
            }
          } else if constexpr (std::is_same_v<N, IterativeSolved>) {
            const auto& v = n.values;
            const auto& t = v.relaxation_times;
            records::emit(out, To::Log,
                          "('    ITERATIVE RESULTS: REDUCED QUANTITIES: DT,DR,',"
                          "'TAUH, TIM1,TIM2,TIM3,TIM4,TIM5',/,4X,9(E10.4,1X))",
                          {v.dt, v.dr, v.harmonic_mean_time, t[0], t[1], t[2], t[3], t[4]});
          }
        },
        note);
  }
}

// In advanced mode the calculation type goes to console and log and, in a shorter form, to the
// results file; otherwise neither line is written.
void write_bead_solution_opening(const Settings& settings, int nbeads, records::Outputs& out) {
  if (settings.advanced) {
    records::emit(out, To::Console | To::Log, "(' Type of hydrodynamic calculation: IND=',I3,/)",
                  {settings.inter_number()});
    records::emit(out, To::Res, "('      Type of hydrodynamic calculation:',I3)",
                  {settings.inter_number()});
  }
  constexpr const char* vanto_block =
      "(/,' VANTO calculation...  ',/,' NBEADS IVOLG IVOLR IVOLV   IND    IP:',/,6I6)";
  // IP, the solver's own printout, is always 0: no setting asks for it.
  const std::initializer_list<records::Value> block_values = {
      nbeads, settings.ivolg, settings.ivolr, settings.ivolv, settings.inter_number(), 0};
  // The log always gets the VANTO block; it shares one value list with the console copy below, so
  // both show identical numbers.
  records::emit(out, To::Log, vanto_block, block_values);
  // The advanced mode shows the block a second time; it goes to the console,
  // where that mode's other calculation lines are.
  if (settings.advanced) records::emit(out, To::Console, vanto_block, block_values);
}

// Writes only when the iterative method did not converge; a converged result adds nothing to the
// results file.
void write_bead_solution_closing(const HydroResult& result, records::Outputs& out) {
  if (!result.converged) {
    records::emit(out, To::Res,
                  "(/,' *** WARNING: the iterative method did not converge:',/,"
                  "'     its results are those of the last block')");
  }
}

}  // namespace mortavel
