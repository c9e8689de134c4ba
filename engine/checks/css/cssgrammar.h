// CSS value grammars (the value definition syntax) and the matcher that checks a value against
// them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/checks/css/csstokenizer.h"

namespace vlmengine::css {

struct Node;

// The grammar of a property ("width"), a descriptor ("font-face src") or a value type
// ("color"), lower-case; null when the data has none.
const Node* propertyGrammar(std::string_view name);
const Node* descriptorGrammar(std::string_view atRule, std::string_view name);

// True when the tokens [from, to) (spaces included; brackets matched) are a value of `grammar`.
// `text` is the text the tokens point into.
bool matchesValue(const Node* grammar, std::u16string_view text, const std::vector<Token>& tokens, uint32_t from,
                  uint32_t to);

}  // namespace vlmengine::css
