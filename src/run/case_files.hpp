// Every file a case writes, the rules that keep them from replacing an input
// of the run or each other, and the one owner that opens them. The base name
// must stay in the working directory or below it and leave room for every
// extension, no output may fall on the main data file or on a file that any
// case of the run reads, and no two cases share a base name or an output. A
// case that breaks a rule is refused before it opens any file, naming the
// line of its base name. An admitted case opens its files through its
// CaseFiles, which knows no name but those of files_of_case.
#pragma once

#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/checked_file.hpp"
#include "core/settings.hpp"
#include "model/case_input.hpp"
#include "records/file_opener.hpp"

namespace mortavel {

// A file that a case of the run reads, with the line of the main data file
// that names it; the main data file itself is named on no line (0).
struct NamedInput {
  std::string path;
  long line = 0;
  std::string what;  // "the structural file", "the user dipoles file"
};

// The main data file `name` as an input of the run that no output may replace.
NamedInput main_data_file_input(const std::string& name);

// Every input file named by the cases of the main data file `data`, read
// ahead of the run with the case reader. The reading stops quietly at the
// closing '*' line, at a case that ends the run by itself, and at the first
// read error (the run reports it when it gets there, and no case after it
// runs); the files that the bad case named before that line are included.
std::vector<NamedInput> inputs_named_in(InputKind kind, std::istream& data,
                                        const std::string& source);

// One file a case may write.
struct CaseFile {
  enum class Kind {
    NameField,  // base name + ending, named in a 30-character field of the format
    Own,        // base name + ending, a file of the program's own (never cut)
    Work,       // a work file of fixed name, replaced by every case that writes it
  };
  std::string ending;  // after the base name; the whole name of a work file
  Kind kind = Kind::NameField;
  // The record of the case's failure (the log of internal mode), put in
  // place when the case fails as when it ends well.
  bool is_kept_on_failure = false;

  std::string name(const std::string& base) const {
    return kind == Kind::Work ? ending : base + ending;
  }
};

// The files that a case with `input` may write under settings `s`: the one
// list that the rules on names check and that CaseFiles opens from. A file
// written only on some paths is listed anyway. `pdblog_sequence` is the
// number of PDB-reading logs the run has opened before this case.
std::vector<CaseFile> files_of_case(const Settings& s, const CaseInput& input, int pdblog_sequence);

// What makes `base` unusable as the base name of `files`, or nothing: blank,
// a byte other than printable ASCII, an absolute path, a ".." component, a
// folder name, a folder that does not exist or that a link takes out of the
// working directory, or so long that a name held in a 30-character field
// would lose part of its ending.
std::optional<std::string> base_name_fault(const std::string& base,
                                           const std::vector<CaseFile>& files);

// The file names of a run: the inputs that its cases name, and the outputs
// of the cases admitted so far.
class RunFileNames {
 public:
  RunFileNames(std::string source, const std::vector<NamedInput>& inputs);

  // Why the case with `input` may not write `files`, or nothing; the reason
  // concerns the line of its base name.
  std::optional<std::string> refusal(const CaseInput& input, const std::vector<CaseFile>& files) const;
  // Records the outputs of an admitted case, which no later case may write.
  void claim(const CaseInput& input, const std::vector<CaseFile>& files);

  // Stops the run (RunStop) when the run's own file `name` would replace an
  // input or the main data file.
  void check_run_file(const std::string& name, std::string_view what) const;

 private:
  struct Claim {
    std::string name;  // an output, as opened
    std::string base;  // the base name of the case that writes it
    long line = 0;     // the line of that base name
  };
  const NamedInput* input_reached_by(const std::string& name) const;
  const Claim* claim_reached_by(const std::string& name) const;

  std::string source_;
  std::vector<NamedInput> inputs_;
  std::map<std::string, std::size_t> input_keys_;  // file key -> index in inputs_
  std::vector<Claim> claims_;
  std::map<std::string, std::size_t> claim_keys_;  // file key -> index in claims_
};

// The files of one admitted case, and the only way it opens one. Each file
// is written under a temporary name beside its own (NAME.res.tmp-XXXXXX,
// created new, never through a link) and renamed into place when the case
// ends well, so that a file under a case's name is always the whole result
// of a case that ended well: a full disk, a failed case or a killed run
// leaves none that a reader could take for one.
class CaseFiles final : public records::FileOpener {
 public:
  // The files that files_of_case listed for the case with base name `base`.
  CaseFiles(const std::string& base, std::vector<CaseFile> files);
  ~CaseFiles();  // abandon(), unless the case ended well
  CaseFiles(const CaseFiles&) = delete;
  CaseFiles& operator=(const CaseFiles&) = delete;

  // Removes what an earlier run left under the case's names (a link itself,
  // never what it leads to), before the case writes anything: if the case
  // then fails or is killed, no file under its names is an old result
  // beside its new ones. A name that cannot be cleared ends the case
  // (CaseStop), naming the file and the system's reason.
  void remove_earlier_outputs();

  // The stream of the case's file `name`, under its temporary name. A name
  // outside the case's list, or one opened before, is a fault of the
  // program (std::logic_error); a file that cannot be created ends the case
  // (CaseStop), naming it and the system's reason.
  std::ostream& open(const std::string& name) override;

  // The case ended well: every file is written out and closed, then renamed
  // into place. A write or close that failed (a full disk, a size limit)
  // ends the case (CaseStop) naming the file and the reason, and nothing is
  // put in place but the log (see abandon()).
  void commit();

  // The case failed: its temporary files are removed, and so is any file
  // under its names that a step wrote directly, except the log of internal
  // mode, which is renamed into place when its own writes succeeded, since
  // it records the failure.
  void abandon() noexcept;

 private:
  struct Open {
    const CaseFile* listed = nullptr;
    std::string name;       // the final name
    std::unique_ptr<CheckedFile> file;  // under its temporary name
    int error = 0;          // of the first write or close that failed
    bool is_closed = false;
    bool is_in_place = false;
  };
  void close(Open& f);

  std::string base_;
  std::vector<CaseFile> listed_;
  std::vector<Open> opened_;
  bool is_done_ = false;
};

}  // namespace mortavel
