// A progress line for long steps, shown only on a terminal: rewritten in
// place with '\r' and erased when the step ends or when a console line is
// about to be written, so that nothing of it stays on the screen or reaches
// a file. Without a terminal there is no Progress and nothing is written.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace mortavel::records {

class Progress {
 public:
  explicit Progress(std::ostream& terminal) : terminal_(terminal) {}

  // Replaces the line shown, if any, by `text`.
  void show(std::string_view text);
  // Erases the line shown, if any.
  void clear();

 private:
  std::ostream& terminal_;
  std::size_t shown_ = 0;  // characters of the line on the screen
};

// The progress of one step: `label` and a percentage of `total`, written
// when the whole percentage changes; the line is erased when the step ends,
// by any path. Does nothing when `progress` is null.
class ProgressLine {
 public:
  ProgressLine(Progress* progress, std::string label, long total);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // `done` of the total.
  void advance_to(long done);
  // A text of its own after the label, for steps counted in few parts.
  void say(std::string_view text);

 private:
  Progress* progress_;
  std::string label_;
  long total_;
  int percent_ = -1;
};

}  // namespace mortavel::records
