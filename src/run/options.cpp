// Command-line options on top of the start-up settings, parsed with CLI11.
#include "run/options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "build_info.hpp"
#include "run/input_kinds.hpp"
#include "run/quantity_text.hpp"

namespace mortavel {
namespace {

// The only --inter numbers accepted after parsing. Any other number is refused with exit code 2
// before the cast to Interaction, so that enum never holds a value outside this list.
constexpr std::array valid_inters{0, 1, 2, 3, 4, 9};

// Linear search of any container for v; true when at least one element equals it.
template <typename A>
bool contains(const A& a, int v) {
  return std::find(a.begin(), a.end(), v) != a.end();
}

// First line of a CLI11 message, so every error is one line.
std::string first_line(const std::string& s) { return s.substr(0, s.find('\n')); }

// `text` broken at blanks into lines of at most 80 characters.
std::string wrapped(const std::string& text) {
  std::string out, line, word;
  std::istringstream words(text);
  while (words >> word) {
    // A word that would take the line past 80 characters, counting the joining blank, starts a new
    // line. Example: a 78-character line followed by "abc" gives 78 + 1 + 3 = 82 > 80, so "abc"
    // begins the next line. A single word longer than 80 still stands alone on its own line.
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  // The last line gets no trailing newline, and text with no words gives an empty string.
  return out + line;
}

}  // namespace

// Joins the fixed release label with the build's version and commit strings; this is the text
// --version prints.
std::string program_version() {
  return std::string("mortavel 7.C (build ") + build_info::version + ", commit " +
         build_info::commit + ")";
}

// Parses into a default Settings and StructureOptions, then checks the values CLI11 does not
// check. It returns settings alone for a main data file run, settings with a plan when files are
// named, or no settings with exit code 0 (help, version) or 2 (any error).
OptionsOutcome parse_options(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  Settings s;
  // The input kind and the interaction are parsed as plain ints and checked after parsing, so an
  // unknown number gets this program's own message rather than CLI11's.
  int imode = s.imode();
  int inter = s.inter_number();
  CLI::App app{
      "Hydrodynamic and solution properties of rigid particles from bead and shell models.\n" +
          wrapped("mortavel [OPTIONS] FILE... runs each structure file named as one case, with "
                  "sound defaults, and prints a table of its results.") +
          "\n" +
          wrapped("Without files, it reads the main data file of the chosen input kind from the working directory (" +
                  data_file_choices() +
                  ") and writes the results of every case there. With no options: voxel "
                  "(PIXBIT) input, RPY interaction, public and simple working mode."),
      "mortavel"};
  app.set_version_flag("--version", program_version());
  // capture_default_str makes --help show the start-up value of each option that has it.
  app.add_option("--imode", imode, "kind of structural input: " + imode_choices())
      ->capture_default_str();
  app.add_option("--inter", inter,
                 "hydrodynamic treatment: 0 Oseen, 1 Rotne-Prager-Yamakawa, 2 double sums (at "
                 "most 2000 beads), 3 double sums (up to 20000 beads), 4 iterative "
                 "(Gauss-Seidel), 9 no interaction")
      ->capture_default_str();
  app.add_flag("--internal", s.internal,
               "internal working mode: keep the log, the extrapolation report and work files");
  app.add_flag("--advanced", s.advanced, "advanced working mode: print the method lines");
  app.add_flag("--plots", s.plots,
               "also write the figures NAME-extrapolation.svg, NAME-scattering.svg with NAME-saxs.dat, "
               "NAME-relaxation.svg (NMR), and the shell scene as NAME-she.wrl and NAME-she.x3d");
  app.add_flag("--report", s.report,
               "also write report.html in the output folder: one static page for the run, with "
               "every case's table, figures (as --plots), warnings and settings");
  app.add_flag("--all-models", s.all_models,
               "read every model of an atomic structure file as one particle (old entries split "
               "over models); by default only the first model is read");
  app.add_option("--order", s.order, "degree of the extrapolation polynomial (1 to 10)")
      ->capture_default_str();
  app.add_option("--ivolg", s.ivolg, "volume correction of the radius of gyration (0 or 1)")
      ->capture_default_str();
  app.add_option("--ivolr", s.ivolr, "volume correction of the rotational friction (0 or 1)")
      ->capture_default_str();
  app.add_option("--ivolv", s.ivolv, "volume correction of the intrinsic viscosity (0 or 1)")
      ->capture_default_str();
  app.add_option("--factort", s.factort, "double-sum correction factor, translation")
      ->capture_default_str();
  app.add_option("--factorr", s.factorr, "double-sum correction factor, rotation")
      ->capture_default_str();
  app.add_option("--factorv", s.factorv, "double-sum correction factor, viscosity")
      ->capture_default_str();
  app.add_option("--iter-tolerance", s.iter_tolerance,
                 "iterative method (--inter 4): largest relative change between blocks, and "
                 "relative residual, for convergence")
      ->capture_default_str();
  app.add_option("--iter-sweeps", s.iter_per_block,
                 "iterative method: Gauss-Seidel sweeps per block")
      ->capture_default_str();
  app.add_option("--iter-blocks", s.iter_max_blocks, "iterative method: blocks run at most")
      ->capture_default_str();
  StructureOptions st;
  const std::string structures = "Structure files on the command line (each file one case, no main data file)";
  std::vector<CLI::Option*> structure_only;
  // Records each option that makes sense only with named files, so that using one without files
  // can be refused after parsing, and puts it in the structure-file group of the help.
  const auto only = [&](CLI::Option* o) {
    structure_only.push_back(o);
    return o->group(structures);
  };
  // The positional files are kept out of the structure-only list: naming them is what makes the
  // other options valid.
  app.add_option("files", st.files,
                 "structure files: .pdb .ent .cif .mmcif (also .gz) atoms, .pix voxels, .mrc .map "
                 ".ccp4 .spi maps")
      ->group(structures);
  only(app.add_option("--kind", st.kind, "the kind of every file: beads, subunits, voxels, atoms or map"));
  only(app.add_option("--temperature", st.temperature, "with its unit: 20C or 293.15K (default 20C)"));
  only(app.add_option("--viscosity", st.viscosity,
                      "with its unit: 1.002cP, 1.002mPa.s or 0.01002P (default: water at the temperature)"));
  only(app.add_option("--density", st.density,
                      "solvent density: 0.9982g/cm3 or 998.2kg/m3 (default: water at the temperature)"));
  only(app.add_option("--mass", st.mass, "8565Da or 8.565kDa (default for atoms: from the residues)"));
  only(app.add_option("--vbar", st.vbar, "partial specific volume, cm3/g (default for atoms: from the residues)"));
  only(app.add_option("--aer", st.aer, "radius of the atomic elements, angstrom (default 2.9)"));
  only(app.add_option("--sigma", st.sigma, "shell sizes: auto, or MIN:MAX:N in angstrom (default auto)"));
  only(app.add_option("--threshold", st.threshold, "maps: the density above which a point belongs to the particle"));
  only(app.add_option("--spacing", st.spacing, "maps: the grid step in angstrom (default: from the MRC header)"));
  only(app.add_flag("--scattering", st.scattering, "also the scattering form factor P(h)"));
  only(app.add_flag("--distances", st.distances, "also the distance distribution p(r)"));
  only(app.add_option("--covolume", st.covolume_trials, "also the covolume, with this many Monte Carlo trials"));
  only(app.add_option("--nmr", st.nmr,
                      "atoms: also the NMR relaxation (T1, T2, NOE) of the backbone bonds at these "
                      "proton frequencies in MHz, as in 600,800 (at most 8)"));
  only(app.add_option("--bonds", st.bonds,
                      "with --nmr: NH (amide 15N-H, default) or CH (alpha 13C-H); the hydrogens "
                      "of the file are used when it has them, and placed from the backbone otherwise"));
  only(app.add_option("--out", st.out_dir, "the folder of the results (default: the working folder)"));
  only(app.add_option("--name", st.name, "the base name of the results (one file only; default: the file's name)"));
  only(app.add_option("--json", st.json, "-: the JSON documents on standard output instead of the table and NAME.json"));
  only(app.add_flag("--each-model", st.each_model,
                    "atoms: every model of the file its own case, NAME-m01, NAME-m02, ..., then the "
                    "mean and standard deviation over the models (NAME-ensemble.json)"));
  only(app.add_option("--chains", st.chains, "atoms: only these author chains, as in A,B"));
  only(app.add_option("--assembly", st.assembly,
                      "atoms: the biological assembly with this id (REMARK 350, or "
                      "_pdbx_struct_assembly_gen of an mmCIF file) built from the model read"));
  only(app.add_flag("--verbose", st.verbose, "the full console report of each case, on standard error"));

  std::string solver = "cholesky";
  // CLI11 checks the value with IsMember, so only "cholesky" or "packed" reaches the mapping after
  // parsing.
  app.add_option("--solver", solver,
                 "direct method: cholesky (blocked factorisation and solves) or packed "
                 "(the single-precision packed inversion)")
      ->check(CLI::IsMember({"cholesky", "packed"}))
      ->capture_default_str();

  // Every option that is not the command line's own serves both ways in.
  for (CLI::Option* o : app.get_options()) {
    // CLI11 puts every option without a group of its own in the group named "Options". Renaming
    // that group after all options are added moves each of them at once.
    if (o->get_group() == "Options") o->group("Options of both ways (and of the main data file runs)");
  }
  // The kind of a main data file; files named on the command line refuse it.
  app.get_option("--imode")->group("Main data file runs (no structure file named)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // Help and version are not errors: their text goes to out, and the call ends with exit code 0
    // and no run.
    out << app.help();
    return {std::nullopt, std::nullopt, 0};
  } catch (const CLI::CallForVersion&) {
    out << program_version() << '\n';
    return {std::nullopt, std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    // Only the first line of CLI11's message is written, so each error is one line; exit code 2
    // marks a usage error.
    err << "mortavel: " << first_line(e.what()) << " (see --help)\n";
    return {std::nullopt, std::nullopt, 2};
  }

  // Any value other than "packed" maps to Cholesky, which is safe to assume because IsMember has
  // already limited the value to the two names.
  s.solver = solver == "packed" ? SolverPath::Packed : SolverPath::Cholesky;
  // The page shows the figures: it needs them written.
  if (s.report) s.plots = true;

  // This test runs before the value checks below, so a structure-only option given without files
  // is reported even when other values are also wrong.
  if (st.files.empty()) {
    for (const CLI::Option* o : structure_only) {
      // count() is above zero when the option appeared on the command line, even if it was given
      // its default value.
      if (o->count() > 0) {
        err << "mortavel: " << o->get_name()
            << " applies to structure files named on the command line, and none was given (see --help)\n";
        return {std::nullopt, std::nullopt, 2};
      }
    }
  }

  // Each later error writes one prefixed line to err and ends with exit code 2 and no settings.
  auto fail = [&](const std::string& msg) {
    err << "mortavel: " << msg << '\n';
    return OptionsOutcome{std::nullopt, std::nullopt, 2};
  };
  // find_input_kind returns null for an imode that has no row. The row's kind and its uses_shells
  // flag serve the checks below.
  const InputKindRow* kind = find_input_kind(imode);
  if (kind == nullptr)
    return fail("--imode " + std::to_string(imode) + ": expected " + imode_numbers());
  s.kind = kind->kind;
  if (!contains(valid_inters, inter))
    return fail("--inter " + std::to_string(inter) + ": expected 0, 1, 2, 3, 4 or 9");
  s.inter = static_cast<Interaction>(inter);
  // A factor multiplies or divides every double-sum result: NaN or an
  // infinity would pass as results.
  for (auto [name, v] : {std::pair{"--factort", s.factort}, std::pair{"--factorr", s.factorr},
                         std::pair{"--factorv", s.factorv}}) {
    if (!std::isfinite(v)) return fail(std::string(name) + ": expected a finite number");
  }
  // Interactions 2 and 3 are the two double-sum methods, and the factor checks below apply only to
  // them; other interactions accept any finite factor.
  const bool double_sum = inter == 2 || inter == 3;
  // The double sums divide by FACTORT and FACTORR: zero would give infinite
  // results. A negative factor asks for the correction from the first shell
  // of a shell series, which a bead file does not have.
  if (double_sum && (s.factort == 0.0f || s.factorr == 0.0f))
    return fail("--factort and --factorr: a double-sum correction factor cannot be 0");
  if (double_sum && !kind->uses_shells && (s.factort < 0.0f || s.factorr < 0.0f))
    return fail("--factort and --factorr: a negative factor asks for the correction by the "
                "first shell, which a bead file (--imode 11) has not; give positive factors");
  // Written as !(x > 0) so that a NaN tolerance fails the test as well, while isfinite refuses
  // positive infinity.
  if (!(s.iter_tolerance > 0.0f) || !std::isfinite(s.iter_tolerance))
    return fail("--iter-tolerance: expected a positive tolerance");
  // Zero or negative sweep and block counts are refused, so the iterative method always runs at
  // least one sweep in at least one block.
  if (s.iter_per_block < 1) return fail("--iter-sweeps: expected at least 1 sweep per block");
  if (s.iter_max_blocks < 1) return fail("--iter-blocks: expected at least 1 block");
  // Degrees outside 1 to 10 are refused; for example, --order 0 gives "--order 0: expected a
  // degree from 1 to 10".
  if (s.order < 1 || s.order > 10)
    return fail("--order " + std::to_string(s.order) + ": expected a degree from 1 to 10");
  for (auto [name, v] : {std::pair{"--ivolg", s.ivolg}, std::pair{"--ivolr", s.ivolr},
                         std::pair{"--ivolv", s.ivolv}}) {
    // The volume corrections are switches: a value such as 2 or -1 is refused rather than read as
    // on.
    if (v != 0 && v != 1) return fail(std::string(name) + " " + std::to_string(v) + ": expected 0 or 1");
  }
  // Without named files the run reads the main data file, so the settings go back with no plan.
  if (st.files.empty()) return {s, std::nullopt, 0};
  // --imode is refused with files only when it is given explicitly; its default value does not
  // count.
  if (app.get_option("--imode")->count() > 0) {
    return fail("--imode chooses the main data file; structure files named on the command line "
                "take their kind from their names (or --kind)");
  }
  try {
    // plan_structure_run turns the structure options into a plan. Its UsageError becomes the same
    // one-line error with exit code 2.
    return {s, plan_structure_run(s, st), 0};
  } catch (const UsageError& e) {
    return fail(e.what());
  }
}

}  // namespace mortavel
