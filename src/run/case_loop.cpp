#include "run/case_loop.hpp"

#include <chrono>
#include <fstream>
#include <memory>

#include "core/case_settings.hpp"
#include "core/run_stop.hpp"
#include "records/input_error.hpp"
#include "records/free_output.hpp"
#include "records/layout.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "report/res_header.hpp"
#include "run/pending_steps.hpp"
#include "run/read_case.hpp"
#include "shell/shell_store.hpp"
#include "solver/bead_model.hpp"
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

// What survives from one case to the next.
struct Run {
  std::ofstream summary;
  PdbLog pdblog;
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
bool run_case(const Settings& s, Run& run, records::LineSource& data, Case& k) {
  CaseSettings& c = k.settings;
  records::Outputs& out = k.out;
  c.factort = s.factort;  // every case starts from the start-up values
  c.factorr = s.factorr;
  c.factorv = s.factorv;
  c.ip = s.ip;

  if (!readcase(s, data, c, k.files, out)) return false;
  resheader(s, c, out);
  c.nmx = s.inter == 3 ? 20000 : 2000;

  if (s.imode == 34) {
    pixmodel(s, c, k.primary, run.pdblog, out);
  } else if (s.imode == 11) {
    pending::beadread(s, c, k.beads, out);
  }

  if (s.imode != 11) {
    if (k.primary.size() == 0) {
      records::emit_text(out, Console | Log,
                         " *** ERROR: the primary model has no spheres: no shell model can be built\n");
      throw RunStop("empty primary model");
    }
    pending::shellmodels(s, c, data, k.primary, k.shells, k.filling, k.beads, out);
  }

  tempvisc(data, c, out);
  if (s.imode != 25) mvbarrho(data, c, out);
  if (c.mw < 0.0f || c.vbar < 0.0f) {
    records::emit_text(out, Console, "***ERROR: Negative M and/or v-bar\n");
    throw RunStop("negative molecular weight or specific volume");
  }

  const double start = seconds_of_day();
  pending::hydrodynamics(s, c, k.beads, k.shells, out);
  if (s.imode != 25) pending::nonhyd(s, c, data, out);
  pending::diffrep(s, c, data, out);

  double elapsed = seconds_of_day() - start;
  if (elapsed < 0) elapsed += 86400.0;
  if (s.internal) records::emit_free(out, Console | Log, {" TOTAL CPU TIME SECONDS=", elapsed});

  // Closing: the files of the case close when the case is destroyed.
  return true;
}

}  // namespace

int run_program(const Settings& s, std::ostream& console, std::istream& operator_in,
                bool interactive) {
  (void)operator_in;
  (void)interactive;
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
      if (!run_case(s, run, data, *current)) break;
      current.reset();
    }
  } catch (const records::InputError& e) {
    std::string line = std::string(" *** READ ERROR: ") + e.what() + "\n";
    console << line;
    if (current && current->out.log) *current->out.log << line;
    return exit_stopped;
  } catch (const RunStop&) {
    return exit_stopped;
  }
  return exit_normal;
}

}  // namespace mortavel
