// The lines of the shell step: the sigma series and its automatic search,
// every shell built, the surface of the smallest, and every shell solved,
// written as the step tells of them; and the shellcoords work file.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "core/settings.hpp"
#include "model/shell_series.hpp"
#include "records/outputs.hpp"
#include "records/progress.hpp"
#include "shell/shell_events.hpp"

namespace mortavel {

// The shellcoords work file: the number of shells, then each shell (its
// size, sigma, Rg and volume, then one line per minibead).
void write_shellcoords_header(std::ostream& os, int nsigma);
void write_shellcoords_shell(std::ostream& os, const Shell& shell);

// Writes each event of the shell step as the program's lines, at once. On a
// terminal the shell being solved shows on the progress line meanwhile.
// `shellcoords` (internal working mode only, else null) receives the series.
class ShellReport final : public ShellSink {
 public:
  ShellReport(const Settings& settings, records::Outputs& out, std::ostream* shellcoords);
  void on_event(const ShellEvent& event) override;

 private:
  const Settings& settings_;
  records::Outputs& out_;
  std::ostream* shellcoords_;
  std::optional<records::ProgressLine> progress_;  // while the shells are solved
  std::string solving_;                            // the shell being solved, for it
};

}  // namespace mortavel
