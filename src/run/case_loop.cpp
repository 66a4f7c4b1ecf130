// The batch run and the pipeline of one case: read every line of the case,
// build its models, solve, extrapolate, compute the other properties, convert
// once into the case's results, then report, export and draw. Every file of
// a case is opened here, through the case's CaseFiles, and put in place when
// the case ends well.
#include "run/case_loop.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/checked_file.hpp"
#include "core/constants.hpp"
#include "core/temp_file.hpp"
#include "model/case_input.hpp"
#include "model/case_names.hpp"
#include "model/case_results.hpp"
#include "model/shell_series.hpp"
#include "nmr/nmr_case.hpp"
#include "records/free_output.hpp"
#include "records/input_error.hpp"
#include "records/layout.hpp"
#include "records/line_source.hpp"
#include "records/outputs.hpp"
#include "records/run_stop.hpp"
#include "report/diffusion_report.hpp"
#include "report/ensemble_report.hpp"
#include "report/extrapolation_report.hpp"
#include "report/final_results.hpp"
#include "report/input_echo.hpp"
#include "report/json_results.hpp"
#include "report/quoted_table.hpp"
#include "report/property_warnings.hpp"
#include "report/res_header.hpp"
#include "report/run_report.hpp"
#include "report/shell_report.hpp"
#include "report/sol_file.hpp"
#include "report/solver_report.hpp"
#include "report/svg_plots.hpp"
#include "run/case_files.hpp"
#include "run/input_kinds.hpp"
#include "run/options.hpp"
#include "run/nmr_step.hpp"
#include "run/read_case.hpp"
#include "run/run_state.hpp"
#include "run/structure_steps.hpp"
#include "props/union_volume.hpp"
#include "shell/extrapolation.hpp"
#include "shell/shell_calc.hpp"
#include "shell/shell_models.hpp"
#include "solver/beadhyd.hpp"
#include "solver/derived_properties.hpp"
#include "solver/ensemble_values.hpp"
#include "solver/quoted_values.hpp"
#include "visual/visual_models.hpp"

