// The field-notation formatter: parses a layout once into a tree of items and
// walks the tree with the values, following the classic format-control rules
// (repeat counts, groups, reversion, stop at the first field without a value).
#include "records/layout.hpp"

#include <charconv>  // for to_chars: locale-independent, correctly rounded
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

namespace mortavel::records {
namespace {

enum class Kind { Text, Skip, Slash, Colon, Scale, A, I, F, E, G, Group };

struct Item {
  Kind kind = Kind::Text;
  int repeat = 1;      // fields, groups, X (the count of blanks) and /
  int width = 0;       // 0 for A alone: the whole text
  int decimals = 0;    // d of Fw.d, Ew.d, Gw.d; m of Iw.m (-1 when absent)
  int exponent = 0;    // e of Ew.dEe; 0 for the default exponent form
  int scale = 0;       // k of kP
  std::string text;    // quoted text; for fields, the descriptor as written
  std::vector<Item> items;  // a group's contents
};

struct Layout {
  std::vector<Item> items;
  std::size_t reversion = 0;  // index of the last top-level group, else 0
  bool has_fields = false;
};

bool is_field(Kind k) {
  return k == Kind::A || k == Kind::I || k == Kind::F || k == Kind::E || k == Kind::G;
}

bool has_fields(const std::vector<Item>& items) {
  for (const auto& item : items) {
    if (is_field(item.kind)) return true;
    if (item.kind == Kind::Group && has_fields(item.items)) return true;
  }
  return false;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}

  Layout parse() {
    skip_blanks();
    if (!eat('(')) fail("a layout starts with '('");
    Layout layout;
    layout.items = parse_list();
    skip_blanks();
    if (pos_ != s_.size()) fail("text after the closing ')'");
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
      if (layout.items[i].kind == Kind::Group) layout.reversion = i;
    }
    layout.has_fields = has_fields(layout.items);
    return layout;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;

  [[noreturn]] void fail(const std::string& what) const {
    throw LayoutError("layout \"" + std::string(s_) + "\", position " + std::to_string(pos_ + 1) +
                      ": " + what);
  }

