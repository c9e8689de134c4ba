// WAI-ARIA in HTML attributes: the tokens of "role", the keyword values of aria-* attributes and
// the numbers of those that take one.
#include "engine/checks/html/ariacheck.h"

#include <algorithm>
#include <string>

#include "engine/checks/html/ariatables.h"
#include "engine/core/records.h"
#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

const AriaRole* findRole(std::string_view token) {
  const std::string name = lowerAscii(token);
  const AriaRole* end = kAriaRoles + kAriaRoleCount;
  const AriaRole* found = std::lower_bound(kAriaRoles, end, name, [](const AriaRole& r, const std::string& n) { return r.name < n; });
  return found != end && found->name == name ? found : nullptr;
}

const AriaAttribute* findAttribute(std::string_view name) {
  const AriaAttribute* end = kAriaAttributes + kAriaAttributeCount;
  const AriaAttribute* found =
      std::lower_bound(kAriaAttributes, end, name, [](const AriaAttribute& a, std::string_view n) { return a.name < n; });
  return found != end && found->name == name ? found : nullptr;
}

std::string tag(std::string_view element) { return "<" + std::string(element) + ">"; }

// The aria-* attributes whose value is a number, and the least value WAI-ARIA allows where it
// gives one for every use (aria-setsize, aria-colcount and aria-rowcount take -1 for "unknown").
struct AriaNumber {
  std::string_view name;
  bool integer;
  int least;  // kAnyNumber: no bound
  std::string_view expected;
};
constexpr int kAnyNumber = -1000;
constexpr AriaNumber kAriaNumbers[] = {
    {"aria-colcount", true, kAnyNumber, "a whole number"},
    {"aria-colindex", true, 1, "a whole number of 1 or more"},
    {"aria-colspan", true, 1, "a whole number of 1 or more"},
    {"aria-level", true, 1, "a whole number of 1 or more"},
    {"aria-posinset", true, 1, "a whole number of 1 or more"},
    {"aria-rowcount", true, kAnyNumber, "a whole number"},
    {"aria-rowindex", true, 1, "a whole number of 1 or more"},
    {"aria-rowspan", true, 0, "a whole number of 0 or more"},
    {"aria-setsize", true, kAnyNumber, "a whole number"},
    {"aria-valuemax", false, kAnyNumber, "a number"},
    {"aria-valuemin", false, kAnyNumber, "a number"},
    {"aria-valuenow", false, kAnyNumber, "a number"},
};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `value` is a number as browsers read these attributes: blanks around it, a sign,
// digits with a fraction or an exponent (a whole number: digits only). Writings a reader
// might still take (" 2", "+2") pass: only what is no number at all, or below the bound, is a
// fault.
bool fitsNumber(std::string_view value, const AriaNumber& rule) {
  while (!value.empty() && isBlank(value.front())) value.remove_prefix(1);
  while (!value.empty() && isBlank(value.back())) value.remove_suffix(1);
  size_t at = 0;
  const bool negative = at < value.size() && value[at] == '-';
  if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
  const size_t wholeStart = at;
  while (at < value.size() && isDigit(value[at])) ++at;
  const std::string_view whole = value.substr(wholeStart, at - wholeStart);
  if (rule.integer) {
    if (whole.empty() || at != value.size()) return false;
    if (rule.least == kAnyNumber) return true;
    const size_t significant = whole.find_first_not_of('0');
    if (significant == std::string_view::npos) return rule.least <= 0;  // zero, with any sign
    if (negative) return false;  // the bounds are 0 and 1
    return whole.size() - significant > 1 || whole[significant] - '0' >= rule.least;
  }
  size_t fraction = 0;
  if (at < value.size() && value[at] == '.') {
    for (++at; at < value.size() && isDigit(value[at]); ++at) ++fraction;
  }
  if (whole.empty() && fraction == 0) return false;
  if (at < value.size() && (value[at] == 'e' || value[at] == 'E')) {
    ++at;
    if (at < value.size() && (value[at] == '+' || value[at] == '-')) ++at;
    const size_t exponent = at;
    while (at < value.size() && isDigit(value[at])) ++at;
    if (at == exponent) return false;
  }
  return at == value.size();
}

}  // namespace

bool isAriaAttribute(std::string_view name) { return findAttribute(name) != nullptr; }

std::optional<ValueFault> ariaFault(std::string_view element, std::string_view name, std::string_view value) {
  if (name == "role") {
    // Every token counts: the later ones are the fallbacks of older browsers.
    std::optional<ValueFault> fault;
    everyToken(value, [&](std::string_view token) {
      const AriaRole* role = findRole(token);
      if (role && !role->abstract) return true;
      const std::string what = role ? "abstract ARIA role" : "unknown ARIA role";
      fault = ValueFault{kTypeError, kHtmlAriaRole, role ? "ARIA_ROLE_ABSTRACT" : "ARIA_ROLE_UNKNOWN",
                         tag(element) + " attribute \"role\" has " + what + " \"" + std::string(token) + "\""};
      return false;
    });
    return fault;
  }
  const AriaAttribute* attribute = name.starts_with("aria-") ? findAttribute(name) : nullptr;
  // An empty value counts as a missing one.
  if (!attribute || value.empty()) return std::nullopt;
  if (attribute->keywords.empty()) {
    const auto number = std::find_if(std::begin(kAriaNumbers), std::end(kAriaNumbers),
                                     [&](const AriaNumber& n) { return n.name == name; });
    if (number == std::end(kAriaNumbers) || fitsNumber(value, *number)) return std::nullopt;
    return ValueFault{kTypeWarning, kHtmlAriaValue, "ARIA_VALUE_INVALID",
                      invalidValueText(element, name, value) + " (expected: " + std::string(number->expected) + ")"};
  }
  const bool allowed = attribute->tokenList
                           ? everyToken(value, [&](std::string_view t) { return isKeyword(t, attribute->keywords); })
                           : isKeyword(value, attribute->keywords);
  if (allowed) return std::nullopt;
  std::string keywords;
  everyToken(attribute->keywords, [&](std::string_view k) {
    keywords += (keywords.empty() ? "" : ", ") + std::string(k);
    return true;
  });
  return ValueFault{kTypeWarning, kHtmlAriaValue, "ARIA_VALUE_INVALID",
                    invalidValueText(element, name, value) + " (allowed: " + keywords + ")"};
}

}  // namespace vlmengine
