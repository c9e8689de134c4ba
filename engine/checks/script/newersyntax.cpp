// Newer syntax at the parser's error, told by the text around it and the parser's message, and
// rewritten so the parser reads on: same length, same line breaks, so later positions still hold.
#include "engine/checks/script/newersyntax.h"

#include <algorithm>
#include <set>

namespace vlmengine::script {

namespace {

constexpr std::u16string_view kRegexpVFlag = u"the RegExp v flag (ES2024)";
constexpr std::u16string_view kDuplicateGroups = u"duplicate named capture groups (ES2025)";
constexpr std::u16string_view kRegexpModifiers = u"RegExp modifiers (ES2025)";
constexpr std::u16string_view kImportAttributes = u"import attributes (ES2025)";
constexpr std::u16string_view kUsing = u"a using declaration (ES2026)";

// How far back a dynamic import's "import(" is looked for, in candidates.
constexpr int kImportCandidates = 16;

bool isLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0x0B || c == 0x0C || c == 0xA0 || c == 0xFEFF; }
bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isIdentifierPart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' ||
         c >= 0x80;
}
bool isIdentifierStart(char16_t c) { return isIdentifierPart(c) && !(c >= u'0' && c <= u'9'); }

// The word `word` at `at`, not part of a longer name.
bool wordAt(std::u16string_view s, size_t at, std::u16string_view word) {
  return s.substr(at, word.size()) == word && (at == 0 || !isIdentifierPart(s[at - 1])) &&
         (at + word.size() >= s.size() || !isIdentifierPart(s[at + word.size()]));
}

// Blanks [from, to), keeping line terminators.
void blank(std::u16string& s, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i)
    if (!isLineTerminator(s[i])) s[i] = u' ';
}

// --- regular expression literals ---

struct RegexLiteral {
  size_t open = 0, close = 0, flagsEnd = 0;  // the two slashes, and the end of the flags
};

// The slash that ends a regular expression body opened at `open`, on the same line; in the v
// flag's mode a class may hold classes.
std::optional<size_t> closingSlash(std::u16string_view s, size_t open, size_t lineEnd, bool nestedClasses) {
  int classes = 0;
  for (size_t i = open + 1; i < lineEnd; ++i) {
    const char16_t c = s[i];
    if (c == u'\\') {
      ++i;
    } else if (c == u'[') {
      if (classes == 0 || nestedClasses) ++classes;
    } else if (c == u']') {
      if (classes > 0) --classes;
    } else if (c == u'/' && classes == 0) {
      return i;
    }
  }
  return std::nullopt;
}

// The regular expression literal around `at` on its line: the leftmost slash whose body ends in
// a literal that reaches `at` (a division or a slash in a string ends its "body" elsewhere).
std::optional<RegexLiteral> regexAround(std::u16string_view s, size_t at) {
  size_t lineStart = std::min(at, s.size());
  while (lineStart > 0 && !isLineTerminator(s[lineStart - 1])) --lineStart;
  size_t lineEnd = std::min(at, s.size());
  while (lineEnd < s.size() && !isLineTerminator(s[lineEnd])) ++lineEnd;
  for (size_t open = lineStart; open < at && open < lineEnd; ++open) {
    if (s[open] != u'/' || open + 1 >= lineEnd || s[open + 1] == u'/' || s[open + 1] == u'*') continue;
    for (const bool nested : {false, true}) {
      const auto close = closingSlash(s, open, lineEnd, nested);
      if (!close) break;
      RegexLiteral r{open, *close, *close + 1};
      while (r.flagsEnd < lineEnd && isIdentifierPart(s[r.flagsEnd])) ++r.flagsEnd;
      const bool vFlag = s.substr(r.close + 1, r.flagsEnd - r.close - 1).find(u'v') != std::u16string_view::npos;
      if (vFlag != nested) continue;  // read the body again in the mode its flags ask for
      if (at > open && at < r.flagsEnd) return r;
      break;
    }
  }
  return std::nullopt;
}

