// The engine's own syntax checks for style sheets and scripts (libtidy checks neither).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/records.h"
#include "engine/core/textutil.h"

namespace vlmengine {

// Checks the style sheet in flat.text()[begin, end): comments, strings and blocks, at-rules,
// selectors, and each declaration's property and value. Messages go to `out`.
void checkCss(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out);
// Checks the declarations of a style attribute's value (character references still encoded).
void checkCssDeclarations(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out);

// Checks the script in flat.text()[begin, end): comments, strings, template literals, regular
// expression literals and the balance of (), [] and {}.
void checkScript(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out);
// Checks an event-handler attribute's value as a function body (character references still encoded).
void checkScriptHandler(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out);

// Where a lexical piece that starts at `i` ends, for both checks. `closed` is false when the
// piece runs to `end` (a comment) or to the line break (a string) without its closing mark.
struct PieceEnd {
  size_t next;  // offset to continue at
  bool closed;
};
PieceEnd blockCommentEnd(const std::u16string& s, size_t i, size_t end);  // "/*" at i
PieceEnd quotedStringEnd(const std::u16string& s, size_t i, size_t end);  // quote at i; backslash escapes

// A message at an offset of the flat text.
Message messageAt(const FlatText& flat, size_t offset, int32_t length, int32_t type, Checker checker,
                  int32_t code, std::u16string text);

}  // namespace vlmengine
