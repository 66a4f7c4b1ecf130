// The three output streams of a case and the helpers that write a layout or a
// free-format line to any combination of them. The helpers also keep the
// warnings that reach the console or the results file, for the reports that
// list them.
#pragma once

#include <initializer_list>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/progress.hpp"
#include "records/value.hpp"

namespace mortavel::records {

// Destinations, combined with |.
enum To : unsigned { Console = 1u, Log = 2u, Res = 4u };
constexpr To operator|(To a, To b) { return static_cast<To>(unsigned(a) | unsigned(b)); }

struct Outputs {
  std::ostream* console = nullptr;
  std::ostream* log = nullptr;  // the case's log stream (a scratch file in public mode)
  std::ostream* res = nullptr;  // the case's results file
  // When set, every warning written to the console or the results file is
  // added here once (see warning_texts).
  std::vector<std::string>* warnings = nullptr;
  // Standard error on a terminal, else null: the transient progress line of
  // long steps, never part of what the run prints. It is erased before a
  // console line is written.
  Progress* progress = nullptr;
  // A case computed for its values alone opens no stream, yet keeps the
  // warnings a console or results file would have shown: they belong to its
  // values.
  bool keeps_unwritten_warnings = false;
};

// The warnings in `text`: each line that holds "*** Warning" or "WARNING",
// joined with the indented lines that follow it, blanks squeezed to one.
std::vector<std::string> warning_texts(std::string_view text);

// Writes the lines of the layout to each chosen stream that is open.
void emit(Outputs& out, To to, std::string_view layout, std::initializer_list<Value> values = {});
void emit(Outputs& out, To to, std::string_view layout, std::span<const Value> values);
// Writes one free-format line to each chosen stream that is open.
void emit_free(Outputs& out, To to, std::initializer_list<Value> values);
// Writes already formatted text (lines ending in '\n') to each chosen stream.
void emit_text(Outputs& out, To to, std::string_view text);

}  // namespace mortavel::records