namespace mortavel {

using records::Console;
using records::Log;

std::string main_data_file_name(int imode) {
  const InputKindRow* row = find_input_kind(imode);
  return row ? std::string(row->data_file) : std::string();
}

namespace {

// The streams of one case. Its files, once it is admitted, are those of its
// CaseFiles; the log is one of them in internal working mode and a scratch
// file otherwise.
struct CaseStreams {
  std::optional<CaseFiles> files;
  // Where the case opens its files: `files`, or the memory of a case run in
  // memory.
  records::FileOpener* opener = nullptr;
  // The structure handed over in memory, in place of the structural file.
  const GivenStructure* given = nullptr;
  std::unique_ptr<TempFile> log_temp;
  // The log of public mode, kept when the case runs in memory.
  std::unique_ptr<std::ostringstream> log_text;
  std::vector<std::string> warnings;  // what the case warned of, for its JSON file
  // The case's line of summary.txt, written when its files are in place.
  std::string summary_line;
  records::Outputs out;
  // Where the JSON document goes instead of NAME.json (standard output).
  std::ostream* json_out = nullptr;
  // What the command line's table shows, kept when the case ends well.
  std::optional<CaseOutcome> outcome;
  // Set for a case computed for its values alone: no report is made, and
  // the values of its JSON document go here.
  JsonDocument* values = nullptr;
  std::vector<std::string> figures;  // the names of the figures written
  // The case as the run's page names it, once its lines are read.
  std::string structure_file, name, title;
};

// The line of a read error, on the console and the log stream.
std::string read_error_line(const records::InputError& e) {
  return std::string(" *** READ ERROR: ") + e.what() + "\n";
}

// Seconds since local midnight, to the millisecond.
double seconds_of_day() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0;
}

void open_log(const Settings& s, const CaseNames& names, CaseStreams& streams) {
  if (streams.values) return;
  if (s.internal) {
    streams.out.log = &streams.opener->open(names.log());
  } else if (streams.log_text) {
    streams.out.log = streams.log_text.get();
  } else {
    streams.log_temp = std::make_unique<TempFile>();
    streams.out.log = &streams.log_temp->stream();
  }
}

// SHELLEXTRAP. In internal working mode the report goes to the .ext file
// (created or replaced) and the degree line to the results file; in public
// mode nothing of the report would survive the case, so none is written.
Extrapolation extrapolate_shells(const Settings& settings, const CaseNames& names,
                                   const ShellSeries& series, const PropertyTable& table,
                                   records::FileOpener& files, records::Outputs& out) {
  if (!settings.internal) {
    Extrapolation e = extrapolate(settings, series.sigma, table);
    write_extrapolation(series.sigma, table, e, out, nullptr);
    return e;
  }
  std::ostream& report = files.open(names.ext());
  records::emit(out, Console | Log,
                "(' Open file for reporting shell extrapolations :',A30,/,' Extrapolation with "
                "degree: ',I1)",
                {names.field(".ext"), settings.order});
  records::emit(out, records::Res, "('  Degree of shell-model extrapolations:',I3,/)",
                {settings.order});
  Extrapolation e = extrapolate(settings, series.sigma, table);
  write_extrapolation(series.sigma, table, e, out, &report);
  return e;
}

// SOLFILE: the export file, with its lines on the log stream; the case's
// summary line waits in `streams` until the case ends well.
void write_exports(const CaseInput& input, const CaseNames& names, const CaseResults& results,
                   CaseStreams& streams) {
  streams.summary_line =
      summary_line(input.header.title, results.props, results.non_hydrodynamic_properties);
  const ExportRecords e = export_records(input.header.title, results);
  write_export(streams.opener->open(names.sol()), e);
  write_export_log(names.field(".sol"), e, streams.out);
}

// With --plots: the extrapolation of the shell series, the scattering curves
// and the NMR relaxation, each when the case computed it; returns the names
// of the figures, for the run's page.
std::vector<std::string> write_plots(const CaseNames& names, const CaseInput& input,
                                     const ShellSeries& series, const PropertyTable& table,
                                     std::span<const PropertyFit> fits, const NonHydResult& n,
                                     const nmr::NmrResults* nmr_results,
                                     records::FileOpener& files) {
  const std::string title = trimmed(input.header.title);
  std::vector<std::string> figures;
  if (!series.sigma.empty() && table.size() > 0) {
    figures.push_back(names.own_file("-extrapolation.svg"));
    write_extrapolation_svg(title, series.sigma, table, fits, files.open(figures.back()));
  }
  if (!n.p_h.empty() || !n.p_r.empty()) {
    figures.push_back(names.own_file("-scattering.svg"));
    write_scattering_svg(title, n, files.open(figures.back()));
  }
  if (nmr_results && !nmr_results->fields.empty() && nmr_results->real_count > 0) {
    figures.push_back(names.own_file("-relaxation.svg"));
    write_relaxation_svg(title, *nmr_results, files.open(figures.back()));
  }
  return figures;
}

// A case is refused before it opens any file when its names break a rule of
// the run (see case_files.hpp) or its shell series cannot be extrapolated.
// After a case whose unread lines end the run, the run cannot go on: the
// refusal stops it. An admitted case claims its files, and clears its names
// of what an earlier run left there before it writes anything.
void admit_case(const Settings& s, const CaseInput& input, RunFileNames& file_names,
                int pdblog_sequence, CaseStreams& streams) {
  std::vector<CaseFile> files = files_of_case(s, input, pdblog_sequence);
  if (const std::optional<std::string> reason = file_names.refusal(input, files)) {
    const bool is_whole = !input.ends_at_shell_sizes && !(input.map && !input.map->has_known_type());
    if (is_whole) throw CaseStop::refusal(input.source, input.header.nameout_line, *reason);
    throw RunStop::with_text(Console, " *** ERROR: " + input.source + ":" +
                                          std::to_string(input.header.nameout_line) + ": " +
                                          *reason + "\n");
  }
  if (input.shell_sizes) {
    if (const auto fault = undetermined_extrapolation(s, *input.shell_sizes))
      throw CaseStop::refusal(input.source, fault->line, fault->reason);
  }
  file_names.claim(input, files);
  streams.files.emplace(CaseNames(input.header.nameout).base(), std::move(files));
  streams.opener = &*streams.files;
  streams.files->remove_earlier_outputs();
}

// The model facts that the warnings on the final properties read.
ModelFacts model_facts(const InputKindRow& kind, const CaseModels& models, const ShellSeries& series) {
  ModelFacts m;
  m.is_extrapolated = kind.uses_shells;
  m.properties = table_rows(kind.relaxes_bonds);
  m.beads = models.beads.size();
  for (const Shell& shell : series.shells) {
    if (m.fewest_minibeads == 0 || shell.size() < m.fewest_minibeads) {
      m.fewest_minibeads = shell.size();
      m.fewest_sigma = shell.sigma;
    }
  }
  return m;
}

// The solver works on the models moved near the origin (by `moved_by`,
// angstrom); the centre of diffusion is reported where it lies in the
// coordinates of the structural input, so that it can be laid over it.
void place_in_input_frame(DiffusionCorrection& d, const std::array<Real, 3>& moved_by) {
  for (int k = 0; k < 3; ++k) {
    const double shift_cm = double(moved_by[k]) * constants::angstrom_cm;
    d.physical.centre_cm[k] = static_cast<Real>(d.physical.centre_cm[k] + shift_cm);
    d.corrected.centre_cm[k] = static_cast<Real>(d.corrected.centre_cm[k] + shift_cm);
  }
}

// A case whose lines are all read: its models, solution, reports and files.
void solve_case(const Settings& s, RunState& run, const CaseInput& input, CaseStreams& streams,
                std::istream& operator_in, bool interactive) {
  const CaseNames names(input.header.nameout);
  records::Outputs& out = streams.out;
  records::FileOpener& files = *streams.opener;

  const InputKindRow& kind = input_kind(s.kind);
  const KindReport kind_lines = kind_report(kind);
  open_log(s, names, streams);
  write_case_opening(s, kind_lines, input.header, names, out);
  if (!streams.values) out.res = &files.open(names.res());
  write_results_header(s, kind_lines, input.header, names, out);

  const CaseModels models = build_case_models(s, input, kind, run, files, out, streams.given);

  ShellSeries series;
  std::ostream* shellcoords = nullptr;
  std::optional<ShellSource> shell_source;
  if (kind.uses_shells) {
    shell_source = kind.shell_source(models);
    if (s.internal && !streams.values) shellcoords = &files.open(std::string(shellcoords_file));
  }
  // The lines of the shell step, as it goes; it lasts until the shells are solved.
  ShellReport shell_report(s, out, shellcoords);
  if (shell_source) {
    series = build_shells(s, input, *shell_source, shell_report);
    if (shellcoords) shellcoords->flush();
  }

  CaseResults results;
  results.conditions = solution_conditions(input);
  write_temperature(input.temperature, results.conditions, out);
  write_reading_warnings(input.reading_warnings, out);
  if (input.solute) write_solute(*input.solute, results.conditions, out);
  if (kind.has_sequence && models.atoms &&
      (results.conditions.mw < 0.0f || results.conditions.vbar < 0.0f)) {
    estimate_mass_from_sequence(input.header, *models.atoms, models.primary.size(),
                                results.conditions, run, out);
  }
  if (results.conditions.mw < 0.0f || results.conditions.vbar < 0.0f) {
    RunStop stop = RunStop::with_text(Console, "***ERROR: Negative M and/or v-bar\n");
    if (input.solute) {
      add_place(stop, Console, input.source,
                results.conditions.mw < 0.0f ? input.solute->mw_line : input.solute->vbar_line);
    }
    throw stop;
  }

  // The exact volume of the model of spheres that the shells (or the solver)
  // stand for needs nothing but that model. On a large model a thread of its
  // own starts it beside the solver, in the time the solver's threads spend
  // waiting on each other, and the case finishes it after the solver; the
  // result does not depend on who computed which sphere.
  const SphereView volume_model =
      models.primary.size() > 0 ? view_of(models.primary)
      : (!kind.uses_shells && models.beads.size() > 0) ? view_of(models.beads)
                                                        : SphereView{};
  UnionVolumeJob union_volume_job(SphereModelCopy(volume_model), volume_model.size() >= 2000);

  const double start = seconds_of_day();
  // The shell loop's table and the extrapolation fits, kept for the JSON
  // results file and the plots.
  PropertyTable table;
  std::vector<PropertyFit> fits;
  BeadModel solved;  // the bead model of the last solver call
  if (input.aer) {
    records::emit(out, records::Log | records::Res,
                  "('             Radius of atomic elements:',F5.1,' Angs')", {*input.aer});
  }
  if (kind.uses_shells) {
    const ShellSolution solution =
        solve_shells(s, results.conditions, series, table_rows(kind.relaxes_bonds),
                     run.supermatrix, run.solver, shell_report);
    Extrapolation e = extrapolate_shells(s, names, series, solution.table, files, out);
    results.props = e.props;
    fits = std::move(e.fits);
    table = solution.table;
    results.last = solution.last;
    solved = series.shells.back().beads();
  } else {
    write_bead_solution_opening(s, models.beads.size(), out);
    SolverNotes notes;
    BeadSolution solution;
    try {
      solution = solve_bead_model(s, results.conditions, models.beads, run.supermatrix, run.solver,
                                  notes);
    } catch (...) {
      // What the solver did before it stopped comes before the stop's message.
      write_solver_notes(notes, {s.internal, true}, out);
      throw;
    }
    write_solver_notes(notes, {s.internal, true}, out);
    write_bead_solution_closing(solution.result, out);
    results.props = solution.props;
    results.last = solution.result;
    solved = models.beads;
  }
  results.unit_cm = solved.unit_cm;
  mark_what_was_not_computed(results.last, results.props);
  results.derived = derived_properties(results.conditions, results.props);
  write_final_results(s, kind_lines, results.conditions, results.props, results.derived, out);
  write_property_warnings(s, results.conditions, results.props, model_facts(kind, models, series), out);

  // The filling model of the non-hydrodynamic step and the visual files.
  CaseFilling filling(kind.build_filling, input, models, series, out);
  if (input.non_hydrodynamic_properties) {
    results.non_hydrodynamic_properties =
        kind.nonhydrodynamic(*input.non_hydrodynamic_properties, models, filling, solved,
                             results.last, run.rng, out);
  }
  // The exact volume, in the unit of the bead model built on the spheres.
  if (volume_model.size() > 0) {
    const double l = results.unit_cm;
    results.union_volume_cm3 = union_volume_job.get() * l * l * l;
  }
  if (input.idiff6 == 1) {
    DiffusionCorrection d =
        correct_diffusion(results.last, results.props, results.conditions, results.unit_cm);
    place_in_input_frame(d, models.moved_by());
    write_diffusion_report(s, d, out);
    results.diffusion = d.corrected;
  }
  // NMR cases analyse the corrected Drr, then predict the bond relaxation.
  std::optional<nmr::NmrResults> nmr_results;
  if (input.nmr && models.atoms) {
    nmr_results =
        relax_case_bonds(s, input, names, *models.atoms, results.diffusion->drr, files, out);
  }

  double elapsed = seconds_of_day() - start;
  if (elapsed < 0) elapsed += 86400.0;
  if (s.internal) records::emit_free(out, Console | Log, {" TOTAL CPU TIME SECONDS=", elapsed});

  results.exported_drr = exported_drr(results);
  // Exports, plots and the SAXS file only write; the visual step also
  // checks and warns.
  if (!kind.relaxes_bonds && !streams.values) write_exports(input, names, results, streams);
  const NonHydResult& n = results.non_hydrodynamic_properties;
  if (s.plots && !streams.values) {
    streams.figures = write_plots(names, input, series, table, fits, n,
                                  nmr_results ? &*nmr_results : nullptr, files);
  }
  if ((s.plots || s.saxs_file) && !n.p_h.empty() && n.p_h.size() == n.h.size() && !streams.values) {
    write_saxs_dat(n, files.open(names.own_file("-saxs.dat")));
  }

  if (kind.draws_bead_model) {
    const int nextra = models.subunits ? models.subunits->nextra : 0;
    visual::draw_bead_models(s, input.header, solved, filling.get(), nextra,
                             kind.draws_filling_with_beads, files, out, operator_in, interactive);
  } else {
    visual::draw_shell_models(s, input.header, solved, filling.get(), models.primary, files, out,
                              operator_in, interactive);
  }
  if (files.keeps_text()) {
    visual::write_pqr_models(s, input.header, kind.uses_shells ? &solved : nullptr,
                             models.subunits ? models.subunits->nextra : 0,
                             kind.draws_bead_model ? nullptr : &models.primary, models.moved_by(),
                             files);
  }
  const JsonCase json{s, input, results, series.sigma, table, fits, streams.warnings,
                      nmr_results ? &*nmr_results : nullptr, kind_lines,
                      table_rows(kind.relaxes_bonds)};
  if (streams.values) {
    *streams.values = json_values(json);
    return;
  }
  // Last, so that it lists every warning the case wrote.
  write_json_results(json, streams.json_out ? *streams.json_out : files.open(names.json()));
  const auto rows = table_rows(kind.relaxes_bonds);
  streams.outcome = CaseOutcome{results.conditions, results.props, std::move(fits),
                                std::vector<Property>(rows.begin(), rows.end()),
                                !series.sigma.empty(),
                                nmr_results ? std::optional(nmr::nmr_outcome(*nmr_results, input.nmr->iflag))
                                            : std::nullopt,
                                results.union_volume_cm3};
}

// The stop of the run for its own file `name` (summary.txt), which cannot be
// made or written, with the system's reason for `error`.
RunStop run_file_stop(const std::string& what, const std::string& name, int error) {
  return RunStop::with_text(Console, " *** ERROR: cannot " + what + " " + name + ": " +
                                         std::generic_category().message(error) + "\n");
}

// The case's line of summary.txt, once its files are in place. A summary
// that cannot be written ends the run: it is the run's own file.
void write_summary_line(RunState& run, const std::string& line) {
  if (line.empty() || !run.summary) return;
  run.summary->stream() << line;
  if (const int error = run.summary->flush()) throw run_file_stop("write", run.summary->path(), error);
}

// One case whose lines are read, from its admission to its closing: a file
// of the case that cannot be read (a bad value, a missing or damaged
// structure file) or written ends that case only.
void run_read_case(const Settings& s, RunState& run, RunFileNames& file_names,
                   const CaseInput& input, CaseStreams& streams, std::istream& operator_in,
                   bool interactive) {
  streams.structure_file = input.header.filestruct;
  streams.name = CaseNames(input.header.nameout).base();
  streams.title = trimmed(input.header.title);
  admit_case(s, input, file_names, run.pdblog.sequence(), streams);
  try {
    solve_case(s, run, input, streams, operator_in, interactive);
  } catch (const records::InputError& e) {
    throw CaseStop(RunStop::with_text(Console | Log, read_error_line(e)));
  }
  streams.files->commit();
  write_summary_line(run, streams.summary_line);
}

// One case from its first line to its closing. Returns false at the '*' line.
// Every line of the case is read before its files are.
bool run_case(const Settings& s, RunState& run, RunFileNames& file_names,
              records::LineSource& data, CaseStreams& streams, std::istream& operator_in,
              bool interactive) {
  const std::optional<CaseInput> read = read_case(s.kind, data);
  if (!read) return false;
  run_read_case(s, run, file_names, *read, streams, operator_in, interactive);
  return true;
}

// The working folder, locked for the whole run: two runs in one folder would
// each truncate summary.txt and replace each other's files. The lock is held
// on the folder itself, so no file is added, and the system releases it
// however the run ends.
class FolderLock {
 public:
  FolderLock() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False only when another run holds the folder. A folder that cannot be
  // opened, or a file system without locks, lets the run go on: it cannot
  // tell, and refusing would stop every run there.
  bool take() {
    if (fd_ < 0) return true;
    return ::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  }

