// Line-by-line text input with fixed-column and free-format (list-directed)
// reads; every error names the source and the line.
#include "records/line_source.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

#include "records/fixed_fields.hpp"
#include "records/input_error.hpp"

namespace mortavel::records {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The values of one free-format read, taken from as many lines as needed.
// Separators: blanks (a line end counts as one), or a comma with blanks
// around it. A comma where a value should start is a null value; a slash
// ends the read. "r*c" stands for r copies of c and "r*" for r null values.
class FreeScanner {
 public:
  enum class Kind { Value, Null, Slash };
  struct Token {
    Kind kind;
    std::string text;
  };

  FreeScanner(LineSource& src, std::string_view what) : src_(src), what_(what) {}

  // Each call yields one item's token. Pending copies of an "r*c" group are returned first,
  // without touching the line. Otherwise the scanner skips blanks and lines, drops a comma that
  // only separates, and classifies the next character. Example: "3*2.5" returns Value "2.5" now
  // and twice more from repeated_.
  Token next() {
    if (repeat_left_ > 0) {
      --repeat_left_;
      return repeated_;
    }
    // After skip_blanks, pos_ is below line_.size(), so line_[pos_] is a real character; the same
    // holds after the second call.
    skip_blanks();
    // A comma straight after a value is its separator. Only a comma where a value should start is
    // Null. In "1,,3" the first comma is skipped, the second gives Null, and then comes 3.
    if (after_value_ && line_[pos_] == ',') {
      ++pos_;  // the separator after the previous value
      skip_blanks();
    }
    // Cleared so that a following comma counts as a null value, not as another separator.
    after_value_ = false;
    const char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      return {Kind::Null, {}};
    }
    if (c == '/') {
      ++pos_;
      return {Kind::Slash, {}};
    }
    const std::size_t start = pos_;
    // A value ends at a blank, comma, slash or line end, so "5/" yields 5 and then Slash.
    while (pos_ < line_.size() && !is_blank(line_[pos_]) && line_[pos_] != ',' && line_[pos_] != '/') {
      ++pos_;
    }
    after_value_ = true;
    std::string text = line_.substr(start, pos_ - start);
    const auto star = text.find('*');
    // This is a repeat only when every character before the first '*' is a digit and there is at
    // least one. "*5" or "a*3" stays a plain value, which the item's parser then rejects.
    if (star != std::string::npos && star > 0 &&
        text.find_first_not_of("0123456789") == star) {
      long count = 0;
      try {
        count = parse_integer(std::string_view(text).substr(0, star));
      } catch (const FieldError&) {
        // A count that parse_integer rejects falls into the same error as a count of zero.
        count = 0;
      }
      if (count < 1) fail("a repeat count of at least 1", text);
      // "r*" with nothing after the star repeats a Null, leaving r items unchanged.
      repeated_ = star + 1 == text.size() ? Token{Kind::Null, {}}
                                          : Token{Kind::Value, text.substr(star + 1)};
      // This call already returns the first copy, hence count - 1.
      repeat_left_ = count - 1;
      return repeated_;
    }
    return {Kind::Value, std::move(text)};
  }

  [[noreturn]] void fail(std::string_view expected, std::string_view found) const {
    throw InputError(src_.source(), src_.line_number(),
                     std::string(what_) + ": expected " + std::string(expected) + ", found \"" +
                         std::string(found) + "\"");
  }

 private:
  LineSource& src_;
  std::string_view what_;
  std::string line_;
  std::size_t pos_ = 0;
  // False at construction, so the first token always comes from a fresh line. Each read starts on
  // the next unread line, and the rest of the last line is lost with the scanner.
  bool has_line_ = false;
  bool after_value_ = false;
  long repeat_left_ = 0;
  Token repeated_{Kind::Null, {}};

  // Moves to the next character that is not a blank, reading lines as needed
  // (blank lines are skipped); at the end of the input, the error names `what`.
  void skip_blanks() {
    for (;;) {
      if (has_line_) {
        while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
        if (pos_ < line_.size()) return;
      }
      // At the end of input this throws the InputError naming what_, so a read never runs dry
      // silently.
      line_ = src_.require_line(what_);
      pos_ = 0;
      has_line_ = true;
    }
  }
};

// Returns false at a slash, leaving the remaining items as they were. Repeat copies beyond the
// last item are dropped.
template <class T, class Parse>
bool read_free_items(LineSource& src, std::span<T> items, std::string_view what, Parse parse) {
  FreeScanner scanner(src, what);
  for (auto& item : items) {
    auto token = scanner.next();
    if (token.kind == FreeScanner::Kind::Slash) return false;
    if (token.kind == FreeScanner::Kind::Null) continue;  // the item keeps its value
    item = parse(scanner, token.text);
  }
  return true;
}