  char peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  static char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
  void skip_blanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
  }
  bool eat(char c) {
    skip_blanks();
    if (pos_ < s_.size() && upper(s_[pos_]) == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool at_digit() {
    skip_blanks();
    return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9';
  }
  // An unsigned number; -1 when there is none here.
  int number() {
    if (!at_digit()) return -1;
    long n = 0;
    while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') {
      n = n * 10 + (s_[pos_] - '0');
      if (n > 100000) fail("number too large");
      ++pos_;
      skip_blanks();
    }
    return int(n);
  }
  int required_number(const char* what) {
    int n = number();
    if (n < 0) fail(std::string("expected ") + what);
    return n;
  }

  std::vector<Item> parse_list() {
    std::vector<Item> items;
    // Commas may be left out around / and : and after kP, as in 1PE11.3.
    bool need_separator = false;
    bool after_comma = false;
    for (;;) {
      skip_blanks();
      if (pos_ >= s_.size()) fail("missing ')'");
      if (peek() == ')') {
        if (after_comma) fail("empty item before ')'");
        ++pos_;
        return items;
      }
      if (peek() == ',') {
        if (after_comma || items.empty()) fail("empty item before ','");
        ++pos_;
        need_separator = false;
        after_comma = true;
        continue;
      }
      const char c = peek();
      if (need_separator && c != '/' && c != ':') fail("expected ',' or ')'");
      Item item = parse_item();
      need_separator =
          !(item.kind == Kind::Slash || item.kind == Kind::Colon || item.kind == Kind::Scale);
      after_comma = false;
      items.push_back(std::move(item));
    }
  }

  Item parse_item() {
    Item item;
    skip_blanks();
    const std::size_t start = pos_;
    if (peek() == '\'' || peek() == '"') {
      item.kind = Kind::Text;
      item.text = quoted();
      return item;
    }
    if (eat(':')) {
      item.kind = Kind::Colon;
      return item;
    }
    int sign = 1;
    if (peek() == '-' || peek() == '+') {
      sign = peek() == '-' ? -1 : 1;
      ++pos_;
      if (!at_digit()) fail("expected a scale factor after the sign");
    }
    const int count = number();
    skip_blanks();
    const char c = upper(peek());
    if (sign < 0 && c != 'P') fail("a sign is allowed only on a scale factor (kP)");
    if (count == 0 && c != 'P') fail("a repeat count must be at least 1");
    switch (c) {
      case '(':
        ++pos_;
        item.kind = Kind::Group;
        item.repeat = count < 0 ? 1 : count;
        item.items = parse_list();
        return item;
      case '/':
        ++pos_;
        item.kind = Kind::Slash;
        item.repeat = count < 0 ? 1 : count;
        return item;
      case 'X':
        ++pos_;
        item.kind = Kind::Skip;
        item.repeat = count < 0 ? 1 : count;
        return item;
      case 'P':
        ++pos_;
        if (count < 0) fail("a scale factor needs a number before P");
        item.kind = Kind::Scale;
        item.scale = sign * count;
        return item;
      case 'T':
        ++pos_;
        if (!eat('R')) fail("unknown edit descriptor 'T' (only TRn is supported)");
        item.kind = Kind::Skip;
        if (count >= 0) fail("a repeat count is not allowed on TRn");
        item.repeat = required_number("a number after TR");
        if (item.repeat == 0) fail("TR needs a count of at least 1");
        return item;
      case '\'':
      case '"':
        fail("a repeat count on quoted text needs parentheses, as in 3('*')");
      case 'A':
      case 'I':
      case 'F':
      case 'E':
      case 'G':
        ++pos_;
        item.repeat = count < 0 ? 1 : count;
        field(item, c);
        item.text = std::string(s_.substr(start, pos_ - start));
        return item;
      default:
        break;
    }
    if (pos_ >= s_.size()) fail("missing ')'");
    fail(std::string("unknown edit descriptor '") + s_[pos_] + "'");
  }

  void field(Item& item, char c) {
    if (c == 'A') {
      item.kind = Kind::A;
      const int n = number();
      if (n == 0) fail("A needs a width of at least 1");
      item.width = n < 0 ? 0 : n;
      return;
    }
    item.width = required_number("a field width");
    if (item.width == 0) fail("a field width must be at least 1");
    if (c == 'I') {
      item.kind = Kind::I;
      item.decimals = -1;
      if (eat('.')) item.decimals = required_number("the minimum digits after '.'");
      return;
    }
    item.kind = c == 'F' ? Kind::F : (c == 'E' ? Kind::E : Kind::G);
    if (!eat('.')) fail(std::string("expected '.' and the decimals after ") + c + std::to_string(item.width));
    item.decimals = required_number("the number of decimals");
    if (item.kind != Kind::F && eat('E')) {
      item.exponent = required_number("the exponent digits after E");
      if (item.exponent == 0) fail("the exponent needs at least 1 digit");
    }
  }

  std::string quoted() {
    const char q = s_[pos_++];
    std::string text;
    for (;;) {
      if (pos_ >= s_.size()) fail("unterminated quoted text");
      const char c = s_[pos_++];
      if (c == q) {
        if (pos_ < s_.size() && s_[pos_] == q) {
          text += q;  // a doubled quote stands for one
          ++pos_;
          continue;
        }
        return text;
      }
      text += c;
    }
  }
};

// Parsed layouts, by their text. This is a memo: it changes no behaviour, only
// saves parsing a layout each time a report writes it. Guarded by a mutex for
// callers in other threads; entries are never removed, so the pointers stay valid.
std::shared_ptr<const Layout> parsed(std::string_view text) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const Layout>, std::less<>> cache;
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(text); it != cache.end()) return it->second;
  }
  auto layout = std::make_shared<const Layout>(Parser(text).parse());
  std::lock_guard lock(mutex);
  return cache.emplace(std::string(text), std::move(layout)).first->second;
}

std::string stars(int width) { return std::string(std::size_t(width), '*'); }

std::string right(const std::string& s, int width) {
  if (int(s.size()) > width) return stars(width);
  return std::string(std::size_t(width) - s.size(), ' ') + s;
}

// |x| with `decimals` digits after the point, correctly rounded (ties to even,
// on the exact binary value, as the classic compilers do).
std::string fixed_digits(double a, int decimals) {
  std::string buf(std::size_t(decimals) + 330, '\0');  // 309 integer digits at most
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, decimals);
  buf.resize(std::size_t(r.ptr - buf.data()));
  return buf;
}

// |x| > 0 rounded to `digits` significant digits: the digits and the exponent
// e such that |x| = 0.DDD... * 10^e.
void significant(double a, int digits, std::string& mantissa, int& e) {
  std::string s(std::size_t(digits) + 16, '\0');
  auto r = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::scientific, digits - 1);
  s.resize(std::size_t(r.ptr - s.data()));  // d.ddde+xx
  const auto epos = s.find('e');
  mantissa.clear();
  for (std::size_t i = 0; i < epos; ++i) {
    if (s[i] != '.') mantissa += s[i];
  }
  e = std::atoi(s.c_str() + epos + 1) + 1;
}

