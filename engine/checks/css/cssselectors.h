// Selector check: well-formed selector lists with known pseudo-classes and pseudo-elements.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/checks/css/csstokenizer.h"

namespace vlmengine::css {

// BadAnPlusB and BadArgument: the argument of a pseudo-class (":nth-child()", ":dir()", ":lang()")
// or a pseudo-element ("::slotted()"). AfterPseudoElement: a simple selector a pseudo-element takes
// no after it ("::marker.x"). NestedHas: ":has()" inside ":has()". KeyframeRange: a percentage
// outside 0% to 100%.
enum class SelectorFault : uint8_t {
  Malformed, UnknownPseudoClass, UnknownPseudoElement, BadIdentifier, BadAnPlusB, BadArgument, AfterPseudoElement,
  NestedHas, KeyframeRange,
};

struct SelectorProblem {
  SelectorFault fault;
  uint32_t offset;  // into the checked text
  uint32_t length;
  // BadAnPlusB, BadArgument: the pseudo-class or pseudo-element, up to its "(", the argument being
  // offset and length; AfterPseudoElement: the pseudo-element as written
  uint32_t nameOffset = 0;
  uint32_t nameLength = 0;
  bool forgiven = false;  // inside ":is()" or ":where()", whose lists drop a bad selector and keep the rest
};

// The first fault of the selector list in tokens [from, to); none when it is well-formed.
// Without `deep`, identifiers and the arguments of :nth-child() and its kin are not checked.
// `relative`: each selector may start with a combinator (a rule nested in a style rule).
std::optional<SelectorProblem> checkSelectorList(std::u16string_view text, const std::vector<Token>& tokens,
                                                 uint32_t from, uint32_t to, bool deep = true, bool relative = false);
// Keyframe selectors: "from", "to" and percentages, separated by commas.
std::optional<SelectorProblem> checkKeyframeSelector(std::u16string_view text, const std::vector<Token>& tokens,
                                                     uint32_t from, uint32_t to);

bool isKnownAtRule(std::string_view name);  // lower case, without "@"

}  // namespace vlmengine::css