double real_token(const FreeScanner& scanner, const std::string& text) {
  try {
    return parse_real(text);
  } catch (const FieldError&) {
    // fail never returns, so no value is needed after it.
    scanner.fail("a real number", text);
  }
}

long int_token(const FreeScanner& scanner, const std::string& text) {
  try {
    return parse_integer(text);
  } catch (const FieldError&) {
    scanner.fail("an integer", text);
  }
}

}  // namespace

LineSource::LineSource(std::istream& in, std::string source) : in_(in), source_(std::move(source)) {}

std::optional<std::string> LineSource::next_line() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  // Drops the CR of a CRLF terminator.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // Counts only lines actually returned, so line_ is the number of the line just read.
  ++line_;
  return line;
}

std::string LineSource::require_line(std::string_view what) {
  auto line = next_line();
  if (!line) {
    // line_ + 1 numbers the line that was expected but missing.
    throw InputError(source_, line_ + 1, "unexpected end of file, expected " + std::string(what));
  }
  return std::move(*line);
}

std::string LineSource::read_text(int width, std::string_view what) {
  return read_text_field(require_line(what), 1, width);
}

long LineSource::read_int(int width, std::string_view what) {
  const std::string line = require_line(what);
  return FixedRecord(line, source_, line_).integer(what, 1, width);
}

double LineSource::read_real(int width, int decimals, std::string_view what) {
  const std::string line = require_line(what);
  return FixedRecord(line, source_, line_).real(what, 1, width, decimals);
}

float LineSource::read_real_single(int width, int decimals, std::string_view what) {
  return read_real_single_field(width, decimals, what).value;
}

LineSource::RealField LineSource::read_real_single_field(int width, int decimals,
                                                         std::string_view what) {
  const std::string line = require_line(what);
  const double v = FixedRecord(line, source_, line_).real(what, 1, width, decimals);
  std::string_view shown = field_text(line, 1, width);
  // Trims blanks and tabs. For an all-blank field, both steps clamp to the size and leave an empty
  // view.
  shown.remove_prefix(std::min(shown.find_first_not_of(" \t"), shown.size()));
  shown.remove_suffix(shown.size() - std::min(shown.find_last_not_of(" \t") + 1, shown.size()));
  // Checked on the double before narrowing, so an out-of-range value is an error, not an infinity.
  if (std::fabs(v) > double(FLT_MAX)) {
    throw field_input_error(source_, line_, 1, width, what,
                            FieldError("expected a real number in single-precision range, found \"" +
                                       std::string(shown) + "\""));
  }
  RealField f;
  f.value = float(v);
  f.text = std::string(shown);
  // The flag is set only when no point was written and d > 0. "293" in F8.4 reads as 0.0293. Zero
  // is excluded because scaling leaves it unchanged.
  f.implied_decimals_applied = decimals > 0 && v != 0.0 && shown.find('.') == std::string_view::npos;
  return f;
}

bool LineSource::read_free(std::span<double> items, std::string_view what) {
  return read_free_items(*this, items, what, real_token);
}

bool LineSource::read_free(std::span<float> items, std::string_view what) {
  return read_free_items(*this, items, what, [](const FreeScanner& s, const std::string& text) {
    const double v = real_token(s, text);
    if (std::fabs(v) > double(FLT_MAX)) s.fail("a real number in single-precision range", text);
    return float(v);
  });
}

bool LineSource::read_free_int(std::span<long> items, std::string_view what) {
  return read_free_items(*this, items, what, int_token);
}

bool LineSource::read_free(double& item, std::string_view what) {
  return read_free(std::span<double>(&item, 1), what);
}

bool LineSource::read_free(float& item, std::string_view what) {
  return read_free(std::span<float>(&item, 1), what);
}

bool LineSource::read_free(int& item, std::string_view what) {
  return read_free_items(*this, std::span<int>(&item, 1), what,
                         [](const FreeScanner& s, const std::string& text) {
                           const long v = int_token(s, text);
                           // The value is parsed as long, then bounded so the narrowing to int
                           // cannot wrap.
                           if (v < INT_MIN || v > INT_MAX) s.fail("an integer in range", text);
                           return int(v);
                         });
}

void LineSource::rewind() {
  // clear() resets eof and fail bits; without it the seekg after a read to the end would fail.
  // line_ restarts so numbering matches the file again.
  in_.clear();
  in_.seekg(0);
  line_ = 0;
}

}  // namespace mortavel::records