 private:
  int fd_;
};

// summary.txt, created anew: what an earlier run left under the name is
// removed first (a link itself, never what it leads to). A file of the run
// that cannot be made ends the run.
std::unique_ptr<CheckedFile> create_run_file(const std::string& name) {
  if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    throw run_file_stop("remove the earlier", name, error);
  }
  const int fd = create_new_file(name);
  if (fd < 0) {
    const int error = errno;
    throw run_file_stop("create", name, error);
  }
  return std::make_unique<CheckedFile>(fd, name);
}

// Writes the stop of a whole run `stop` to `to`, and to the log of the case
// it stopped in: a read error of the main data file, a RunStop, or a fault of
// the program itself or the system (memory, disk), reported like any stop so
// that the finished cases keep their files.
void write_run_stop(std::exception_ptr stop, const CaseStreams* current, std::ostream& to) {
  std::string line;
  try {
    std::rethrow_exception(stop);
  } catch (const records::InputError& e) {
    line = read_error_line(e);
  } catch (const RunStop& e) {
    records::Outputs out;
    if (current) out = current->out;
    out.console = &to;
    e.write(out);
    return;
  } catch (const std::exception& e) {
    line = std::string(" *** ERROR: the run stopped: ") + e.what() + "\n";
  } catch (...) {
    line = " *** ERROR: the run stopped: a fault of unknown kind\n";
  }
  to << line;
  if (current && current->out.log) *current->out.log << line;
}

