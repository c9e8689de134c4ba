// The engine's own tables of HTML elements and CSS properties, for lookups and the CSS check.
#pragma once

#include <string_view>

namespace vlmengine {

// Element names are compared case-insensitively; unknown names are not elements.
bool isKnownElement(std::u16string_view name);
// True for an element whose end tag is written (every known element but the void ones; an
// unknown but well-formed name too, as XML-like documents close every element).
bool elementTakesEndTag(std::u16string_view name);
// CSS property names, compared case-insensitively; custom properties ("--x") are not listed.
bool isKnownCssProperty(std::u16string_view name);

}  // namespace vlmengine
