// CSS value grammars (the value definition syntax) and the matcher that checks a value against
// them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/checks/css/cssdata.h"
#include "engine/checks/css/csstokenizer.h"

namespace vlmengine::css {

struct Node;

// The grammar of a property ("width"), a descriptor ("font-face src") or a value type
// ("color"), lower-case; null when the data has none.
const Node* propertyGrammar(std::string_view name);
const Node* descriptorGrammar(std::string_view atRule, std::string_view name);
// A media feature's value grammar ("width"), lower-case, without "min-" or "max-"; `range` tells
// whether it takes those prefixes and the range forms.
const Node* mediaFeatureGrammar(std::string_view name, bool& range);

// True when the tokens [from, to) (spaces included; brackets matched) are a value of `grammar`.
// `text` is the text the tokens point into. Without `deep`, math functions and numbers are not
// checked against the type and range the grammar asks for.
bool matchesValue(const Node* grammar, std::u16string_view text, const std::vector<Token>& tokens, uint32_t from,
                  uint32_t to, bool deep = true);

// The values of `property` (lower case) that not every browser takes; empty when none.
std::span<const LimitedValue> limitedValues(std::string_view property);

// Whether the tokens [from, to) match a registered custom property's syntax ("<length> | auto",
// "<color>#", "small | big"): 1 when they do, 0 when not, -1 when the syntax is not one this
// check reads ("*" included).
// Whether `syntax` is a registered custom property's syntax: "*", or components joined by "|",
// each a type name a registered property may take ("<length>"), "+" or "#" after it, or a keyword.
// When not, `unknownType` is the "<...>" that named no such type, or empty.
bool isCustomSyntax(std::u16string_view syntax, std::u16string_view& unknownType);

int matchesCustomSyntax(std::u16string_view syntax, std::u16string_view text, const std::vector<Token>& tokens,
                        uint32_t from, uint32_t to);

}  // namespace vlmengine::css