// The mean and sd over the models of an ensemble: the table and
// NAME-ensemble.json, or the JSON document on standard output with --json -.
void write_ensemble(const EnsembleSummary& e, std::ostream& out, const RunFileNames& names,
                    bool json_to_stdout) {
  if (json_to_stdout) {
    if (!e.models.empty()) write_ensemble_json(out, e);
    return;
  }
  write_ensemble_table(out, e);
  if (e.models.empty()) return;
  const std::string file = e.name + "-ensemble.json";
  names.check_run_file(file, "the ensemble file");
  const std::unique_ptr<CheckedFile> json = create_run_file(file);
  write_ensemble_json(json->stream(), e);
  if (const int error = json->close()) throw run_file_stop("write", json->path(), error);
}

// Whether `c`, a case of `plan`, is the last model of its ensemble.
bool ends_ensemble(const StructurePlan& plan, const PlannedCase& c) {
  if (c.ensemble.empty()) return false;
  const auto next = plan.cases.begin() + (&c - plan.cases.data()) + 1;
  return next == plan.cases.end() || next->ensemble != c.ensemble;
}

// The settings a run's page lists, each with whether it was left at its
// default.
std::vector<ReportSetting> report_settings(const Settings& s, const std::string& cases_from) {
  const Settings d;
  auto from = [](bool is_default) { return std::string(is_default ? "default" : "option"); };
  static constexpr std::pair<Interaction, const char*> inters[] = {
      {Interaction::Oseen, "0: Oseen tensor"},
      {Interaction::Rpy, "1: Rotne–Prager–Yamakawa tensor"},
      {Interaction::DoubleSum, "2: double sums (at most 2000 beads)"},
      {Interaction::DoubleSumLarge, "3: double sums (up to 20,000 beads)"},
      {Interaction::Iterative, "4: iterative Gauss–Seidel solver"},
      {Interaction::FreeDraining, "9: no hydrodynamic interaction"}};
  std::string inter;
  for (const auto& [i, text] : inters) {
    if (i == s.inter) inter = text;
  }
  std::vector<ReportSetting> v;
  v.push_back({"cases from", cases_from, ""});
  v.push_back({"hydrodynamic interaction (--inter)", inter, from(s.inter == d.inter)});
  v.push_back({"direct solver (--solver)", s.solver == SolverPath::Cholesky ? "cholesky" : "packed",
               from(s.solver == d.solver)});
  v.push_back({"degree of the extrapolation (--order)", std::to_string(s.order), from(s.order == d.order)});
  v.push_back({"working mode (--internal)", s.internal ? "internal" : "public", from(s.internal == d.internal)});
  v.push_back({"volume corrections (--ivolg, --ivolr, --ivolv)",
               std::to_string(s.ivolg) + ", " + std::to_string(s.ivolr) + ", " + std::to_string(s.ivolv),
               from(s.ivolg == d.ivolg && s.ivolr == d.ivolr && s.ivolv == d.ivolv)});
  if (s.inter == Interaction::DoubleSum || s.inter == Interaction::DoubleSumLarge) {
    char text[96];
    std::snprintf(text, sizeof text, "%g, %g, %g", double(s.factort), double(s.factorr), double(s.factorv));
    v.push_back({"double-sum factors (--factort, --factorr, --factorv)", text,
                 from(s.factort == d.factort && s.factorr == d.factorr && s.factorv == d.factorv)});
  }
  if (s.inter == Interaction::Iterative) {
    char text[96];
    std::snprintf(text, sizeof text, "tolerance %g, %d sweeps a block, at most %d blocks",
                  double(s.iter_tolerance), s.iter_per_block, s.iter_max_blocks);
    v.push_back({"iterative solver", text,
                 from(s.iter_tolerance == d.iter_tolerance && s.iter_per_block == d.iter_per_block &&
                      s.iter_max_blocks == d.iter_max_blocks)});
  }
  v.push_back({"every model as one particle (--all-models)", s.all_models ? "yes" : "no",
               from(s.all_models == d.all_models)});
  return v;
}