// "(?i:", "(?-s:", "(?im-s:" in the body.
bool hasModifiers(std::u16string_view body) {
  for (size_t i = 0; i + 2 < body.size(); ++i) {
    if (body[i] == u'\\') {
      ++i;
      continue;
    }
    if (body[i] != u'(' || body[i + 1] != u'?') continue;
    size_t k = i + 2;
    size_t letters = 0;
    while (k < body.size() && (body[k] == u'i' || body[k] == u'm' || body[k] == u's' || body[k] == u'-')) {
      letters += body[k] != u'-';
      ++k;
    }
    if (k < body.size() && body[k] == u':' && letters > 0) return true;
  }
  return false;
}

// A capture group name given twice.
bool hasDuplicateGroupNames(std::u16string_view body) {
  std::set<std::u16string_view> names;
  for (size_t i = 0; i + 3 < body.size(); ++i) {
    if (body[i] == u'\\') {
      ++i;
      continue;
    }
    if (body.substr(i, 3) != u"(?<" || body[i + 3] == u'=' || body[i + 3] == u'!') continue;
    const size_t end = body.find(u'>', i + 3);
    if (end == std::u16string_view::npos) return false;
    if (!names.insert(body.substr(i + 3, end - i - 3)).second) return true;
  }
  return false;
}

std::optional<NewerSyntax> rewriteRegex(std::u16string& source, size_t at, std::u16string_view message) {
  const auto r = regexAround(source, at);
  if (!r) return std::nullopt;
  const std::u16string_view body = std::u16string_view(source).substr(r->open + 1, r->close - r->open - 1);
  const std::u16string_view flags = std::u16string_view(source).substr(r->close + 1, r->flagsEnd - r->close - 1);
  std::u16string_view name;
  if (message.find(u"flag v") != std::u16string_view::npos && flags.find(u'v') != std::u16string_view::npos)
    name = kRegexpVFlag;
  else if (message.find(u"duplicate capture group name") != std::u16string_view::npos && hasDuplicateGroupNames(body))
    name = kDuplicateGroups;
  else if (message.find(u"invalid regexp group") != std::u16string_view::npos && hasModifiers(body))
    name = kRegexpModifiers;
  else
    return std::nullopt;
  // The body becomes letters (a surrogate pair stays: it counts as one column), the flags lose v.
  for (size_t i = r->open + 1; i < r->close; ++i)
    if (!isSurrogate(source[i])) source[i] = u'x';
  std::u16string kept;
  for (const char16_t f : flags)
    if (f != u'v') kept += f;
  kept.resize(flags.size(), u' ');
  source.replace(r->close + 1, kept.size(), kept);
  return NewerSyntax{r->open, name};
}

// --- using declarations ---

// "using x" (and "await using x"): the parser reads "using" as a name and stops at the next.
std::optional<NewerSyntax> rewriteUsing(std::u16string& source, size_t at) {
  if (at >= source.size() || !isIdentifierStart(source[at])) return std::nullopt;
  size_t k = at;
  while (k > 0 && isBlank(source[k - 1])) --k;
  if (k == at || k < 5 || !wordAt(source, k - 5, u"using")) return std::nullopt;
  size_t start = k - 5;
  source.replace(start, 5, u"const");
  size_t j = start;
  while (j > 0 && isBlank(source[j - 1])) --j;
  if (j < start && j >= 5 && wordAt(source, j - 5, u"await")) {
    start = j - 5;
    blank(source, start, j);
  }
  return NewerSyntax{start, kUsing};
}

// --- import attributes ---

