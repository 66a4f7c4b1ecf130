// Command-line options on top of the start-up settings, parsed with CLI11.
#include "run/options.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "build_info.hpp"
#include "run/input_kinds.hpp"

namespace mortavel {
namespace {

constexpr std::array valid_inters{0, 1, 2, 3, 4, 9};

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
    if (!line.empty() && line.size() + 1 + word.size() > 80) {
      out += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

std::string program_version() {
  return std::string("mortavel 7.C (build ") + build_info::version + ", commit " +
         build_info::commit + ")";
}

OptionsOutcome parse_options(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  Settings s;
  int imode = s.imode();
  int inter = s.inter_number();
  CLI::App app{
      "Hydrodynamic and solution properties of rigid particles from bead and shell models.\n" +
          wrapped("Reads the main data file of the chosen input kind from the working directory (" +
                  data_file_choices() +
                  ") and writes the results of every case there. With no options: voxel "
                  "(PIXBIT) input, RPY interaction, public and simple working mode."),
      "mortavel"};
  app.set_version_flag("--version", program_version());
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
               "also write NAME-extrapolation.svg, NAME-scattering.svg and the shell scene as "
               "NAME-she.wrl and NAME-she.x3d");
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
  std::string solver = "cholesky";
  app.add_option("--solver", solver,
                 "direct method: cholesky (blocked factorisation and solves) or packed "
                 "(the single-precision packed inversion)")
      ->check(CLI::IsMember({"cholesky", "packed"}))
      ->capture_default_str();

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return {std::nullopt, 0};
  } catch (const CLI::CallForVersion&) {
    out << program_version() << '\n';
    return {std::nullopt, 0};
  } catch (const CLI::ParseError& e) {
    err << "mortavel: " << first_line(e.what()) << " (see --help)\n";
    return {std::nullopt, 2};
  }

  s.solver = solver == "packed" ? SolverPath::Packed : SolverPath::Cholesky;

  auto fail = [&](const std::string& msg) {
    err << "mortavel: " << msg << '\n';
    return OptionsOutcome{std::nullopt, 2};
  };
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
  const bool double_sum = inter == 2 || inter == 3;
  // The double sums divide by FACTORT and FACTORR: zero would give infinite
  // results. A negative factor asks for the correction from the first shell
  // of a shell series, which a bead file does not have.
  if (double_sum && (s.factort == 0.0f || s.factorr == 0.0f))
    return fail("--factort and --factorr: a double-sum correction factor cannot be 0");
  if (double_sum && !kind->uses_shells && (s.factort < 0.0f || s.factorr < 0.0f))
    return fail("--factort and --factorr: a negative factor asks for the correction by the "
                "first shell, which a bead file (--imode 11) has not; give positive factors");
  if (!(s.iter_tolerance > 0.0f) || !std::isfinite(s.iter_tolerance))
    return fail("--iter-tolerance: expected a positive tolerance");
  if (s.iter_per_block < 1) return fail("--iter-sweeps: expected at least 1 sweep per block");
  if (s.iter_max_blocks < 1) return fail("--iter-blocks: expected at least 1 block");
  if (s.order < 1 || s.order > 10)
    return fail("--order " + std::to_string(s.order) + ": expected a degree from 1 to 10");
  for (auto [name, v] : {std::pair{"--ivolg", s.ivolg}, std::pair{"--ivolr", s.ivolr},
                         std::pair{"--ivolv", s.ivolv}}) {
    if (v != 0 && v != 1) return fail(std::string(name) + " " + std::to_string(v) + ": expected 0 or 1");
  }
  return {s, 0};
}

}  // namespace mortavel
