// The file names of the cases of a run and the rules on them.
#include "run/case_files.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/same_file.hpp"
#include "model/case_names.hpp"
#include "records/line_source.hpp"
#include "records/run_stop.hpp"
#include "run/input_kinds.hpp"
#include "run/read_case.hpp"
#include "structure/pdb_reader.hpp"

namespace mortavel {

namespace {

// Works out which files each case of a run writes, refuses a case whose names would overwrite an
// input, an earlier case's output or leave the working directory, and writes each case's files
// through temporaries that are put in place together. inputs_named_in reads the whole data file
// ahead of the run, and its list seeds RunFileNames. Each case then gets files_of_case, then
// refusal, and only when that returns nothing, claim. A CaseFiles object for the admitted case
// clears old outputs, opens its listed files, and either commits them all or, through its
// destructor, abandons them.
std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// A byte of a file name that reads the same everywhere: printable ASCII. A
// blank ends the base name, so it cannot appear in one.
bool is_plain_name_byte(unsigned char c) { return c > 0x20 && c < 0x7f; }

// Whether an existing folder, followed through its links, is the working
// directory or lies below it.
bool is_below_working_directory(const std::filesystem::path& folder) {
  // canonical resolves links and ".." so both sides compare as real paths; if the folder cannot be
  // resolved, ec is set and the answer is false.
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::canonical(std::filesystem::current_path(), ec);
  const std::filesystem::path there = std::filesystem::canonical(folder, ec);
  if (ec) return false;
  // The comparison is by path components, not characters. With here /w and there /w/out, h reaches
  // here's end and the folder is below. With there /w2, the component w2 differs from w, so it is
  // not.
  const auto [h, t] = std::mismatch(here.begin(), here.end(), there.begin(), there.end());
  return h == here.end();
}

// The system's reason for the error number `error`, as strerror gives it.
std::string reason_of(int error) { return std::generic_category().message(error); }

// The end of a case for a file it cannot create, write or put in place.
CaseStop file_stop(const std::string& text) {
  // The stop reaches both the console and the log, and ends only this case.
  return CaseStop(RunStop::with_text(records::Console | records::Log, " *** ERROR: " + text + "\n"));
}

}  // namespace

NamedInput main_data_file_input(const std::string& name) {
  return {name, 0, "the main data file of the run"};
}

// Every case is read ahead of the run so that an output of an early case cannot replace a file
// that a later case still has to read.
std::vector<NamedInput> inputs_named_in(InputKind kind, std::istream& data,
                                        const std::string& source) {
  std::vector<NamedInput> inputs;
  records::LineSource lines(data, source);
  // The names of a case whose later line is bad count too: its files must
  // survive the cases before it.
  const auto add_names = [&inputs](const CaseInput& c) {
    // A line number of 0 means the case names no structural file.
    if (c.header.filestruct_line > 0) {
      inputs.push_back({c.header.structure_path(), c.header.filestruct_line, "the structural file"});
    }
    // A dipole file counts only when iflag is 9 and a line gave its name.
    if (c.nmr && c.nmr->iflag == 9 && c.nmr->dipole_file_line > 0) {
      inputs.push_back({c.nmr->dipole_path(), c.nmr->dipole_file_line, "the user dipoles file"});
    }
  };
  for (;;) {
    CaseInput c;
    try {
      if (!read_case_into(kind, lines, c)) break;
    } catch (const std::exception&) {
      // The run itself reports the error when it reaches it.
      add_names(c);
      break;
    }
    add_names(c);
    if (c.ends_at_shell_sizes || (c.map && !c.map->has_known_type())) break;
  }
  return inputs;
}

// The order of this list is the order in which remove_earlier_outputs clears old files. Only
// NameField endings count against the name width, and Work files are never claimed. For example, a
// public run without plots, of a kind that uses shells and draws no bead model, lists .res, .sol,
// -she.bea, -she.vrml, -she.pqr and .json.
std::vector<CaseFile> files_of_case(const Settings& s, const CaseInput& input, int pdblog_sequence) {
  using Kind = CaseFile::Kind;
  const InputKindRow& kind = input_kind(s.kind);
  const bool nmr = kind.relaxes_bonds;
  std::vector<CaseFile> files;
  const auto add = [&files](std::string ending, Kind k) { files.push_back({std::move(ending), k}); };

  add(".res", Kind::NameField);
  if (s.internal) {
    add(".log", Kind::NameField);
    // Only the log survives a failed case: commit puts it in place last, and abandon keeps it when
    // it was written without error.
    files.back().is_kept_on_failure = true;
  }
  if (!nmr) add(".sol", Kind::NameField);
  if (kind.uses_shells && s.internal) add(".ext", Kind::NameField);
  if (nmr) {
    add(".t12", Kind::NameField);
    if (s.internal) add(".bon", Kind::NameField);
  }

  // The visual files, as the drivers name them: the model's suffix, then
  // the extension of each type.
  std::vector<std::string> suffixes;
  if (kind.draws_bead_model) {
    suffixes.push_back("");
    if (kind.draws_filling_with_beads && s.internal) suffixes.push_back("-fil");
  } else {
    if (s.internal) suffixes.insert(suffixes.end(), {"-pri", "-fil"});
    suffixes.push_back("-she");
  }
  for (const std::string& suffix : suffixes) {
    add(suffix + ".bea", Kind::NameField);
    add(suffix + ".vrml", Kind::NameField);
  }
  if (!kind.draws_bead_model && s.plots) {
    add("-she.wrl", Kind::NameField);
    add("-she.x3d", Kind::NameField);
  }

  // The models as PQR files, in the input's own frame.
  if (kind.uses_shells) add("-she.pqr", Kind::Own);
  if (!kind.draws_bead_model && s.internal) add("-pri.pqr", Kind::Own);

  add(".json", Kind::Own);
  if (s.plots) {
    if (kind.uses_shells) add("-extrapolation.svg", Kind::Own);
    if (input.non_hydrodynamic_properties) add("-scattering.svg", Kind::Own);
    if (nmr) add("-relaxation.svg", Kind::Own);
  }
  if ((s.plots || s.saxs_file) && input.non_hydrodynamic_properties) add("-saxs.dat", Kind::Own);

  if (s.internal) {
    if (kind.uses_shells) add(std::string(shellcoords_file), Kind::Work);
    if (!kind.pseudo_pdb_file.empty()) add(std::string(kind.pseudo_pdb_file), Kind::Work);
    // The case will open the log after the pdblog_sequence ones already used, hence the + 1.
    if (kind.opens_pdb_log) add(pdblog_name(pdblog_sequence + 1), Kind::Work);
  }
  return files;
}

// The checks run in order, and only the first fault found is reported.
std::optional<std::string> base_name_fault(const std::string& base,
                                           const std::vector<CaseFile>& files) {
  if (base.empty()) {
    return "NAMEOUT, the base name of the output files, is blank (or starts with a blank): "
           "expected a file name in columns 1-30";
  }
  for (std::size_t i = 0; i < base.size(); ++i) {
    const auto c = static_cast<unsigned char>(base[i]);
    // Blanks, control bytes and anything outside ASCII fail here. For example, the first byte of a
    // UTF-8 letter such as é is reported as 0xC3 with its column.
    if (!is_plain_name_byte(c)) {
      char code[8];
      std::snprintf(code, sizeof code, "0x%02X", c);
      return "NAMEOUT, the base name of the output files, has a byte that is not a printable "
             "ASCII character (" + std::string(code) + " in column " + std::to_string(i + 1) +
             "): expected letters, digits and signs only";
    }
  }
  const std::filesystem::path path(base);
  if (path.is_absolute()) {
    return "NAMEOUT " + quoted(base) +
           " is an absolute path: the output files must stay in the working directory or below it";
  }
  // Any ".." is refused, even one such as "a/../b" that would land inside the working directory.
  for (const auto& part : path) {
    if (part == "..") {
      return "NAMEOUT " + quoted(base) +
             " has a \"..\" component: the output files must stay in the working directory or "
             "below it";
    }
  }
  if (base.back() == '/') {
    return "NAMEOUT " + quoted(base) + " ends in \"/\": it names a folder, not the start of a file name";
  }
  // "." (or "out/.") is a folder as well: its files would be hidden ones
  // such as "..res", next to the folder rather than in it.
  if (path.filename() == ".") {
    return "NAMEOUT " + quoted(base) + " ends in \".\": it names a folder, not the start of a file name";
  }
  const std::filesystem::path folder = path.parent_path();
  std::error_code ec;
  // With the error_code overload, a folder that cannot be examined counts as missing.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    return "NAMEOUT " + quoted(base) + ": the folder " + folder.string() +
           " does not exist in the working directory";
  }
  // This runs after the existence check so that canonical has a real folder to resolve.
  if (!folder.empty() && !is_below_working_directory(folder)) {
    return "NAMEOUT " + quoted(base) + ": the folder " + folder.string() +
           " is a link that leads out of the working directory";
  }
  // Only NameField files are bound by case_name_width. For example, with the ending -fil.vrml of 9
  // characters, a base fits only when it leaves those 9 characters room.
  const CaseFile* longest = nullptr;
  for (const CaseFile& f : files) {
    if (f.kind == CaseFile::Kind::NameField && (!longest || f.ending.size() > longest->ending.size()))
      longest = &f;
  }
  if (longest && base.size() + longest->ending.size() > case_name_width) {
    const std::size_t room = case_name_width - longest->ending.size();
    return "NAMEOUT " + quoted(base) + " has " + std::to_string(base.size()) +
           " characters: at most " + std::to_string(room) + " fit, so that " +
           longest->name(base) + " keeps its whole ending in a " +
           std::to_string(case_name_width) + "-character file name";
  }
  return std::nullopt;
}