// Fw.d with scale factor k: the value times 10^k. A negative value that
// rounds to zero keeps its sign ("-0.00"), as does a negative zero.
std::string format_f(double x, int w, int d, int k) {
  if (!std::isfinite(x)) return stars(w);
  const bool negative = std::signbit(x);
  double a = std::fabs(x);
  std::string digits;  // the value's digits with the point removed
  int int_len = 0;     // how many of them come before the point
  if (d + k >= 0) {
    // Shift the point on the decimal digits rather than multiply in binary.
    const std::string s = fixed_digits(a, d + k);
    const auto dot = s.find('.');
    digits = dot == std::string::npos ? s : s.substr(0, dot) + s.substr(dot + 1);
    int_len = int(dot == std::string::npos ? s.size() : dot) + k;
  } else {
    const std::string s = fixed_digits(a * std::pow(10.0, k), d);
    const auto dot = s.find('.');
    digits = dot == std::string::npos ? s : s.substr(0, dot) + s.substr(dot + 1);
    int_len = int(dot == std::string::npos ? s.size() : dot);
  }
  if (int_len < 0) {
    digits.insert(0, std::size_t(-int_len), '0');
    int_len = 0;
  }
  std::string int_part = digits.substr(0, std::size_t(int_len));
  std::string frac = digits.substr(std::size_t(int_len));
  frac.resize(std::size_t(d), '0');
  const auto nz = int_part.find_first_not_of('0');
  int_part = nz == std::string::npos ? "0" : int_part.substr(nz);
  // Built by appending: GCC 12 misreports an overlap (-Wrestrict) when a sign
  // is inserted in front of a string.
  std::string body = negative ? "-" : "";
  body += int_part;
  body += '.';
  body += frac;
  // The leading zero is optional: drop it when the width needs it.
  if (int(body.size()) > w && int_part == "0" && d > 0) {
    body.erase(body.size() - std::size_t(d) - 2, 1);
  }
  return right(body, w);
}

// The exponent part: E+xx, or +xxx without the E when it needs three digits;
// with Ee, always E and e digits. Empty when it cannot be written.
std::string exponent_text(int e, int digits) {
  const int mag = std::abs(e);
  const std::string sign = e < 0 ? "-" : "+";
  std::string num = std::to_string(mag);
  if (digits == 0) {
    if (mag <= 99) return "E" + sign + std::string(2 - std::min<std::size_t>(2, num.size()), '0') + num;
    if (mag <= 999) return sign + num;
    return {};
  }
  if (int(num.size()) > digits) return {};
  return "E" + sign + std::string(std::size_t(digits) - num.size(), '0') + num;
}

// Ew.d with scale factor k: k <= 0 writes 0.(-k zeros)(d+k digits), k > 0
// writes k digits before the point and d-k+1 after it.
std::string format_e(double x, int w, int d, int exp_digits, int k) {
  if (!std::isfinite(x)) return stars(w);
  if (!(-d < k && k < d + 2)) return stars(w);
  const bool negative = std::signbit(x);
  const double a = std::fabs(x);
  const int sig = k > 0 ? d + 1 : d + k;
  std::string mant;
  int e = 0;
  if (a == 0.0) {
    mant.assign(std::size_t(sig), '0');
    e = k;  // so that the written exponent is 0
  } else {
    significant(a, sig, mant, e);
  }
  const std::string exp = exponent_text(e - k, exp_digits);
  if (exp.empty()) return stars(w);
  // The sign first, then appends (see format_f).
  std::string body = negative ? "-" : "";
  bool leading_zero = false;
  if (k <= 0) {
    body += "0.";
    body.append(std::size_t(-k), '0');
    body += mant;
    leading_zero = true;
  } else {
    body += mant.substr(0, std::size_t(k));
    body += '.';
    body += mant.substr(std::size_t(k));
  }
  body += exp;
  if (int(body.size()) > w && leading_zero) body.erase(negative ? 1 : 0, 1);
  return right(body, w);
}

// Gw.d: F(w-n).(d-i) and n blanks (n = 4, or e+2 with Ee) when the value,
// rounded to d significant digits, has i = 0..d integer digits; zero as
// F(w-n).(d-1); otherwise Ew.d. The fixed form ignores the scale factor.
std::string format_g(double x, int w, int d, int exp_digits, int k) {
  if (!std::isfinite(x)) return stars(w);
  const int n = exp_digits == 0 ? 4 : exp_digits + 2;
  const double a = std::fabs(x);
  if (a == 0.0) {
    if (d == 0 || w <= n) return format_e(x, w, d, exp_digits, k);
    return format_f(x, w - n, d - 1, 0) + std::string(std::size_t(n), ' ');
  }
  if (d > 0 && w > n) {
    std::string mant;
    int e = 0;
    significant(a, d, mant, e);
    if (e >= 0 && e <= d) return format_f(x, w - n, d - e, 0) + std::string(std::size_t(n), ' ');
  }
  return format_e(x, w, d, exp_digits, k);
}