// report.html, made anew when the run starts (what an earlier run left is
// removed) and written when it ends, with every case the run reached.
class RunPage {
 public:
  RunPage(bool wanted, const RunFileNames& names, const Settings& s, const std::string& cases_from) {
    if (!wanted) return;
    names.check_run_file(std::string(report_file), "the report");
    file_ = create_run_file(std::string(report_file));
    report_.program = program_version();
    report_.settings = report_settings(s, cases_from);
  }

  // A case that ended well, or failed with the lines of `stop`; `file` is
  // the structure file as the user named it.
  void add(const std::string& file, const CaseStreams& streams, const CaseStop* stop) {
    if (!file_) return;
    ReportCase c;
    c.file = file.empty() ? streams.structure_file : file;
    c.name = streams.name;
    c.title = streams.title;
    c.warnings = streams.warnings;
    if (stop) {
      std::ostringstream text;
      records::Outputs only;
      only.console = &text;
      stop->write(only);
      c.failure = text.str();
    } else {
      c.outcome = streams.outcome;
      c.figures = streams.figures;
    }
    report_.cases.push_back(std::move(c));
  }

  // A case that could not start: `failure` says why.
  void add_failed(const std::string& file, const std::string& name, const std::string& failure) {
    if (!file_) return;
    ReportCase c;
    c.file = file;
    c.name = name;
    c.failure = failure;
    report_.cases.push_back(std::move(c));
  }

