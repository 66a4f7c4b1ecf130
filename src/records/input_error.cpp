// The bad-input exception: the source and place lead its message.
#include "records/input_error.hpp"

#include <charconv>  // for to_chars: shortest round trip, locale-independent
#include <utility>

namespace mortavel::records {
namespace {

std::string full_message(const std::string& source, long line, const std::string& message) {
  if (line > 0) return source + ":" + std::to_string(line) + ": " + message;
  return source + ": " + message;
}

template <class T>
std::string shortest_text(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

std::string number_text(double v) { return shortest_text(v); }
std::string number_text(float v) { return shortest_text(v); }

InputError::InputError(std::string source, long line, std::string message)
    : Stop(full_message(source, line, message), source, line),
      message_(std::move(message)) {}

}  // namespace mortavel::records
