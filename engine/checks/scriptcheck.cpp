// Script check: the first syntax error of each script, as SpiderMonkey's parser reports it, at
// its line and UTF-16 character in the document.
#include <string_view>

#include "engine/checks/attrtext.h"
#include "engine/checks/script/jsparser.h"
#include "engine/checks/syntaxcheck.h"

namespace vlmengine {

namespace {

enum ScriptCode : int32_t { kJsSyntaxError = 1 };

bool isLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// The offset in `source` of the parser's line (1-based, its own line terminators: CR LF, LF,
// CR, U+2028, U+2029) and column (code points: a surrogate pair counts once), clamped to the
// line's end.
size_t offsetOf(std::u16string_view source, uint32_t line, uint32_t column) {
  size_t i = 0;
  for (uint32_t l = 1; l < line && i < source.size(); ++l) {
    while (i < source.size() && !isLineTerminator(source[i])) ++i;
    if (i < source.size()) i += (source[i] == u'\r' && i + 1 < source.size() && source[i + 1] == u'\n') ? 2 : 1;
  }
  for (uint32_t c = 0; c < column && i < source.size() && !isLineTerminator(source[i]); ++c) {
    const bool pair = source[i] >= 0xD800 && source[i] <= 0xDBFF && i + 1 < source.size() && source[i + 1] >= 0xDC00 &&
                      source[i + 1] <= 0xDFFF;
    i += pair ? 2 : 1;
  }
  return i;
}

void report(const FlatText& flat, std::u16string_view source, const script::SyntaxError& error,
            const std::vector<uint32_t>* offsets, size_t base, std::vector<Message>& out) {
  const size_t local = offsetOf(source, error.line, error.column);
  const size_t at = offsets ? (*offsets)[local] : base + local;
  out.push_back(messageAt(flat, at, 1, kTypeError, Checker::Script, kJsSyntaxError, error.text));
}

}  // namespace

void checkScript(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out, ScriptKind kind) {
  const std::u16string_view source(flat.text().data() + begin, end - begin);
  const script::Goal goal = kind == ScriptKind::Module ? script::Goal::Module
                            : kind == ScriptKind::Json ? script::Goal::Json
                                                       : script::Goal::Script;
  auto error = script::firstSyntaxError(source, goal);
  if (error && kind == ScriptKind::AnyScript) {
    // A file that parses as a module is one; when neither parse succeeds, the parse that got
    // further read the file as what it is.
    auto asModule = script::firstSyntaxError(source, script::Goal::Module);
    if (!asModule) return;
    if (offsetOf(source, asModule->line, asModule->column) > offsetOf(source, error->line, error->column))
      error = std::move(asModule);
  }
  if (error) report(flat, source, *error, nullptr, begin, out);
}

void checkScriptHandler(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  const AttributeText value = decodeAttribute(flat.text(), begin, end);
  if (const auto error = script::firstSyntaxError(value.text, script::Goal::Handler))
    report(flat, value.text, *error, &value.offsets, begin, out);
}

}  // namespace vlmengine