  void write() {
    if (!file_) return;
    write_run_report(report_, file_->stream());
    if (const int error = file_->close()) throw run_file_stop("write", file_->path(), error);
  }

 private:
  static constexpr std::string_view report_file = "report.html";
  std::unique_ptr<CheckedFile> file_;
  RunReport report_;
};

}  // namespace

int run_program(const Settings& s, std::ostream& console, std::istream& operator_in,
                bool interactive, records::Progress* progress) {
  const std::string data_name = main_data_file_name(s.imode());
  if (data_name.empty()) {
    console << records::free_line({"*** ERROR: INVALID IMODE=", s.imode()});
    return exit_stopped;
  }

  FolderLock lock;
  if (!lock.take()) {
    console << " *** ERROR: another run is going on in this folder; one folder holds one run at a "
               "time: start this run when that one has ended, or in another folder\n";
    return exit_stopped;
  }

  RunState run;
  std::unique_ptr<CaseStreams> current;
  bool has_failed_case = false;
  try {
    // Read once, for two passes: the names of every input of the run, then
    // the cases one by one.
    std::ostringstream text;
    {
      std::ifstream data_file(data_name);
      if (!data_file) {
        throw records::InputError(data_name, 0, "cannot open the main data file (no such file in the working directory?)");
      }
      text << data_file.rdbuf();
    }
    std::istringstream ahead(text.str());
    std::vector<NamedInput> inputs = inputs_named_in(s.kind, ahead, data_name);
    inputs.push_back(main_data_file_input(data_name));
    RunFileNames file_names(data_name, inputs);
    std::istringstream data_stream(text.str());
    records::LineSource data(data_stream, data_name);
    if (!input_kind(s.kind).relaxes_bonds) {
      file_names.check_run_file(std::string(summary_file), "the summary file");
      run.summary = create_run_file(std::string(summary_file));
    }
    RunPage page(s.report, file_names, s, "the main data file " + data_name);
    for (;;) {
      current = std::make_unique<CaseStreams>();
      current->out.console = &console;
      current->out.warnings = &current->warnings;
      current->out.progress = progress;
      try {
        if (!run_case(s, run, file_names, data, *current, operator_in, interactive)) break;
        page.add("", *current, nullptr);
      } catch (const CaseStop& e) {
        // The case cannot go on, but its lines were all read: the next case
        // runs, and the run's status still says that one case failed.
        e.write(current->out);
        has_failed_case = true;
        if (!current->name.empty()) page.add("", *current, &e);
      }
      current.reset();
    }
    page.write();
    if (run.summary) {
      if (const int error = run.summary->close()) throw run_file_stop("write", run.summary->path(), error);
    }
  } catch (...) {
    write_run_stop(std::current_exception(), current.get(), console);
    return exit_stopped;
  }
  return has_failed_case ? exit_stopped : exit_normal;
}

