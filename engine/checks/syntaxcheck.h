// The engine's own syntax checks for style sheets and scripts (libtidy checks neither).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/records.h"
#include "engine/core/textutil.h"

namespace vlmengine {

// Checks the style sheet in flat.text()[begin, end): comments, strings and blocks, at-rules,
// selectors, and each declaration's property and value. Messages go to `out`.
void checkCss(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out);
// Checks the declarations of a style attribute's value (character references still encoded).
void checkCssDeclarations(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out);

// AnyScript: a script file, which may be a classic script or a module.
enum class ScriptKind : uint8_t { Classic, Module, Json, AnyScript };

// Parses the script in flat.text()[begin, end) without running it; its first syntax error, if
// any, goes to `out` with the parser's own text.
void checkScript(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out,
                 ScriptKind kind = ScriptKind::Classic);
// Checks an event-handler attribute's value as a function body (character references still encoded).
void checkScriptHandler(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out);

// A message at an offset of the flat text.
Message messageAt(const FlatText& flat, size_t offset, int32_t length, int32_t type, Checker checker,
                  int32_t code, std::u16string text);

}  // namespace vlmengine
