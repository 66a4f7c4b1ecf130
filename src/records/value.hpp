// One value handed to the layout formatter or the free-format writer.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <variant>

namespace mortavel::records {

// Holds exactly one of three kinds: an integer widened to long long, a real as double, or a text.
class Value {
 public:
  // bool and char are kept out, so neither becomes an integer by this constructor.
  template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
  Value(T v) : v_(static_cast<long long>(v)) {}
  template <std::floating_point T>
  Value(T v) : v_(static_cast<double>(v)) {}
  // Without this overload, a string literal would be ambiguous between the std::string and
  // std::string_view constructors.
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}

  bool is_integer() const { return std::holds_alternative<long long>(v_); }
  bool is_real() const { return std::holds_alternative<double>(v_); }
  bool is_text() const { return std::holds_alternative<std::string>(v_); }
  // std::get throws std::bad_variant_access when another kind is held, so check with is_integer,
  // is_real or is_text first.
  long long integer() const { return std::get<long long>(v_); }
  double real() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }

 private:
  std::variant<long long, double, std::string> v_;
};

}  // namespace mortavel::records
