// Syntax current browsers parse that is newer than the script parser (SpiderMonkey 102): found
// where the parser stopped, and rewritten into a form it accepts so the rest can be checked.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vlmengine::script {

struct NewerSyntax {
  size_t offset = 0;           // where the construct starts in the source
  std::u16string_view name;    // what it is, e.g. "the RegExp v flag (ES2024)"
};

// When the parser's error `message` at offset `at` of `source` lies on syntax newer than the
// parser knows (the RegExp v flag, duplicate named capture groups, RegExp modifiers, import
// attributes, using declarations), rewrites that construct in place into one of the same length
// and lines that the parser accepts, and names it. None (and `source` unchanged) otherwise.
std::optional<NewerSyntax> rewriteNewerSyntax(std::u16string& source, size_t at, std::u16string_view message);

}  // namespace vlmengine::script