// Inputs with an empty path are dropped. emplace keeps the first input for a key, so when two
// inputs reach the same file, the earlier line is the one reported.
RunFileNames::RunFileNames(std::string source, const std::vector<NamedInput>& inputs)
    : source_(std::move(source)) {
  for (const NamedInput& in : inputs) {
    if (in.path.empty()) continue;
    inputs_.push_back(in);
    for (const std::string& key : file_keys(in.path)) input_keys_.emplace(key, inputs_.size() - 1);
  }
}

// file_keys gives the keys a name can be reached by, and the first key that matches an input wins.
const NamedInput* RunFileNames::input_reached_by(const std::string& name) const {
  for (const std::string& key : file_keys(name)) {
    const auto it = input_keys_.find(key);
    if (it != input_keys_.end()) return &inputs_[it->second];
  }
  return nullptr;
}

const RunFileNames::Claim* RunFileNames::claim_reached_by(const std::string& name) const {
  for (const std::string& key : file_keys(name)) {
    const auto it = claim_keys_.find(key);
    if (it != claim_keys_.end()) return &claims_[it->second];
  }
  return nullptr;
}

// The checks go in order: the base name's own faults, a base already claimed, then each file
// against the inputs and against earlier claims. Work files are checked only against inputs: they
// are never claimed, so every case may reuse those names.
std::optional<std::string> RunFileNames::refusal(const CaseInput& input,
                                                 const std::vector<CaseFile>& files) const {
  const CaseHeader& h = input.header;
  const std::string base = CaseNames(h.nameout).base();
  if (auto fault = base_name_fault(base, files)) return fault;
  for (const Claim& c : claims_) {
    if (c.base == base) {
      return "NAMEOUT " + quoted(base) + " is already the base name of the case at line " +
             std::to_string(c.line) + ": its files would be replaced";
    }
  }
  for (const CaseFile& f : files) {
    const std::string name = f.name(base);
    const bool is_work = f.kind == CaseFile::Kind::Work;
    if (const NamedInput* in = input_reached_by(name)) {
      // No output is named like the main data file: only a link reaches it.
      if (in->line == 0) {
        return "the case would write " + name + " over " + in->path + ", " + in->what + " (" +
               name + " is a link to it); remove " + name +
               (is_work ? ", or run without --internal" : ", or change the base name (NAMEOUT)");
      }
      // The structural file named on this case's own line is called this case's file rather than
      // given a line number.
      const std::string whose = in->line == h.filestruct_line
                                    ? in->what + " of this case"
                                    : in->what + " named on line " + std::to_string(in->line);
      return "the case would write " + name + " over " + in->path + ", " + whose +
             (is_work ? "; rename that file, or run without --internal"
                      : "; change the base name (NAMEOUT)");
    }
    if (is_work) continue;
    if (const Claim* c = claim_reached_by(name)) {
      return "the case would write " + name + " over " + c->name +
             ", an output of the case whose base name " + quoted(c->base) + " is on line " +
             std::to_string(c->line);
    }
  }
  return std::nullopt;
}

