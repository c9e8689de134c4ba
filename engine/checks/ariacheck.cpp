// WAI-ARIA in HTML attributes: the tokens of "role" and the keyword values of aria-* attributes.
#include "engine/checks/ariacheck.h"

#include <algorithm>
#include <string>

#include "engine/checks/ariatables.h"
#include "engine/core/records.h"
#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

// Lower-cases the token first, so "Button" and "button" find the same role. lower_bound needs
// kAriaRoles sorted by name in ascending order.
const AriaRole* findRole(std::string_view token) {
  const std::string name = lowerAscii(token);
  const AriaRole* end = kAriaRoles + kAriaRoleCount;
  const AriaRole* found = std::lower_bound(kAriaRoles, end, name, [](const AriaRole& r, const std::string& n) { return r.name < n; });
  return found != end && found->name == name ? found : nullptr;
}

// Unlike findRole, this compares the name as given, without lower-casing. The binary search needs
// kAriaAttributes sorted by name.
const AriaAttribute* findAttribute(std::string_view name) {
  const AriaAttribute* end = kAriaAttributes + kAriaAttributeCount;
  const AriaAttribute* found =
      std::lower_bound(kAriaAttributes, end, name, [](const AriaAttribute& a, std::string_view n) { return a.name < n; });
  return found != end && found->name == name ? found : nullptr;
}

std::string tag(std::string_view element) { return "<" + std::string(element) + ">"; }

}  // namespace

bool isAriaAttribute(std::string_view name) { return findAttribute(name) != nullptr; }

std::optional<ValueFault> ariaFault(std::string_view element, std::string_view name, std::string_view value) {
  // A role token passes only when it names a known role that is not abstract. Otherwise fault gets
  // a code that tells the unknown case from the abstract one.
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
  // No fault is reported for names without the aria- prefix, for unknown aria-* names, or for
  // attributes without a keyword list.
  const AriaAttribute* attribute = name.starts_with("aria-") ? findAttribute(name) : nullptr;
  // An empty value counts as a missing one.
  if (!attribute || attribute->keywords.empty() || value.empty()) return std::nullopt;
  // A tokenList attribute needs every token to be a keyword. Any other attribute compares its
  // whole value as one keyword.
  const bool allowed = attribute->tokenList
                           ? everyToken(value, [&](std::string_view t) { return isKeyword(t, attribute->keywords); })
                           : isKeyword(value, attribute->keywords);
  if (allowed) return std::nullopt;
  // Rejoins the keyword tokens with ", " for the message.
  std::string keywords;
  everyToken(attribute->keywords, [&](std::string_view k) {
    keywords += (keywords.empty() ? "" : ", ") + std::string(k);
    return true;
  });
  // Bad keyword values are warnings, whereas bad role tokens are reported as errors.
  return ValueFault{kTypeWarning, kHtmlAriaValue, "ARIA_VALUE_INVALID",
                    invalidValueText(element, name, value) + " (allowed: " + keywords + ")"};
}

}  // namespace vlmengine
