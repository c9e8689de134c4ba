// Script check: the first syntax error of each script, as SpiderMonkey's parser reports it, at
// its line and UTF-16 character in the document; syntax newer than the parser is a warning that
// names it, and the check goes on past it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checks/html/attrtext.h"
#include "engine/checks/script/jsparser.h"
#include "engine/checks/script/modulescan.h"
#include "engine/checks/script/newersyntax.h"
#include "engine/checks/syntaxcheck.h"

namespace vlmengine {

namespace {

enum ScriptCode : int32_t { kJsSyntaxError = 1, kJsNewerSyntax = 2, kJsCheckStopped = 3 };

// Rewrites of newer syntax per script: each is one more parse of the whole script, so a script
// made of thousands of such constructs is checked up to the next one, where a warning says so.
constexpr size_t kMaxRewrites = 200;
constexpr std::u16string_view kStoppedText =
    u"the script checker stopped here, at more than 200 constructs of newer syntax: the rest of the script is not "
    u"checked";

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
// stopped at (offsets in the script), or the place where the check gave up.
struct Outcome {
  std::vector<script::NewerSyntax> newer;
  std::optional<script::SyntaxError> error;
  size_t errorAt = 0;
  bool stopped = false;  // error holds no fault but where the check stopped
};

// The parser reports an exported binding that does not exist at the module's start; the report
// belongs where the export clause names it.
void placeMissingExport(std::u16string_view source, Outcome& out) {
  constexpr std::u16string_view kHead = u"local binding for export '", kTail = u"' not found";
  const std::u16string& text = out.error->text;
  if (!text.starts_with(kHead) || !text.ends_with(kTail) || text.size() < kHead.size() + kTail.size()) return;
  const std::u16string_view name = std::u16string_view(text).substr(kHead.size(), text.size() - kHead.size() - kTail.size());
  if (const auto at = script::exportedLocalAt(source, name)) out.errorAt = *at;
}

Outcome parse(std::u16string_view source, script::Goal goal) {
  Outcome out;
  std::u16string rewritten;  // made at the first construct to rewrite
  for (;;) {
    const std::u16string_view text = rewritten.empty() ? source : std::u16string_view(rewritten);
    out.error = script::firstSyntaxError(text, goal);
    if (!out.error) break;
    out.errorAt = offsetOf(text, out.error->line, out.error->column);
    if (goal == script::Goal::Json) return out;
    if (goal == script::Goal::Module) placeMissingExport(source, out);
    auto newer = script::findNewerSyntax(text, out.errorAt, out.error->text);
    if (!newer) return out;
    if (!newer->error.empty()) {  // an early error of the newer syntax
      out.error->text = std::move(newer->error);
      out.errorAt = newer->offset;
      return out;
    }
    if (out.newer.size() == kMaxRewrites) {
      out.error->text = kStoppedText;
      out.errorAt = newer->offset;
      out.stopped = true;
      return out;
    }
    if (rewritten.empty()) rewritten.assign(source);
    script::applyEdits(rewritten, newer->edits);
    newer->edits.clear();
    out.newer.push_back(std::move(*newer));
  }
  if (goal == script::Goal::Module) {
    if (auto duplicate = script::duplicateExportInClause(source)) {
      out.error = script::SyntaxError{0, 0, u"duplicate export name '" + duplicate->name + u"'"};
      out.errorAt = duplicate->offset;
    }
  }
  return out;
}

void report(const FlatText& flat, const Outcome& outcome, const std::vector<uint32_t>* offsets, size_t base,
            std::vector<Message>& out) {
  const auto place = [&](size_t local) { return offsets ? static_cast<size_t>((*offsets)[local]) : base + local; };
  for (const script::NewerSyntax& n : outcome.newer)
    out.push_back(messageAt(flat, place(n.offset), 1, kTypeWarning, Checker::Script, kJsNewerSyntax,
                            u"newer syntax the script checker does not check: " + std::u16string(n.name)));
  if (outcome.error)
    out.push_back(messageAt(flat, place(outcome.errorAt), 1, outcome.stopped ? kTypeWarning : kTypeError,
                            Checker::Script, outcome.stopped ? kJsCheckStopped : kJsSyntaxError, outcome.error->text));
}

}  // namespace

// Of a script file's two parses that both failed, the one that read the file as what it is: a
// script parse that stopped at an import or export read a module; otherwise the parse that got
// further, and where both stop at one place, the module parse when the file has module syntax.
Outcome choose(std::u16string_view source, Outcome asScript, Outcome asModule, bool moduleSyntax) {
  if (script::moduleSyntaxAt(source, asScript.errorAt) || asModule.errorAt > asScript.errorAt ||
      (asModule.errorAt == asScript.errorAt && moduleSyntax))
    return asModule;
  return asScript;
}

void checkScript(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out, ScriptKind kind) {
  const std::u16string_view source(flat.text().data() + begin, end - begin);
  if (kind == ScriptKind::AnyScript) {
    // A file that parses as a module is one. One with module syntax is parsed as a module first,
    // any other as a script first: most files then take one parse.
    const bool moduleSyntax = script::hasModuleSyntax(source);
    Outcome first = parse(source, moduleSyntax ? script::Goal::Module : script::Goal::Script);
    if (first.error && !first.stopped) {
      Outcome second = parse(source, moduleSyntax ? script::Goal::Script : script::Goal::Module);
      if (!moduleSyntax && !second.error) first = std::move(second);
      else if (second.error && !second.stopped)
        first = moduleSyntax ? choose(source, std::move(second), std::move(first), true)
                             : choose(source, std::move(first), std::move(second), false);
      else if (moduleSyntax)
        first = std::move(second);  // parses as a script only, or got this far as one
    }
    report(flat, first, nullptr, begin, out);
    return;
  }
  const script::Goal goal = kind == ScriptKind::Module ? script::Goal::Module
                            : kind == ScriptKind::Json ? script::Goal::Json
                                                       : script::Goal::Script;
  report(flat, parse(source, goal), nullptr, begin, out);
}

void checkScriptHandler(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  const AttributeText value = decodeAttribute(flat.text(), begin, end);
  report(flat, parse(value.text, script::Goal::Handler), &value.offsets, begin, out);
}

}  // namespace vlmengine
