// A case run in memory, for programs that call the engine as a library (the
// Python module): the structure may be handed over as a value instead of a
// file, every file the case would write is kept as text, and nothing is
// written to the working folder or the standard streams. Each call has its
// own run state, so calls in several threads share nothing.
#pragma once

#include <deque>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/bead_model.hpp"
#include "records/file_opener.hpp"
#include "report/json_results.hpp"
#include "structure/atomic_structure.hpp"

namespace mortavel {

// A structure handed over in memory, in place of the case's structural file.
struct GivenStructure {
  std::optional<AtomicStructure> atoms;  // atomic structures
  std::optional<BeadModel> beads;        // bead models, solved directly
};

// The files of a case kept as text, by name, in the order they were opened.
class MemoryFiles final : public records::FileOpener {
 public:
  std::ostream& open(const std::string& name) override;
  std::vector<std::pair<std::string, std::string>> texts() const;

 private:
  // A deque, so that a stream handed out stays where it is as others are added.
  std::deque<std::pair<std::string, std::ostringstream>> files_;
};

// The files of a case computed for its values alone: what is written to
// them is thrown away, and the steps that only write leave it out.
class DiscardedFiles final : public records::FileOpener {
 public:
  std::ostream& open(const std::string& name) override;
  bool keeps_text() const override { return false; }

 private:
  std::ostream nowhere_{nullptr};  // no buffer: every write is dropped
};

// What a case run in memory leaves.
struct MemoryCaseResult {
  // The message of a case that could not go on, as the command line writes
  // it; empty when it ended well.
  std::string failure;
  bool failed_reading = false;  // the failure is a read error of the input
  std::vector<std::pair<std::string, std::string>> files;  // name -> text
  std::string log;        // the case's log stream
  std::string console;    // the lines the program writes with --verbose
  std::string table;      // the command line's table of the case
  std::string summary_line;  // its line of summary.txt
  std::vector<std::string> warnings;
  // A case computed for its values alone: the values of its JSON document
  // (see case_values), and none of the texts above.
  CaseValues values;
};

}  // namespace mortavel