// The end of a string, template or comment starting at `i`, or `i` itself when none starts there.
size_t skipToken(std::u16string_view s, size_t i) {
  const char16_t c = s[i];
  if (c == u'"' || c == u'\'') {
    for (size_t k = i + 1; k < s.size(); ++k) {
      if (s[k] == u'\\') ++k;
      else if (s[k] == c || isLineTerminator(s[k])) return k + 1;
    }
    return s.size();
  }
  if (c == u'`') {
    int braces = 0;
    for (size_t k = i + 1; k < s.size(); ++k) {
      if (s[k] == u'\\') ++k;
      else if (s[k] == u'$' && k + 1 < s.size() && s[k + 1] == u'{') ++braces, ++k;
      else if (s[k] == u'}' && braces > 0) --braces;
      else if (s[k] == u'`' && braces == 0) return k + 1;
    }
    return s.size();
  }
  if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'/') {
    size_t k = i;
    while (k < s.size() && !isLineTerminator(s[k])) ++k;
    return k;
  }
  if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
    const size_t end = s.find(u"*/", i + 2);
    return end == std::u16string_view::npos ? s.size() : end + 2;
  }
  return i;
}

// From `from`, the first of `stops` outside strings, comments and brackets; none when a closing
// bracket of the enclosing level or the end comes first.
std::optional<size_t> findOutside(std::u16string_view s, size_t from, std::u16string_view stops) {
  int depth = 0;
  for (size_t i = from; i < s.size();) {
    const size_t next = skipToken(s, i);
    if (next != i) {
      i = next;
      continue;
    }
    const char16_t c = s[i];
    if (depth == 0 && stops.find(c) != std::u16string_view::npos) return i;
    if (c == u'(' || c == u'[' || c == u'{') {
      ++depth;
    } else if (c == u')' || c == u']' || c == u'}') {
      if (depth == 0) return std::nullopt;
      --depth;
    }
    ++i;
  }
  return std::nullopt;
}

// `import x from "m" with { type: "json" }`, `export … from "m" with {…}`: the parser stops at
// "with" after the module's name.
std::optional<NewerSyntax> rewriteImportWith(std::u16string& source, size_t at) {
  if (!wordAt(source, at, u"with")) return std::nullopt;
  size_t k = at;
  while (k > 0 && (isBlank(source[k - 1]) || isLineTerminator(source[k - 1]))) --k;
  if (k == 0 || (source[k - 1] != u'"' && source[k - 1] != u'\'')) return std::nullopt;
  size_t open = at + 4;
  while (open < source.size() && (isBlank(source[open]) || isLineTerminator(source[open]))) ++open;
  if (open >= source.size() || source[open] != u'{') return std::nullopt;
  const auto close = findOutside(source, open + 1, u"}");
  if (!close) return std::nullopt;
  blank(source, at, *close + 1);
  return NewerSyntax{at, kImportAttributes};
}

// `import(name, { with: { type: "json" } })`: the parser takes one argument and stops at the comma.
std::optional<NewerSyntax> rewriteImportCall(std::u16string& source, size_t at) {
  if (at >= source.size() || source[at] != u',') return std::nullopt;
  size_t from = at;
  for (int tries = 0; tries < kImportCandidates && from > 0; ++tries) {
    const size_t word = std::u16string_view(source).rfind(u"import", from - 1);
    if (word == std::u16string_view::npos) return std::nullopt;
    from = word;
    if (!wordAt(source, word, u"import")) continue;
    size_t paren = word + 6;
    while (paren < source.size() && (isBlank(source[paren]) || isLineTerminator(source[paren]))) ++paren;
    if (paren >= source.size() || source[paren] != u'(') continue;
    const auto comma = findOutside(source, paren + 1, u",)");
    if (!comma || *comma != at) continue;
    const auto close = findOutside(source, at + 1, u")");
    if (!close) return std::nullopt;
    blank(source, at, *close);
    return NewerSyntax{at, kImportAttributes};
  }
  return std::nullopt;
}

}  // namespace

std::optional<NewerSyntax> rewriteNewerSyntax(std::u16string& source, size_t at, std::u16string_view message) {
  if (message.find(u"regular expression") != std::u16string_view::npos ||
      message.find(u"regexp") != std::u16string_view::npos)
    return rewriteRegex(source, at, message);
  if (message.find(u"keyword 'with'") != std::u16string_view::npos) return rewriteImportWith(source, at);
  if (message.find(u"missing ) after argument list") != std::u16string_view::npos)
    return rewriteImportCall(source, at);
  return rewriteUsing(source, at);
}

}  // namespace vlmengine::script
