#include "run/case_loop.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include "core/case_settings.hpp"
#include "core/constants.hpp"
#include "core/run_stop.hpp"
#include "records/input_error.hpp"
#include "records/free_output.hpp"
#include "records/layout.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "report/res_header.hpp"
#include "run/read_case.hpp"
#include "props/nonhyd.hpp"
#include "props/nonhyd_result.hpp"
#include "props/random_state.hpp"
#include "report/diffusion_report.hpp"
#include "report/final_results.hpp"
#include "report/sol_file.hpp"
#include "shell/extrapolation.hpp"
#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "shell/shell_store.hpp"
#include "solver/bead_model.hpp"
#include "solver/beadhyd.hpp"
#include "solver/supermatrix.hpp"
#include "solver/vanto.hpp"
#include "structure/bead_file.hpp"
#include "visual/visual_models.hpp"
#include "structure/pdb_reader.hpp"
#include "structure/pixbit.hpp"
#include "structure/primary_model.hpp"

namespace mortavel {

using records::Console;
using records::Log;

std::string main_data_file_name(int imode) {
  switch (imode) {
    case 11: return "vanto.dat";
    case 21: return "glantive.dat";
    case 25: return "quirbelt.dat";
    case 31: return "teskolan.dat";
    case 34: return "mortavel.dat";
    case 41: return "veldrank.dat";
    default: return "";
  }
}

namespace {

// What survives from one case to the next: the summary file, the numbering of
// the PDB-reading logs, the random generator, the solver's state and its
// supermatrix storage (allocated once, reused by every solver call).
struct Run {
  std::ofstream summary;
  PdbLog pdblog;
  RandomState rng;
  SolverState solver;
  PackedSupermatrix supermatrix;
  std::ofstream shellcoords;  // internal working mode only
};

// Everything one case reads and computes; the next case starts afresh.
struct Case {
  CaseSettings settings;
  CaseFiles files;
  records::Outputs out;
  PrimaryModel primary;
  BeadModel beads;
  ShellStore shells;
  FillingModel filling;
  PropertyTable table;
  HydroResult hydro;
  FinalProperties final_props;
  NonHydResult nonhyd;
  bool tensors_physical = false;
};

// Seconds since local midnight, to the millisecond.
double seconds_of_day() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0;
}

// One case from its header to its closing. Returns false at the '*' line.
bool run_case(const Settings& s, Run& run, records::LineSource& data, Case& k,
              std::istream& operator_in, bool interactive) {
  CaseSettings& c = k.settings;
  records::Outputs& out = k.out;
  // Every case starts from the start-up values, whatever the shell loop of
  // the previous case did to them.
  c.factort = s.factort;
  c.factorr = s.factorr;
  c.factorv = s.factorv;
  c.ip = s.ip;

  if (!readcase(s, data, c, k.files, out)) return false;
  resheader(s, c, out);
  c.nmx = s.inter == 3 ? constants::nmx_double_sum : constants::nmx_direct;

  if (s.imode == 34) {
    pixmodel(s, c, k.primary, run.pdblog, out);
  } else if (s.imode == 11) {
    beadread(CaseSettings::trimmed(c.filestruct), k.beads, out);
  }

  if (s.imode != 11) {
    if (k.primary.size() == 0) {
      records::emit_text(out, Console | Log,
                         " *** ERROR: the primary model has no spheres: no shell model can be built\n");
      throw RunStop("empty primary model");
    }
    std::ostream* shellcoords = nullptr;
    if (s.internal) {
      run.shellcoords.close();
      run.shellcoords.clear();
      run.shellcoords.open("shellcoords.txt", std::ios::trunc);
      shellcoords = &run.shellcoords;
    }
    shellmodels(s, c, data, k.primary, k.shells, k.filling, k.beads, out, shellcoords);
    if (shellcoords) shellcoords->flush();
  }

  tempvisc(data, c, out);
  if (s.imode != 25) mvbarrho(data, c, out);
  if (c.mw < 0.0f || c.vbar < 0.0f) {
    records::emit_text(out, Console, "***ERROR: Negative M and/or v-bar\n");
    throw RunStop("negative molecular weight or specific volume");
  }

  const double start = seconds_of_day();
  if (s.imode == 11) {
    beadhyd(s, c, k.beads, run.supermatrix, run.solver, k.hydro, k.final_props, out);
  } else {
    shellcalc(s, c, k.shells, k.beads, run.supermatrix, run.solver, k.hydro, k.table, out);
    shellextrap(s, c, k.shells, k.table, k.final_props, out);
  }
  finalres(s, c, k.final_props, out);
  if (s.imode != 25) {
    nonhyd(s, data, k.beads, k.primary, k.filling, k.hydro, run.rng, k.nonhyd, out);
  }
  diffrep(s, c, data, k.hydro, k.final_props, k.beads.unit_cm, k.tensors_physical, out);

  double elapsed = seconds_of_day() - start;
  if (elapsed < 0) elapsed += 86400.0;
  if (s.internal) records::emit_free(out, Console | Log, {" TOTAL CPU TIME SECONDS=", elapsed});

  if (s.imode != 25) {
    solfile(c, k.final_props, k.hydro, k.tensors_physical, k.beads.unit_cm, k.nonhyd, run.summary,
            out);
  }
  if (s.imode == 11 || s.imode == 41) {
    visual::visualbeadmodels(s, c, k.beads, k.filling, 0, out, operator_in, interactive);
  } else {
    visual::visualshellmodels(s, c, k.beads, k.filling, k.primary, out, operator_in, interactive);
  }
  // The case's files close when the case is destroyed.
  return true;
}

}  // namespace

int run_program(const Settings& s, std::ostream& console, std::istream& operator_in,
                bool interactive) {
  const std::string data_name = main_data_file_name(s.imode);
  if (data_name.empty()) {
    console << records::free_line({"*** ERROR: INVALID IMODE=", s.imode});
    return exit_stopped;
  }

  Run run;
  std::unique_ptr<Case> current;
  try {
    std::ifstream data_file(data_name);
    if (!data_file) {
      throw records::InputError(data_name, 0, "cannot open the main data file (no such file in the working directory?)");
    }
    records::LineSource data(data_file, data_name);
    if (s.imode != 25) {
      run.summary.open("summary.txt");
      if (!run.summary) throw records::InputError("summary.txt", 0, "cannot create the summary file");
    }
    for (;;) {
      current = std::make_unique<Case>();
      current->out.console = &console;
      if (!run_case(s, run, data, *current, operator_in, interactive)) break;
      current.reset();
    }
  } catch (const records::InputError& e) {
    std::string line = std::string(" *** READ ERROR: ") + e.what() + "\n";
    console << line;
    if (current && current->out.log) *current->out.log << line;
    return exit_stopped;
  } catch (const RunStop&) {
    return exit_stopped;
  } catch (const std::exception& e) {
    // A fault of the program itself (or the system: memory, disk): report it
    // like any stop, so that the finished cases keep their files.
    std::string line = std::string(" *** ERROR: the run stopped: ") + e.what() + "\n";
    console << line;
    if (current && current->out.log) *current->out.log << line;
    return exit_stopped;
  }
  return exit_normal;
}

}  // namespace mortavel
