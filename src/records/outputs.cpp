// Writing one layout, free-format line or text to several streams at once.
#include "records/outputs.hpp"

#include <algorithm>
#include <string>

#include "records/free_output.hpp"
#include "records/layout.hpp"

namespace mortavel::records {

namespace {

bool is_warning_line(std::string_view line) {
  return line.find("*** Warning") != std::string_view::npos ||
         line.find("WARNING") != std::string_view::npos;
}

// A continuation of a warning: not blank, and indented.
bool continues_warning(std::string_view line) {
  return !line.empty() && line[0] == ' ' && line.find_first_not_of(' ') != std::string_view::npos &&
         !is_warning_line(line);
}

void append_squeezed(std::string& to, std::string_view line) {
  for (char c : line) {
    if (c == ' ' && (to.empty() || to.back() == ' ')) continue;
    to.push_back(c);
  }
  while (!to.empty() && to.back() == ' ') to.pop_back();
}

// Whether a line for `to` reaches an open stream or the kept warnings.
bool is_wanted(const Outputs& out, To to) {
  if ((to & Console) && out.console) return true;
  if ((to & Log) && out.log) return true;
  if ((to & Res) && out.res) return true;
  return out.warnings && out.keeps_unwritten_warnings && (to & (Console | Res));
}

// Whether text made of `layout` and `values` can hold a warning. Both marks
// of a warning hold a capital W, which no number is written with: text
// whose strings hold none, and whose layout holds neither word whole (no
// layout spells one in pieces), is left unformatted when no stream would
// take it. Lines such as "Write coordinates ..." are thus not made for a
// case computed for its values alone.
bool may_warn(std::string_view layout, std::span<const Value> values) {
  if (layout.find("Warning") != std::string_view::npos || layout.find("WARNING") != std::string_view::npos) {
    return true;
  }
  return std::any_of(values.begin(), values.end(), [](const Value& v) {
    return v.is_text() && v.text().find('W') != std::string::npos;
  });
}

// Whether the text needs to be made at all.
bool needs_text(const Outputs& out, To to, std::string_view layout, std::span<const Value> values) {
  if (!is_wanted(out, to)) return false;
  const bool is_written = ((to & Console) && out.console) || ((to & Log) && out.log) || ((to & Res) && out.res);
  return is_written || may_warn(layout, values);
}

}  // namespace

std::vector<std::string> warning_texts(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  std::vector<std::string> found;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!is_warning_line(lines[i])) continue;
    std::string w;
    append_squeezed(w, lines[i]);
    while (i + 1 < lines.size() && continues_warning(lines[i + 1])) {
      w.push_back(' ');
      append_squeezed(w, lines[++i]);
    }
    found.push_back(std::move(w));
  }
  return found;
}

void emit_text(Outputs& out, To to, std::string_view text) {
  // Console first, then the log, then the results file: the order a reader of
  // an interrupted run expects to find a line in.
  if ((to & Console) && out.console && out.progress) out.progress->clear();
  if ((to & Console) && out.console) out.console->write(text.data(), std::streamsize(text.size()));
  if ((to & Log) && out.log) out.log->write(text.data(), std::streamsize(text.size()));
  if ((to & Res) && out.res) out.res->write(text.data(), std::streamsize(text.size()));
  const bool is_seen = ((to & Console) && out.console) || ((to & Res) && out.res) ||
                       (out.keeps_unwritten_warnings && (to & (Console | Res)));
  if (out.warnings && is_seen) {
    for (std::string& w : warning_texts(text)) {
      if (std::find(out.warnings->begin(), out.warnings->end(), w) == out.warnings->end())
        out.warnings->push_back(std::move(w));
    }
  }
}

void emit(Outputs& out, To to, std::string_view layout, std::span<const Value> values) {
  if (!needs_text(out, to, layout, values)) return;
  emit_text(out, to, format(layout, values));
}

void emit(Outputs& out, To to, std::string_view layout, std::initializer_list<Value> values) {
  emit(out, to, layout, std::span<const Value>(values.begin(), values.size()));
}

void emit_free(Outputs& out, To to, std::initializer_list<Value> values) {
  if (!needs_text(out, to, {}, std::span<const Value>(values.begin(), values.size()))) return;
  emit_text(out, to, free_line(values));
}

}  // namespace mortavel::records
