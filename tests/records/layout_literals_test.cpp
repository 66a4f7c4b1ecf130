// Every layout carried as a string literal in the sources must parse, so that
// a typo in a layout fails here rather than halfway through a report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "records/layout.hpp"

namespace mortavel::records {
namespace {

struct Literal {
  std::string text;  // the value, escapes resolved, adjacent literals joined
  int line;          // where it starts
};

// The string literals of a C++ source, with comments and character literals
// skipped. Adjacent literals ("abc" "def") are joined, as the compiler does.
std::vector<Literal> string_literals(const std::string& src) {
  std::vector<Literal> out;
  int line = 1;
  bool joinable = false;  // only blanks and comments since the last literal
  std::size_t i = 0;
  const std::size_t n = src.size();
  auto advance = [&](std::size_t k) {
    for (std::size_t j = 0; j < k && i < n; ++j, ++i) {
      if (src[i] == '\n') ++line;
    }
  };
  while (i < n) {
    const char c = src[i];
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      while (i < n && src[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      const auto end = src.find("*/", i + 2);
      advance((end == std::string::npos ? n : end + 2) - i);
    } else if (c == 'R' && i + 1 < n && src[i + 1] == '"' &&
               (i == 0 || !(std::isalnum(static_cast<unsigned char>(src[i - 1])) || src[i - 1] == '_'))) {
      // Raw string: R"delim( ... )delim"
      const auto open = src.find('(', i + 2);
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      const auto end = src.find(close, open);
      const int start_line = line;
      std::string text = src.substr(open + 1, end - open - 1);
      advance(end + close.size() - i);
      if (joinable && !out.empty()) out.back().text += text;
      else out.push_back({text, start_line});
      joinable = true;
    } else if (c == '"') {
      const int start_line = line;
      std::string text;
      advance(1);
      while (i < n && src[i] != '"') {
        if (src[i] == '\\' && i + 1 < n) {
          const char e = src[i + 1];
          text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
          advance(2);
        } else {
          text += src[i];
          advance(1);
        }
      }
      advance(1);
      if (joinable && !out.empty()) out.back().text += text;
      else out.push_back({text, start_line});
      joinable = true;
      continue;
    } else if (c == '\'') {
      // A digit separator (1'000) or a character literal ('"', '\'').
      if (i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))) {
        advance(1);
        continue;
      }
      advance(1);
      while (i < n && src[i] != '\'') advance(src[i] == '\\' ? 2 : 1);
      advance(1);
      joinable = false;
      continue;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      advance(1);
      continue;
    } else {
      joinable = false;
      advance(1);
      continue;
    }
  }
  return out;
}

// A literal is taken for a layout when it is wrapped in parentheses and,
// outside its quoted text, holds no lower-case letter and either quoted text
// or something shaped like an edit descriptor. Messages such as "(in cm)" or
// "(ATOM)" are left alone.
bool looks_like_layout(const std::string& s) {
  if (s.size() < 2 || s.front() != '(' || s.back() != ')') return false;
  std::string outside;
  bool quoted = false;
  bool has_quote = false;
  for (char c : s) {
    if (c == '\'') {
      quoted = !quoted;
      has_quote = true;
      continue;
    }
    if (!quoted) outside += c;
  }
  for (char c : outside) {
    if (c >= 'a' && c <= 'z') return false;
  }
  if (has_quote) return true;
  static const std::regex descriptor(
      R"((^|[(,])\s*(\d*[AIFEG]\d+(\.\d+)?|\d+X|[+-]?\d+P|/|A)\s*(?=[,)/]))");
  return std::regex_search(outside, descriptor);
}

TEST(LayoutLiterals, DetectorFindsLayoutsAndSkipsMessages) {
  const std::string src =
      "// \"(1X,Q5)\" in a comment\n"
      "auto a = \"(/,' Case: ',A20)\";\n"
      "auto b = \"(1X,I5,\"\n"
      "         \"3F9.4)\";\n"
      "auto c = \"(in cm)\"; auto d = \"(ATOM)\"; char q = '\"';\n"
      "auto e = \"(' a \\\"quoted\\\" word',I2)\"; int big = 1'000;\n"
      "auto f = R\"x((1P,E11.3))x\";\n";
  std::vector<std::string> layouts;
  std::vector<int> lines;
  for (const auto& lit : string_literals(src)) {
    if (looks_like_layout(lit.text)) {
      layouts.push_back(lit.text);
      lines.push_back(lit.line);
    }
  }
  EXPECT_EQ(layouts, (std::vector<std::string>{"(/,' Case: ',A20)", "(1X,I5,3F9.4)",
                                               "(' a \"quoted\" word',I2)", "(1P,E11.3)"}));
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 6, 7}));
}

TEST(LayoutLiterals, EveryLayoutInTheSourcesParses) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(MORTAVEL_SOURCE_DIR) / "src";
  ASSERT_TRUE(fs::is_directory(root)) << root;
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp")) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    for (const auto& lit : string_literals(buf.str())) {
      if (!looks_like_layout(lit.text)) continue;
      ++checked;
      try {
        check_layout(lit.text);
      } catch (const LayoutError& e) {
        ADD_FAILURE() << fs::relative(entry.path(), root).string() << ":" << lit.line << ": "
                      << e.what();
      }
    }
  }
  EXPECT_GT(checked, 0) << "no layout found under " << root;
}

}  // namespace
}  // namespace mortavel::records
