// A fault in an attribute's value that the engine's own checks find in libtidy's tree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vlmengine {

// Own checker codes, after libtidy's; the key names the report for "mute" and "mute-id".
enum OwnHtmlCode : int32_t {
  kHtmlAriaRole = 20001,
  kHtmlAriaValue,
  kHtmlBooleanValue,
  kHtmlNumberValue,
  kHtmlDateTimeValue,
};

struct ValueFault {
  int32_t type = 0;  // kTypeError or kTypeWarning
  int32_t code = 0;
  const char* key = "";
  std::string text;
};

// "<element> attribute "name" has invalid value "value"", as libtidy words it.
std::string invalidValueText(std::string_view element, std::string_view name, std::string_view value);

// ASCII letters compared without case, as HTML compares keywords.
bool equalsIgnoringCase(std::string_view a, std::string_view b);

// Whether `value` is one of `keywords`, separated by `separator` ('|' lets an empty keyword be
// listed), compared without case.
bool isKeyword(std::string_view value, std::string_view keywords, char separator = ' ');

// Splits on ASCII whitespace and calls `each` with every token until it returns false.
template <typename Each>
bool everyToken(std::string_view value, Each each) {
  size_t at = 0;
  while (at < value.size()) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; };
    while (at < value.size() && blank(value[at])) ++at;
    size_t end = at;
    while (end < value.size() && !blank(value[end])) ++end;
    if (end > at && !each(value.substr(at, end - at))) return false;
    at = end;
  }
  return true;
}

}  // namespace vlmengine
