// The one exception type for bad input: it names the source (a file name), the
// place in it (a line, or a record and byte offset for binary files) and what
// was expected. what() reads "source:line: message" or "source: message".
// What it ends is written in records/stop.hpp.
#pragma once

#include <stdexcept>
#include <string>

#include "records/stop.hpp"

namespace mortavel::records {

class InputError : public Stop {
 public:
  // line 0 means "no line": the message names the place itself.
  InputError(std::string source, long line, std::string message);

  const std::string& message() const { return message_; }

 private:
  std::string message_;
};

// A field that does not hold what its layout asks for; thrown by the
// low-level field readers, which know neither the file nor the line. The line
// reader that called them turns it into an InputError.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A number as a message quotes it: the shortest text that reads back as the
// same value ("1e+19", "-0.0001", "inf"), whatever the locale.
std::string number_text(double v);
std::string number_text(float v);

}  // namespace mortavel::records
