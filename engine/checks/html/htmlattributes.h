// The attributes the HTML standard gives each element, as data (generated), and the few current
// elements and attribute values libtidy 5.6 predates.
#pragma once

#include <cstddef>
#include <string_view>

namespace vlmengine {

struct HtmlAttribute {
  std::string_view element;  // empty: every element takes it
  std::string_view name;
};

// Sorted by element, then name (scripts/gen_html_attributes.py writes them).
extern const HtmlAttribute kHtmlAttributes[];
extern const size_t kHtmlAttributeCount;

// Whether the standard gives `element` the attribute `name` (both in lower case), on its own or
// as an attribute every element takes (the aria-* attributes of WAI-ARIA among them).
bool isStandardAttribute(std::string_view element, std::string_view name);

// Whether `value` of `element`'s attribute `name` is a current standard value libtidy 5.6 does
// not know (case-insensitive, as HTML compares these values), or a negative start of a list.
bool isNewerAttributeValue(std::string_view element, std::string_view name, std::string_view value);

// Whether `element` is a current standard element libtidy 5.6 does not know; the shipped
// configuration declares these as new tags, which libtidy then calls "not approved by W3C".
bool isNewerElement(std::string_view element);

}  // namespace vlmengine
