// WAI-ARIA in HTML attributes: the tokens of "role", the keyword values of aria-* attributes and
// the numbers of those that take one.
#include "engine/checks/html/ariacheck.h"

#include <algorithm>
#include <string>

#include "engine/checks/html/ariatables.h"
#include "engine/checks/html/htmlvalues.h"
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

// The aria-* attributes whose value is a number, and the values WAI-ARIA allows for every use.
enum class AriaBound { Any, Zero, One, CountOrUnknown };
struct AriaNumber {
  std::string_view name;
  bool integer;
  AriaBound least;
  std::string_view expected;
};
constexpr AriaNumber kAriaNumbers[] = {
    {"aria-colcount", true, AriaBound::CountOrUnknown, "a whole number of 0 or more, or -1 when not known"},
    {"aria-colindex", true, AriaBound::One, "a whole number of 1 or more"},
    {"aria-colspan", true, AriaBound::One, "a whole number of 1 or more"},
    {"aria-level", true, AriaBound::One, "a whole number of 1 or more"},
    {"aria-posinset", true, AriaBound::One, "a whole number of 1 or more"},
    {"aria-rowcount", true, AriaBound::CountOrUnknown, "a whole number of 0 or more, or -1 when not known"},
    {"aria-rowindex", true, AriaBound::One, "a whole number of 1 or more"},
    {"aria-rowspan", true, AriaBound::Zero, "a whole number of 0 or more"},
    {"aria-setsize", true, AriaBound::CountOrUnknown, "a whole number of 0 or more, or -1 when not known"},
    {"aria-valuemax", false, AriaBound::Any, "a number"},
    {"aria-valuemin", false, AriaBound::Any, "a number"},
    {"aria-valuenow", false, AriaBound::Any, "a number"},
};

// Whether `value` is written as WAI-ARIA's integer and number values are in HTML: a whole
// number is an optional '-' and digits; a number is HTML's floating-point number (-1.5, .5,
// 2e10). No blanks around it, no '+', no '.' without digits after it.
bool fitsNumber(std::string_view value, const AriaNumber& rule) {
  if (!rule.integer) return isValidFloat(value);
  if (!isValidInteger(value)) return false;
  const bool negative = value.front() == '-';
  const std::string_view digits = value.substr(negative ? 1 : 0);
  const size_t significant = digits.find_first_not_of('0');
  if (significant == std::string_view::npos) return rule.least != AriaBound::One;  // zero, with any sign
  const bool one = digits.size() - significant == 1 && digits[significant] == '1';
  switch (rule.least) {
    case AriaBound::Any: return true;
    case AriaBound::Zero:
    case AriaBound::One: return !negative;
    case AriaBound::CountOrUnknown: return !negative || one;
  }
  return false;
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
