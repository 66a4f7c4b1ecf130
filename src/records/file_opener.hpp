// Where a step that writes files of its own gets their streams. The case's
// file owner (run/case_files.hpp) is the one implementation: it opens only
// the names in the case's list of files, so a step cannot write a file that
// the rules on names never saw.
#pragma once

#include <ostream>
#include <string>

namespace mortavel::records {

class FileOpener {
 public:
  // A new, empty file of the case named `name` ("ball.res",
  // "ball-she.vrml"), open for writing until the case ends.
  virtual std::ostream& open(const std::string& name) = 0;
  // False when what is written is thrown away (a case computed for its
  // values alone): a step may then leave out the writing, not its checks.
  virtual bool keeps_text() const { return true; }

 protected:
  ~FileOpener() = default;
};

}  // namespace mortavel::records
