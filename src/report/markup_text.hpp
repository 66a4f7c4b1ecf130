#pragma once

#include <string>
#include <string_view>

namespace mortavel {

// Text as it may stand in XML or HTML content and in quoted attributes: the
// case titles and file names that SVG figures and the run's page show come
// from the user and may hold any of these characters.
inline std::string escape_markup(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      case '\'': s += "&#39;"; break;
      default: s += ch;
    }
  }
  return s;
}

}  // namespace mortavel
