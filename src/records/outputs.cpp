// Writing one layout, free-format line or text to several streams at once.
#include "records/outputs.hpp"

#include <string>

#include "records/free_output.hpp"
#include "records/layout.hpp"

namespace mortavel::records {

void emit_text(Outputs& out, To to, std::string_view text) {
  // Console first, then the log, then the results file: the order a reader of
  // an interrupted run expects to find a line in.
  if ((to & Console) && out.console) out.console->write(text.data(), std::streamsize(text.size()));
  if ((to & Log) && out.log) out.log->write(text.data(), std::streamsize(text.size()));
  if ((to & Res) && out.res) out.res->write(text.data(), std::streamsize(text.size()));
}

void emit(Outputs& out, To to, std::string_view layout, std::span<const Value> values) {
  emit_text(out, to, format(layout, values));
}

void emit(Outputs& out, To to, std::string_view layout, std::initializer_list<Value> values) {
  emit(out, to, layout, std::span<const Value>(values.begin(), values.size()));
}

void emit_free(Outputs& out, To to, std::initializer_list<Value> values) {
  emit_text(out, to, free_line(values));
}

}  // namespace mortavel::records
