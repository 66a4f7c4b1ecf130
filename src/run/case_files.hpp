// Every file a case writes, and the rules that keep them from replacing an
// input of the run or each other: the base name must stay in the working
// directory or below it and leave room for every extension, no output may
// fall on a file that any case of the run reads, and no two cases share a
// base name or an output. A case that breaks a rule is refused before it
// opens any file, naming the line of its base name.
#pragma once

#include <istream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.hpp"
#include "model/case_input.hpp"

namespace mortavel {

// A file that a case of the run reads, with the line of the main data file
// that names it.
struct NamedInput {
  std::string path;
  long line = 0;
  std::string what;  // "the structural file", "the user dipoles file"
};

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

  std::string name(const std::string& base) const {
    return kind == Kind::Work ? ending : base + ending;
  }
};

// The files that a case with `input` may write under settings `s`. A file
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
  // input.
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

}  // namespace mortavel