// This must follow a refusal that returned nothing. Work files are left out, as refusal never
// checks them against claims.
void RunFileNames::claim(const CaseInput& input, const std::vector<CaseFile>& files) {
  const std::string base = CaseNames(input.header.nameout).base();
  for (const CaseFile& f : files) {
    if (f.kind == CaseFile::Kind::Work) continue;
    claims_.push_back({f.name(base), base, input.header.nameout_line});
    for (const std::string& key : file_keys(claims_.back().name))
      claim_keys_.emplace(key, claims_.size() - 1);
  }
}

// This is for files of the whole run rather than of one case, so it stops the run, writing to the
// console only.
void RunFileNames::check_run_file(const std::string& name, std::string_view what) const {
  const NamedInput* in = input_reached_by(name);
  if (in && in->line == 0) {
    throw RunStop::with_text(records::Console, " *** ERROR: " + std::string(what) + " " + name +
                                                   " would replace " + in->path + ", " + in->what +
                                                   " (" + name + " is a link to it): remove " +
                                                   name + "\n");
  }
  if (in) {
    throw RunStop::with_text(records::Console,
                             " *** ERROR: " + source_ + ":" + std::to_string(in->line) + ": " +
                                 std::string(what) + " " + name + " would replace " + in->path +
                                 ", " + in->what + " named on this line: rename that file\n");
  }
}

