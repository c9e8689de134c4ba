// At-rule preludes: media queries, @supports conditions, @import, @namespace, @keyframes, @page,
// @layer and the rules whose prelude is a single name or nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checks/css/csstokenizer.h"

namespace vlmengine::css {

struct PreludeProblem {
  bool warning;
  uint32_t offset;  // into the checked text
  uint32_t length;
  std::u16string text;
};

// A declaration inside an @supports condition, for the caller to check: token indices of its
// name and of its value's span.
struct SupportsDeclaration {
  uint32_t name, from, to;
};

struct PreludeFindings {
  std::vector<PreludeProblem> problems;
  std::vector<SupportsDeclaration> declarations;
};

// Checks the prelude tokens [from, to) of the at-rule `name` (lower case, without "@" and vendor
// prefix); `atKeyword` is the index of its at-keyword token, `block` whether a block follows.
void checkPrelude(std::string_view name, std::u16string_view text, const std::vector<Token>& tokens, uint32_t atKeyword,
                  uint32_t from, uint32_t to, bool block, PreludeFindings& out);

}  // namespace vlmengine::css
