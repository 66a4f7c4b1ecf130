// The bad-input exception: the source and place lead its message.
#include "records/input_error.hpp"

#include <utility>

namespace mortavel::records {
namespace {

std::string full_message(const std::string& source, long line, const std::string& message) {
  if (line > 0) return source + ":" + std::to_string(line) + ": " + message;
  return source + ": " + message;
}

}  // namespace

InputError::InputError(std::string source, long line, std::string message)
    : std::runtime_error(full_message(source, line, message)),
      source_(std::move(source)),
      line_(line),
      message_(std::move(message)) {}

}  // namespace mortavel::records
