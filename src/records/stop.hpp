// The base of every stop that the program reports to its user, and the one
// policy for them.
//
// - Bad input (records::InputError, "source:line: message"): a value that a
//   layout or a reader refuses, a file that cannot be opened, read or
//   created. In the main data file, or in a file of the run (summary.txt), it
//   ends the run: the lines of the next case could not be trusted. In a file
//   of one case (its structure file, a dipole list, its results files) it ends
//   that case only: every line of the case has been read before its files
//   are, so the next case runs. See run_case.
// - The program's own messages (RunStop, with the streams each part goes
//   on): a capacity exceeded, an invalid setting, a failed search, an
//   impossible model. They end the run. CaseStop is the same for a fault
//   that belongs to one case (a refused case name, a subunit that is not
//   valid, a model the solver cannot factorise): the next case runs.
// - Numerical trouble that the program goes on from (a singular small
//   matrix) is no stop: the step returns it as a note and the report prints
//   it.
// - A fault of the program itself throws from the std::logic_error family,
//   never a bare std::runtime_error; the case loop reports it like a stop.
// Every stop ends with a non-zero exit status; finished cases keep their
// files, and a case that a stop ends keeps none but its log of internal
// mode (run/case_files.hpp).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace mortavel::records {

class Stop : public std::runtime_error {
 public:
  // The input the stop is about, when it is about one: its name (empty when
  // none) and the line, or 0 when the message names the place itself.
  const std::string& source() const { return source_; }
  long line() const { return line_; }

 protected:
  Stop(const std::string& what, std::string source, long line)
      : std::runtime_error(what), source_(std::move(source)), line_(line) {}
  void set_place(std::string source, long line) {
    source_ = std::move(source);
    line_ = line;
  }

 private:
  std::string source_;
  long line_ = 0;
};

}  // namespace mortavel::records
