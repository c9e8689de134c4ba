// Syntax current browsers parse that is newer than the script parser (SpiderMonkey 102): found
// where the parser stopped, and the edits that turn it into a form the parser accepts, so the rest
// can be checked; or, where the construct breaks a rule of that newer syntax, the error to report.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vlmengine::script {

// Replaces the text at `at` with `text`, of the same length and with the same line breaks, so
// later positions still hold.
struct Edit {
  size_t at = 0;
  std::u16string text;
};

struct NewerSyntax {
  size_t offset = 0;           // where the construct (or its error) starts in the source
  std::u16string_view name;    // what it is, e.g. "the RegExp v flag (ES2024)"
  std::u16string error;        // not empty: an early error of that syntax, and no edits
  std::vector<Edit> edits;
};

// When the parser's error `message` at offset `at` of `source` lies on syntax newer than the
// parser knows (the RegExp v flag, duplicate named capture groups, RegExp modifiers, import
// attributes, using declarations), names it with the edits that let the parser read on, or with
// the early error it breaks. None otherwise.
std::optional<NewerSyntax> findNewerSyntax(std::u16string_view source, size_t at, std::u16string_view message);

void applyEdits(std::u16string& text, const std::vector<Edit>& edits);

}  // namespace vlmengine::script