std::string format_i(long long v, int w, int min_digits) {
  std::string digits = std::to_string(v < 0 ? -(unsigned long long)(v) : (unsigned long long)(v));
  if (min_digits >= 0 && int(digits.size()) < min_digits) {
    digits.insert(0, std::size_t(min_digits) - digits.size(), '0');
  }
  if (min_digits == 0 && v == 0) digits.clear();  // Iw.0 writes zero as blanks
  // Appended to the sign rather than inserted in front (see format_f).
  std::string text = v < 0 ? "-" : "";
  text += digits;
  return right(text, w);
}

class Writer {
 public:
  Writer(std::string_view layout, std::span<const Value> values)
      : layout_(layout), values_(values) {}

  std::vector<std::string> run(const Layout& parsed) {
    bool more = walk(parsed.items, 0);
    while (more && next_ < values_.size()) {
      if (!parsed.has_fields) {
        throw LayoutError("layout \"" + std::string(layout_) + "\" has no fields for its " +
                          std::to_string(values_.size()) + " values");
      }
      const std::size_t before = next_;
      end_line();
      more = walk(parsed.items, parsed.reversion);
      if (more && next_ == before) {
        throw LayoutError("layout \"" + std::string(layout_) +
                          "\": the part used again for the remaining values has no fields");
      }
    }
    end_line();
    return std::move(lines_);
  }

 private:
  std::string_view layout_;
  std::span<const Value> values_;
  std::size_t next_ = 0;
  int scale_ = 0;
  std::string line_;
  std::vector<std::string> lines_;

  void end_line() {
    lines_.push_back(std::move(line_));
    line_.clear();
  }

  void put(const std::string& s) { line_ += s; }

  // False when output stops: a field, or a colon, with no value left.
  bool walk(const std::vector<Item>& items, std::size_t from) {
    for (std::size_t i = from; i < items.size(); ++i) {
      const Item& item = items[i];
      switch (item.kind) {
        case Kind::Text:
          put(item.text);
          break;
        case Kind::Skip:
          // Written at once: a line whose layout ends in nX ends in those
          // blanks, as the layout reads.
          line_.append(std::size_t(item.repeat), ' ');
          break;
        case Kind::Slash:
          for (int r = 0; r < item.repeat; ++r) end_line();
          break;
        case Kind::Colon:
          if (next_ >= values_.size()) return false;
          break;
        case Kind::Scale:
          scale_ = item.scale;
          break;
        case Kind::Group:
          for (int r = 0; r < item.repeat; ++r) {
            if (!walk(item.items, 0)) return false;
          }
          break;
        default:
          for (int r = 0; r < item.repeat; ++r) {
            if (next_ >= values_.size()) return false;
            put(field(item, values_[next_++]));
          }
          break;
      }
    }
    return true;
  }

  [[noreturn]] void wrong_kind(const Item& item, const char* given) const {
    throw LayoutError("layout \"" + std::string(layout_) + "\": field " + item.text + " was given " +
                      given + " (value " + std::to_string(next_) + ")");
  }

  std::string field(const Item& item, const Value& v) const {
    if (item.kind == Kind::A) {
      if (!v.is_text()) wrong_kind(item, "a number");
      const std::string& t = v.text();
      if (item.width == 0) return t;
      std::string s = t.substr(0, std::size_t(item.width));
      s.resize(std::size_t(item.width), ' ');
      return s;
    }
    if (v.is_text()) wrong_kind(item, "text");
    if (item.kind == Kind::I) {
      if (!v.is_integer()) wrong_kind(item, "a real");
      return format_i(v.integer(), item.width, item.decimals);
    }
    const double x = v.is_integer() ? double(v.integer()) : v.real();
    switch (item.kind) {
      case Kind::F:
        return format_f(x, item.width, item.decimals, scale_);
      case Kind::E:
        return format_e(x, item.width, item.decimals, item.exponent, scale_);
      default:
        return format_g(x, item.width, item.decimals, item.exponent, scale_);
    }
  }
};

}  // namespace

void check_layout(std::string_view layout) { (void)parsed(layout); }

std::vector<std::string> format_lines(std::string_view layout, std::span<const Value> values) {
  return Writer(layout, values).run(*parsed(layout));
}

std::string format(std::string_view layout, std::span<const Value> values) {
  std::string out;
  for (const auto& line : format_lines(layout, values)) {
    out += line;
    out += '\n';
  }
  return out;
}

std::string format(std::string_view layout, std::initializer_list<Value> values) {
  return format(layout, std::span<const Value>(values.begin(), values.size()));
}

std::string format_value(std::string_view edit, const Value& value) {
  std::string layout = "(";  // appended, not prepended (see format_f)
  layout += edit;
  layout += ')';
  const auto lines = format_lines(layout, std::span<const Value>(&value, 1));
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines[i];
  }
  return out;
}

}  // namespace mortavel::records
