// Script check: the first syntax error of each script, as SpiderMonkey's parser reports it, at
// its line and UTF-16 character in the document; syntax newer than the parser is a warning that
// names it, and the check goes on past it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checks/attrtext.h"
#include "engine/checks/script/jsparser.h"
#include "engine/checks/script/newersyntax.h"
#include "engine/checks/syntaxcheck.h"

namespace vlmengine {

namespace {

enum ScriptCode : int32_t { kJsSyntaxError = 1, kJsNewerSyntax = 2 };

// Rewrites of newer syntax per script: each is one more parse of the whole script, so a script
// made of thousands of such constructs is checked up to here, and no further.
constexpr int kMaxRewrites = 200;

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

// What the parser found in one script: newer syntax it went past, and the syntax error it
// stopped at (offsets in the script).
struct Outcome {
  std::vector<script::NewerSyntax> newer;
  std::optional<script::SyntaxError> error;
  size_t errorAt = 0;
};

Outcome parse(std::u16string_view source, script::Goal goal) {
  Outcome out;
  std::u16string rewritten;
  bool rewriting = false;
  for (int round = 0;; ++round) {
    const std::u16string_view text = rewriting ? std::u16string_view(rewritten) : source;
    out.error = script::firstSyntaxError(text, goal);
    if (!out.error) return out;
    out.errorAt = offsetOf(text, out.error->line, out.error->column);
    if (goal == script::Goal::Json) return out;
    if (!rewriting) rewritten.assign(source);
    rewriting = true;
    const auto newer = script::rewriteNewerSyntax(rewritten, out.errorAt, out.error->text);
    if (!newer) return out;
    out.newer.push_back(*newer);
    if (round == kMaxRewrites) {
      out.error.reset();  // checked this far
      return out;
    }
  }
}

void report(const FlatText& flat, const Outcome& outcome, const std::vector<uint32_t>* offsets, size_t base,
            std::vector<Message>& out) {
  const auto place = [&](size_t local) { return offsets ? static_cast<size_t>((*offsets)[local]) : base + local; };
  for (const script::NewerSyntax& n : outcome.newer)
    out.push_back(messageAt(flat, place(n.offset), 1, kTypeWarning, Checker::Script, kJsNewerSyntax,
                            u"newer syntax the script checker does not check: " + std::u16string(n.name)));
  if (outcome.error)
    out.push_back(messageAt(flat, place(outcome.errorAt), 1, kTypeError, Checker::Script, kJsSyntaxError,
                            outcome.error->text));
}

}  // namespace

void checkScript(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out, ScriptKind kind) {
  const std::u16string_view source(flat.text().data() + begin, end - begin);
  const script::Goal goal = kind == ScriptKind::Module ? script::Goal::Module
                            : kind == ScriptKind::Json ? script::Goal::Json
                                                       : script::Goal::Script;
  Outcome outcome = parse(source, goal);
  if (outcome.error && kind == ScriptKind::AnyScript) {
    // A file that parses as a module is one; when neither parse succeeds, the parse that got
    // further read the file as what it is.
    Outcome asModule = parse(source, script::Goal::Module);
    if (!asModule.error || asModule.errorAt > outcome.errorAt) outcome = std::move(asModule);
  }
  report(flat, outcome, nullptr, begin, out);
}

void checkScriptHandler(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  const AttributeText value = decodeAttribute(flat.text(), begin, end);
  report(flat, parse(value.text, script::Goal::Handler), &value.offsets, begin, out);
}

}  // namespace vlmengine