namespace {

// The structure files of a command-line run as seen from `folder`, where the
// run writes: a relative path stays short in the reports when it can.
std::string path_from(const std::filesystem::path& folder, const std::string& file) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  if (ec) return file;
  const fs::path relative = fs::relative(absolute, folder, ec);
  return ec || relative.empty() ? absolute.string() : relative.string();
}

}  // namespace

int run_structure_files(const StructurePlan& given_plan, std::ostream& out, std::ostream& err,
                        records::Progress* progress) {
  namespace fs = std::filesystem;
  StructurePlan plan = given_plan;
  if (!plan.out_dir.empty()) {
    std::error_code ec;
    fs::create_directories(plan.out_dir, ec);
    const fs::path folder = fs::absolute(plan.out_dir, ec);
    if (ec || !fs::is_directory(folder)) {
      err << "mortavel: --out " << plan.out_dir << ": cannot make the folder"
          << (ec ? ": " + ec.message() : std::string()) << "\n";
      return exit_stopped;
    }
    for (PlannedCase& c : plan.cases) c.input.header.filestruct = path_from(folder, c.file);
    if (::chdir(folder.c_str()) != 0) {
      err << "mortavel: --out " << plan.out_dir << ": cannot work in the folder: "
          << std::generic_category().message(errno) << "\n";
      return exit_stopped;
    }
  }
  FolderLock lock;
  if (!lock.take()) {
    err << "mortavel: another run is going on in the output folder; start this one when it has "
           "ended, or give another --out\n";
    return exit_stopped;
  }
  for (const std::string& note : plan.notes) err << "mortavel: " << note << "\n";

  RunState run;
  std::unique_ptr<CaseStreams> current;
  bool has_failed_case = false;
  try {
    std::vector<NamedInput> inputs;
    for (const PlannedCase& c : plan.cases) {
      inputs.push_back({c.input.header.structure_path(), 0, "the structural file " + c.file});
    }
    RunFileNames file_names("the command line", inputs);
    const bool any_summary = std::any_of(plan.cases.begin(), plan.cases.end(), [](const PlannedCase& c) {
      return !input_kind(c.settings.kind).relaxes_bonds;
    });
    if (any_summary) {
      file_names.check_run_file(std::string(summary_file), "the summary file");
      run.summary = create_run_file(std::string(summary_file));
    }
    std::istringstream no_operator;
    EnsembleTally ensembles;
    RunPage page(plan.cases.empty() ? false : plan.cases.front().settings.report, file_names,
                 plan.cases.empty() ? Settings{} : plan.cases.front().settings, "the command line");
    for (const PlannedCase& c : plan.cases) {
      if (c.failure) {
        err << "mortavel: " << *c.failure << "\n";
        has_failed_case = true;
        page.add_failed(c.file, CaseNames(c.input.header.nameout).base(), *c.failure);
        continue;
      }
      current = std::make_unique<CaseStreams>();
      current->out.console = plan.verbose ? &err : nullptr;
      current->out.warnings = &current->warnings;
      current->out.progress = progress;
      if (plan.json_to_stdout) current->json_out = &out;
      try {
        run_read_case(c.settings, run, file_names, c.input, *current, no_operator, false);
        if (!plan.json_to_stdout && current->outcome) {
          write_quoted_table(out, c.file, CaseNames(c.input.header.nameout).base(), *current->outcome,
                             current->warnings);
        }
        page.add(c.file, *current, nullptr);
        if (!c.ensemble.empty() && current->outcome) {
          const CaseOutcome& o = *current->outcome;
          ensembles.add(c.ensemble, CaseNames(c.input.header.nameout).base(),
                        quoted_values(o.conditions, o.props, o.fits, o.properties));
        }
      } catch (const CaseStop& e) {
        err << "mortavel: " << c.file << ": the case failed:\n";
        records::Outputs to_err = current->out;
        to_err.console = &err;
        e.write(to_err);
        has_failed_case = true;
        page.add(c.file, *current, &e);
      }
      current.reset();
      if (ends_ensemble(plan, c)) write_ensemble(ensembles.take(c.ensemble), out, file_names, plan.json_to_stdout);
    }
    page.write();
    if (run.summary) {
      if (const int error = run.summary->close()) throw run_file_stop("write", run.summary->path(), error);
    }
  } catch (...) {
    write_run_stop(std::current_exception(), current.get(), err);
    return exit_stopped;
  }
  return has_failed_case ? exit_stopped : exit_normal;
}