CaseFiles::CaseFiles(const std::string& base, std::vector<CaseFile> files)
    : base_(base), listed_(std::move(files)) {}

// Once commit has finished, abandon returns at once, so this only undoes a case that failed or was
// never committed.
CaseFiles::~CaseFiles() { abandon(); }

void CaseFiles::remove_earlier_outputs() {
  for (const CaseFile& f : listed_) {
    const std::string name = f.name(base_);
    // ENOENT means the name was already free. Clearing stale outputs here keeps a file from an
    // earlier run from passing as this case's output.
    if (::unlink(name.c_str()) != 0 && errno != ENOENT) {
      const int error = errno;
      throw file_stop("cannot remove " + name + ", left by an earlier run: " + reason_of(error));
    }
  }
}

// Opening a file that is not listed, or opening one twice, is a fault of the calling code. It
// throws logic_error rather than stopping the case with a message for the user.
std::ostream& CaseFiles::open(const std::string& name) {
  const auto listed = std::find_if(listed_.begin(), listed_.end(),
                                   [&](const CaseFile& f) { return f.name(base_) == name; });
  if (listed == listed_.end()) {
    throw std::logic_error("the case opens " + name + ", which is not in its list of files");
  }
  for (const Open& f : opened_) {
    if (f.name == name) throw std::logic_error("the case opens " + name + " a second time");
  }
  std::string temporary;
  const int fd = create_file_beside(name, temporary);
  if (fd < 0) {
    // errno is saved at once, before building the message can change it.
    const int error = errno;
    throw file_stop("cannot create " + name + ": " + reason_of(error));
  }
  Open& f = opened_.emplace_back();
  f.listed = &*listed;
  f.name = name;
  f.file = std::make_unique<CheckedFile>(fd, std::move(temporary));
  return f.file->stream();
}

// is_closed lets abandon close again after commit has failed without closing any file twice. The
// close error is kept for commit to report.
void CaseFiles::close(Open& f) {
  if (f.is_closed) return;
  f.error = f.file->close();
  f.is_closed = true;
}

// A throw in either pass leaves is_done_ false, so the destructor's abandon removes whatever was
// already renamed into place, except a log that was kept.
void CaseFiles::commit() {
  // The log last: it stays open for the message of a failure of another
  // file, and is put in place only when everything else is.
  for (const bool is_log : {false, true}) {
    for (Open& f : opened_) {
      if (f.listed->is_kept_on_failure != is_log) continue;
      close(f);
      if (f.error != 0) throw file_stop("cannot write " + f.name + ": " + reason_of(f.error));
    }
    for (Open& f : opened_) {
      if (f.listed->is_kept_on_failure != is_log) continue;
      if (::rename(f.file->path().c_str(), f.name.c_str()) != 0) {
        const int error = errno;
        throw file_stop("cannot put " + f.name + " in place: " + reason_of(error));
      }
      f.is_in_place = true;
    }
  }
  is_done_ = true;
}

// A file already in place is removed unless it is kept. Otherwise a kept file is renamed into
// place now, and the temporary is deleted when the file is not kept or the rename fails.
void CaseFiles::abandon() noexcept {
  if (is_done_) return;
  is_done_ = true;
  for (Open& f : opened_) {
    close(f);
    const bool is_kept = f.listed->is_kept_on_failure && f.error == 0;
    if (f.is_in_place) {
      if (!is_kept) ::unlink(f.name.c_str());
    } else if (!is_kept || ::rename(f.file->path().c_str(), f.name.c_str()) != 0) {
      ::unlink(f.file->path().c_str());
    }
  }
  // What the steps that still open their own files wrote under the case's
  // names (every such name was cleared when the case was admitted).
  for (const CaseFile& l : listed_) {
    if (l.is_kept_on_failure) continue;
    const std::string name = l.name(base_);
    const bool is_opened = std::any_of(opened_.begin(), opened_.end(),
                                       [&](const Open& f) { return f.name == name; });
    if (!is_opened) ::unlink(name.c_str());
  }
}

}  // namespace mortavel
