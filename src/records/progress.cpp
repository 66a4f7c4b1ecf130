// Writing and erasing the progress line.
#include "records/progress.hpp"

namespace mortavel::records {

// Example: after a 30-character line, a 20-character text gets 10 blanks, and shown_ becomes 20.
void Progress::show(std::string_view text) {
  std::string line = "\r";
  line.append(text);
  // Blanks over the end of a longer line shown before.
  if (text.size() < shown_) line.append(shown_ - text.size(), ' ');
  terminal_ << line << std::flush;
  shown_ = text.size();
}

// Returns early when nothing is shown, so a second call writes nothing. The last '\r' leaves the
// cursor at the start of the line for the console line that follows.
void Progress::clear() {
  if (shown_ == 0) return;
  terminal_ << '\r' << std::string(shown_, ' ') << '\r' << std::flush;
  shown_ = 0;
}

ProgressLine::ProgressLine(Progress* progress, std::string label, long total)
    : progress_(progress), label_(std::move(label)), total_(total) {}

// Runs on every exit from the step, including an exception.
ProgressLine::~ProgressLine() {
  if (progress_) progress_->clear();
}

// A total of 0 or less never shows, which also avoids dividing by zero. The percentage is
// truncated: 37 of 200 gives 18. percent_ starts at -1, so the first call always writes.
void ProgressLine::advance_to(long done) {
  if (!progress_ || total_ <= 0) return;
  const int percent = static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total_));
  if (percent == percent_) return;
  percent_ = percent;
  progress_->show(label_ + ": " + std::to_string(percent) + "% of " + std::to_string(total_));
}

void ProgressLine::say(std::string_view text) {
  if (!progress_) return;
  progress_->show(label_ + ": " + std::string(text));
}

}  // namespace mortavel::records