namespace {

// Runs the case of `streams` in memory; its failure, as the command line
// writes it, goes to `r`.
void run_planned_case(const PlannedCase& c, CaseStreams& streams, MemoryCaseResult& r) {
  RunState run;
  std::istringstream no_operator;
  // The stop of the case, written as the command line writes it: its
  // message, and the same to the log.
  const auto stopped = [&](const RunStop& stop) {
    std::ostringstream message;
    records::Outputs to = streams.out;
    to.console = &message;
    stop.write(to);
    r.failure = message.str();
  };
  try {
    // No folder is written, so of the rules on names only the shell series'
    // own applies.
    if (c.input.shell_sizes) {
      if (const auto fault = undetermined_extrapolation(c.settings, *c.input.shell_sizes))
        throw CaseStop::refusal(c.input.source, fault->line, fault->reason);
    }
    solve_case(c.settings, run, c.input, streams, no_operator, false);
  } catch (const records::InputError& e) {
    stopped(RunStop::with_text(Console | Log, read_error_line(e)));
    r.failed_reading = true;
  } catch (const RunStop& e) {
    stopped(e);
  }
  r.warnings = streams.warnings;
}

}  // namespace

MemoryCaseResult run_case_in_memory(const PlannedCase& c, const GivenStructure* given,
                                    records::Progress* progress) {
  MemoryCaseResult r;
  MemoryFiles files;
  std::ostringstream console;
  CaseStreams streams;
  streams.opener = &files;
  streams.given = given;
  streams.log_text = std::make_unique<std::ostringstream>();
  streams.out.console = &console;
  streams.out.warnings = &streams.warnings;
  streams.out.progress = progress;
  run_planned_case(c, streams, r);
  r.files = files.texts();
  const std::string log_name = CaseNames(c.input.header.nameout).log();
  for (const auto& [name, text] : r.files) {
    if (c.settings.internal && name == log_name) r.log = text;
  }
  if (!c.settings.internal) r.log = streams.log_text->str();
  r.console = console.str();
  r.summary_line = streams.summary_line;
  if (r.failure.empty() && streams.outcome) {
    std::ostringstream table;
    write_quoted_table(table, c.file, CaseNames(c.input.header.nameout).base(), *streams.outcome,
                       streams.warnings);
    r.table = table.str();
  }
  return r;
}

MemoryCaseResult compute_case_values(const PlannedCase& c, const GivenStructure* given) {
  MemoryCaseResult r;
  DiscardedFiles files;
  CaseStreams streams;
  streams.opener = &files;
  streams.given = given;
  streams.values = &r.values;
  streams.out.warnings = &streams.warnings;
  streams.out.keeps_unwritten_warnings = true;
  run_planned_case(c, streams, r);
  if (!r.failure.empty()) r.values = JsonDocument();
  return r;
}

}  // namespace mortavel
