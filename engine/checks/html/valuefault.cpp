// Wording and keyword comparison shared by the attribute value checks.
#include "engine/checks/html/valuefault.h"

#include <algorithm>

namespace vlmengine {

std::string invalidValueText(std::string_view element, std::string_view name, std::string_view value) {
  return "<" + std::string(element) + "> attribute \"" + std::string(name) + "\" has invalid value \"" +
         std::string(value) + "\"";
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // Different lengths compare unequal. Only A-Z are folded, so other bytes, including UTF-8 ones,
  // must match exactly.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

bool isKeyword(std::string_view value, std::string_view keywords, char separator) {
  size_t at = 0;
  // `<=` also compares the empty item after a trailing separator: "a|" with '|' accepts "a" and
  // "".
  while (at <= keywords.size()) {
    size_t end = keywords.find(separator, at);
    if (end == std::string_view::npos) end = keywords.size();
    if (equalsIgnoringCase(value, keywords.substr(at, end - at))) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace vlmengine
