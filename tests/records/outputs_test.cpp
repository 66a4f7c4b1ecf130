// What the output helpers keep besides writing: the warnings that reach the
// console or the results file, and the progress line that a console line
// erases first.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "records/outputs.hpp"
#include "records/progress.hpp"

namespace mortavel::records {
namespace {

TEST(WarningTexts, LinesAndTheirContinuations) {
  struct Row {
    const char* name;
    const char* text;
    std::vector<std::string> want;
  };
  const Row rows[] = {
      {"no warning", " Case: ball\n Input file: ball.pix\n", {}},
      {"one line", " *** Warning: the volume is infinite: check\n",
       {"*** Warning: the volume is infinite: check"}},
      {"an indented continuation",
       "\n *** WARNING: the iterative method did not converge:\n"
       "     its results are those of the last block\n",
       {"*** WARNING: the iterative method did not converge: its results are those of the last "
        "block"}},
      {"free-format blanks squeezed",
       " *** WARNING subroutine VISUALBEADS:\n     Number of beads       12000 exceeds dimension"
       "       10000\n     RETURN (Graphics file not generated)\n",
       {"*** WARNING subroutine VISUALBEADS: Number of beads 12000 exceeds dimension 10000 RETURN "
        "(Graphics file not generated)"}},
      {"a blank line ends it", " *** WARNING: first\n\n     not part of it\n",
       {"*** WARNING: first"}},
      {"a line at the margin ends it", " *** WARNING: first\nSecond line\n",
       {"*** WARNING: first"}},
      {"two in one text", "* ---- WARNING: Unequal beads; all taken as bead 1\n *** Warning: b\n",
       {"* ---- WARNING: Unequal beads; all taken as bead 1", "*** Warning: b"}},
      {"a note that is not a warning", " IDIP=   3  Warning: check of normalization\n", {}},
      {"no final line end", " *** Warning: last", {"*** Warning: last"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(warning_texts(r.text), r.want);
  }
}

TEST(Outputs, KeepTheWarningsSeenOnTheConsoleOrTheResultsFileOnce) {
  std::ostringstream console, log, res;
  std::vector<std::string> warnings;
  Outputs out{&console, &log, &res, &warnings};
  emit_text(out, Log, " *** Warning: only in the log\n");
  emit_text(out, Console | Log, " *** Warning: on the console\n");
  emit_text(out, Res, " *** Warning: in the results file\n");
  emit_text(out, Console | Log | Res, " *** Warning: on the console\n");
  emit(out, Console, "(' *** WARNING: Maximum number:',I4)", {250});
  EXPECT_EQ(warnings, (std::vector<std::string>{"*** Warning: on the console",
                                                "*** Warning: in the results file",
                                                "*** WARNING: Maximum number: 250"}));
  // Without a results file open, a line meant for it alone is not seen.
  out.res = nullptr;
  emit_text(out, Res, " *** Warning: nowhere\n");
  EXPECT_EQ(warnings.size(), 3u);
}

// A case computed for its values alone opens no stream but keeps the
// warnings the console or the results file would have shown, however the
// line is made: a warning in the layout, in a value, or a free-format line.
TEST(Outputs, KeepTheWarningsOfStreamsNotOpenWhenAsked) {
  std::vector<std::string> warnings;
  Outputs out;
  out.warnings = &warnings;
  out.keeps_unwritten_warnings = true;
  emit(out, Log, "(' *** Warning: only in the log')");
  emit(out, Console, "(' *** WARNING: Maximum number:',I4)", {250});
  emit(out, Res, "(A,F6.2)", {" *** Warning: the volume", 1.5});
  emit(out, Console | Log, "(' Volume:',F6.2)", {1.5});
  emit_free(out, Console, {" *** WARNING subroutine VISUALBEADS:"});
  emit_text(out, Res, " *** Warning: a text\n");
  EXPECT_EQ(warnings, (std::vector<std::string>{"*** WARNING: Maximum number: 250",
                                                "*** Warning: the volume 1.50",
                                                "*** WARNING subroutine VISUALBEADS:",
                                                "*** Warning: a text"}));
  // Not asked: nothing is seen without a stream.
  out.keeps_unwritten_warnings = false;
  emit(out, Console, "(' *** WARNING: unseen')");
  EXPECT_EQ(warnings.size(), 4u);
}

TEST(Progress, ALineIsRewrittenInPlaceAndErasedBeforeAConsoleLine) {
  std::ostringstream terminal, console;
  Progress progress(terminal);
  Outputs out;
  out.console = &console;
  out.progress = &progress;
  progress.show("abcdef");
  progress.show("xy");
  emit_text(out, Log, "not on the console\n");
  EXPECT_EQ(terminal.str(), "\rabcdef\rxy    ");
  emit_text(out, Console, "a console line\n");
  EXPECT_EQ(terminal.str(), "\rabcdef\rxy    \r  \r");
  EXPECT_EQ(console.str(), "a console line\n");
  // Nothing shown, nothing to erase.
  emit_text(out, Console, "another\n");
  EXPECT_EQ(terminal.str(), "\rabcdef\rxy    \r  \r");
}

TEST(Progress, APercentageIsWrittenWhenItChangesAndErasedAtTheEnd) {
  std::ostringstream terminal;
  Progress progress(terminal);
  {
    ProgressLine line(&progress, "Trials", 250);
    for (long k = 0; k < 250; ++k) line.advance_to(k);
  }
  const std::string t = terminal.str();
  std::size_t rewrites = 0;
  for (char c : t) rewrites += c == '\r';
  // 0% to 99%, then the erasing: a '\r' before and after the blanks.
  EXPECT_EQ(rewrites, 100u + 2u);
  EXPECT_NE(t.find("\rTrials: 50% of 250"), std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 1), "\r");
  // Without a terminal, nothing at all.
  ProgressLine none(nullptr, "Trials", 250);
  none.advance_to(100);
  none.say("anything");
}

}  // namespace
}  // namespace mortavel::records
