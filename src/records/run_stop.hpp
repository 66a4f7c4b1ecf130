// A fatal stop of the whole run. It carries the program's own message, with
// the streams each part of it belongs on; the case loop writes it there, then
// closes what is open, and the entry point exits non-zero. What ends a case
// and what ends the run is written in records/stop.hpp.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/free_output.hpp"
#include "records/layout.hpp"
#include "records/outputs.hpp"
#include "records/stop.hpp"

namespace mortavel {

class RunStop : public records::Stop {
 public:
  struct Part {
    records::To to;
    std::string text;  // whole lines, each ending in '\n'
  };

  // The message is the layout written with `values`.
  RunStop(records::To to, std::string_view layout, std::initializer_list<records::Value> values = {})
      : RunStop(to, records::format(layout, values), AsText{}) {}
  // The message is `text` as it stands (lines ending in '\n').
  static RunStop with_text(records::To to, std::string text) {
    return RunStop(to, std::move(text), AsText{});
  }

  // The message is one free-format line of `values` (see free_output.hpp).
  static RunStop with_free_line(records::To to, std::initializer_list<records::Value> values) {
    return with_text(to, records::free_line(values));
  }

  // A further part of the message, written after the others.
  void add(records::To to, std::string_view layout, std::initializer_list<records::Value> values = {}) {
    parts_.push_back({to, records::format(layout, values)});
  }

  void add_text(records::To to, std::string text) { parts_.push_back({to, std::move(text)}); }
  void add_free_line(records::To to, std::initializer_list<records::Value> values) {
    add_text(to, records::free_line(values));
  }

  // The line of an input file that holds the value the stop is about, added
  // after the program's own message: "    mortavel.dat, line    13".
  void add_place(records::To to, const std::string& source, long line) {
    add(to, "(4X,A,', line',I6)", {source, line});
    set_place(source, line);
  }

  const std::vector<Part>& parts() const { return parts_; }

  // Writes the message on the streams it belongs on.
  void write(records::Outputs& out) const {
    for (const Part& p : parts_) records::emit_text(out, p.to, p.text);
  }

 private:
  // A tag of its own: a layout with one value, RunStop(to, "(...)", {n}),
  // must not read as a text and a brace-initialised int.
  struct AsText {};
  RunStop(records::To to, std::string text, AsText)
      : Stop(text, "", 0), parts_{{to, std::move(text)}} {}

  std::vector<Part> parts_;
};

// The line of an input file that holds the value a stop is about, added
// after the program's own message: "    mortavel.dat, line    13".
inline void add_place(RunStop& stop, records::To to, const std::string& source, long line) {
  stop.add_place(to, source, line);
}

// The end of one case, not of the run: the case loop writes the message,
// closes the case's files and goes on with the next case; the run then ends
// with the status of a stop.
class CaseStop : public RunStop {
 public:
  explicit CaseStop(RunStop message) : RunStop(std::move(message)) {}

  // A case refused before it opens any file, for what `line` of the main
  // data file `source` says: the message goes to the console only.
  static CaseStop refusal(const std::string& source, long line, const std::string& reason) {
    return CaseStop(RunStop::with_text(
        records::Console, " *** ERROR: " + source + ":" + std::to_string(line) + ": " + reason +
                              "\n     This case is not run; the other cases of the run are.\n"));
  }
};

}  // namespace mortavel
