// Newer syntax at the parser's error, told by the text around it and the parser's message, and
// the edits that let the parser read on: same length, same line breaks, so later positions still
// hold. A construct that breaks a rule of its syntax is an error instead.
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

// [from, to) as blanks, keeping line terminators.
Edit blanked(std::u16string_view s, size_t from, size_t to) {
  Edit edit{from, std::u16string(s.substr(from, to - from))};
  for (char16_t& c : edit.text)
    if (!isLineTerminator(c)) c = u' ';
  return edit;
}

// --- regular expression literals ---

struct RegexLiteral {
  size_t open = 0, close = 0, flagsEnd = 0;  // the two slashes, and the end of the flags
};

// The index of the bracket that ends the class opened at `open` (the end of the body when none
// does); in the v flag's mode a class may hold classes.
size_t classEnd(std::u16string_view s, size_t open, size_t end, bool nestedClasses) {
  int classes = 1;
  for (size_t i = open + 1; i < end; ++i) {
    if (s[i] == u'\\') {
      ++i;
    } else if (s[i] == u'[' && nestedClasses) {
      ++classes;
    } else if (s[i] == u']' && --classes == 0) {
      return i;
    }
  }
  return end;
}

// The slash that ends a regular expression body opened at `open`, on the same line.
std::optional<size_t> closingSlash(std::u16string_view s, size_t open, size_t lineEnd, bool nestedClasses) {
  for (size_t i = open + 1; i < lineEnd; ++i) {
    const char16_t c = s[i];
    if (c == u'\\') {
      ++i;
    } else if (c == u'[') {
      i = classEnd(s, i, lineEnd, nestedClasses);
    } else if (c == u'/') {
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

// What a pattern holds of the newer group syntax, and the first rule of it that it breaks.
struct PatternShape {
  bool modifiers = false;       // "(?i:", "(?-s:", "(?im-s:"
  bool duplicateNames = false;  // a capture group name given twice
  std::u16string error;
};

// The place of a group: from the pattern down, each enclosing disjunction and the alternative of
// it the group is in.
using GroupPlace = std::vector<std::pair<int, int>>;

// Two groups of one name may stand only in different alternatives of a disjunction.
bool inDifferentAlternatives(const GroupPlace& a, const GroupPlace& b) {
  for (size_t k = 0; k < a.size() && k < b.size(); ++k) {
    if (a[k].first != b[k].first) return false;
    if (a[k].second != b[k].second) return true;
  }
  return false;
}

// A modifier group's letters between "(?" and ":" (from `at`); the end of them, or none when the
// group is no modifier group. A letter given twice is an error.
std::optional<size_t> modifierLetters(std::u16string_view body, size_t at, std::u16string& error) {
  size_t k = at;
  int dashes = 0;
  std::u16string seen;
  while (k < body.size() && (body[k] == u'i' || body[k] == u'm' || body[k] == u's' || body[k] == u'-')) {
    if (body[k] == u'-') ++dashes;
    else if (seen.find(body[k]) != std::u16string::npos) error = u"a RegExp modifier is given twice";
    else seen += body[k];
    ++k;
  }
  if (k == at || k >= body.size() || body[k] != u':') return std::nullopt;
  if (dashes > 1 || seen.empty()) error = u"invalid regexp group";
  return k;
}

PatternShape shapeOf(std::u16string_view body, bool nestedClasses) {
  PatternShape shape;
  std::vector<std::pair<int, int>> place{{0, 0}};
  int disjunctions = 1;
  std::vector<std::pair<std::u16string_view, GroupPlace>> named;
  const auto fail = [&shape](std::u16string text) {
    if (shape.error.empty()) shape.error = std::move(text);
  };
  for (size_t i = 0; i < body.size(); ++i) {
    const char16_t c = body[i];
    if (c == u'\\') {
      ++i;
    } else if (c == u'[') {
      i = classEnd(body, i, body.size(), nestedClasses);
    } else if (c == u'|') {
      ++place.back().second;
    } else if (c == u')') {
      if (place.size() > 1) place.pop_back();
    } else if (c == u'(') {
      if (i + 2 < body.size() && body[i + 1] == u'?') {
        const size_t k = i + 2;
        const char16_t kind = body[k];
        const bool lookbehind = kind == u'<' && k + 1 < body.size() && (body[k + 1] == u'=' || body[k + 1] == u'!');
        if (kind == u'<' && !lookbehind) {
          const size_t end = body.find(u'>', k + 1);
          if (end == std::u16string_view::npos) {
            fail(u"invalid capture group name");
          } else {
            const std::u16string_view name = body.substr(k + 1, end - k - 1);
            for (const auto& [other, where] : named) {
              if (other != name) continue;
              shape.duplicateNames = true;
              if (!inDifferentAlternatives(where, place))
                fail(u"duplicate capture group name '" + std::u16string(name) + u"' in one alternative");
            }
            named.emplace_back(name, place);
          }
        } else if (kind != u':' && kind != u'=' && kind != u'!' && !lookbehind) {
          std::u16string error;
          if (modifierLetters(body, k, error)) shape.modifiers = true;
          else error = u"invalid regexp group";
          if (!error.empty()) fail(std::move(error));
        }
      }
      place.emplace_back(disjunctions++, 0);
    }
  }
  return shape;
}

// Flags given twice, and u with v, are errors.
std::u16string flagsError(std::u16string_view flags) {
  for (size_t i = 0; i < flags.size(); ++i)
    if (flags.substr(i + 1).find(flags[i]) != std::u16string_view::npos)
      return u"the RegExp flag " + std::u16string(1, flags[i]) + u" is given twice";
  if (flags.find(u'u') != std::u16string_view::npos && flags.find(u'v') != std::u16string_view::npos)
    return u"the RegExp flags u and v cannot be used together";
  return {};
}

std::optional<NewerSyntax> findInRegex(std::u16string_view source, size_t at, std::u16string_view message) {
  const auto r = regexAround(source, at);
  if (!r) return std::nullopt;
  const std::u16string_view body = source.substr(r->open + 1, r->close - r->open - 1);
  const std::u16string_view flags = source.substr(r->close + 1, r->flagsEnd - r->close - 1);
  const bool vFlag = flags.find(u'v') != std::u16string_view::npos;
  const PatternShape shape = shapeOf(body, vFlag);
  NewerSyntax found{r->open, {}, {}, {}};
  if (message.find(u"flag v") != std::u16string_view::npos && vFlag)
    found.name = kRegexpVFlag;
  else if (message.find(u"duplicate capture group name") != std::u16string_view::npos && shape.duplicateNames)
    found.name = kDuplicateGroups;
  else if (message.find(u"invalid regexp group") != std::u16string_view::npos && shape.modifiers)
    found.name = kRegexpModifiers;
  else
    return std::nullopt;
  found.error = flagsError(flags);
  if (found.error.empty()) found.error = shape.error;
  if (!found.error.empty()) return found;
  // The body becomes letters (a surrogate pair stays: it counts as one column), the flags lose v.
  Edit edit{r->open + 1, std::u16string(source.substr(r->open + 1, r->flagsEnd - r->open - 1))};
  const size_t bodySize = r->close - r->open - 1;
  for (size_t i = 0; i < bodySize; ++i)
    if (!isSurrogate(edit.text[i])) edit.text[i] = u'x';
  std::u16string kept;
  for (const char16_t f : flags)
    if (f != u'v') kept += f;
  kept.resize(flags.size(), u' ');
  edit.text.replace(bodySize + 1, kept.size(), kept);
  found.edits.push_back(std::move(edit));
  return found;
}

// --- using declarations ---

// "using x" (and "await using x"): the parser reads "using" as a name and stops at the next.
std::optional<NewerSyntax> findUsing(std::u16string_view source, size_t at) {
  if (at >= source.size() || !isIdentifierStart(source[at])) return std::nullopt;
  size_t k = at;
  while (k > 0 && isBlank(source[k - 1])) --k;
  if (k == at || k < 5 || !wordAt(source, k - 5, u"using")) return std::nullopt;
  NewerSyntax found{k - 5, kUsing, {}, {{k - 5, u"const"}}};
  size_t j = k - 5;
  while (j > 0 && isBlank(source[j - 1])) --j;
  if (j < k - 5 && j >= 5 && wordAt(source, j - 5, u"await")) {
    found.offset = j - 5;
    found.edits.push_back(blanked(source, j - 5, j));
  }
  return found;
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

// Blanks, line terminators and comments from `i` on: where the next token starts.
size_t skipSpace(std::u16string_view s, size_t i) {
  while (i < s.size()) {
    if (isBlank(s[i]) || isLineTerminator(s[i])) {
      ++i;
    } else if (s[i] == u'/' && i + 1 < s.size() && (s[i + 1] == u'/' || s[i + 1] == u'*')) {
      i = skipToken(s, i);
    } else {
      break;
    }
  }
  return i;
}

// The attribute list between the braces at `open` and `close`: "key: 'value'" pairs, the key a
// name or a string, each key once. The error and where it is; none when the list is sound.
std::optional<std::pair<size_t, std::u16string>> attributesError(std::u16string_view s, size_t open, size_t close) {
  std::set<std::u16string_view> keys;
  for (size_t i = skipSpace(s, open + 1); i < close; i = skipSpace(s, i)) {
    const size_t keyAt = i;
    std::u16string_view key;
    if (s[i] == u'"' || s[i] == u'\'') {
      i = skipToken(s, i);
      key = s.substr(keyAt + 1, i - keyAt - 2);
    } else if (isIdentifierStart(s[i])) {
      while (i < close && isIdentifierPart(s[i])) ++i;
      key = s.substr(keyAt, i - keyAt);
    } else {
      return std::pair{keyAt, std::u16string(u"invalid import attributes: a key expected")};
    }
    i = skipSpace(s, i);
    if (i >= close || s[i] != u':') return std::pair{i, std::u16string(u"invalid import attributes: ':' expected")};
    i = skipSpace(s, i + 1);
    if (i >= close || (s[i] != u'"' && s[i] != u'\''))
      return std::pair{i, std::u16string(u"invalid import attributes: a string value expected")};
    i = skipSpace(s, skipToken(s, i));
    if (!keys.insert(key).second)
      return std::pair{keyAt, u"duplicate import attribute key '" + std::u16string(key) + u"'"};
    if (i < close && s[i] == u',') ++i;
    else if (i < close) return std::pair{i, std::u16string(u"invalid import attributes: ',' or '}' expected")};
  }
  return std::nullopt;
}

// `import x from "m" with { type: "json" }`, `export … from "m" with {…}`: the parser stops at
// "with" after the module's name.
std::optional<NewerSyntax> findImportWith(std::u16string_view source, size_t at) {
  if (!wordAt(source, at, u"with")) return std::nullopt;
  size_t k = at;
  while (k > 0 && (isBlank(source[k - 1]) || isLineTerminator(source[k - 1]))) --k;
  if (k == 0 || (source[k - 1] != u'"' && source[k - 1] != u'\'')) return std::nullopt;
  size_t open = at + 4;
  while (open < source.size() && (isBlank(source[open]) || isLineTerminator(source[open]))) ++open;
  if (open >= source.size() || source[open] != u'{') return std::nullopt;
  const auto close = findOutside(source, open + 1, u"}");
  if (!close) return std::nullopt;
  if (auto error = attributesError(source, open, *close))
    return NewerSyntax{error->first, kImportAttributes, std::move(error->second), {}};
  return NewerSyntax{at, kImportAttributes, {}, {blanked(source, at, *close + 1)}};
}

// `import(name, { with: { type: "json" } })`: the parser takes one argument and stops at the comma.
std::optional<NewerSyntax> findImportCall(std::u16string_view source, size_t at) {
  if (at >= source.size() || source[at] != u',') return std::nullopt;
  size_t from = at;
  for (int tries = 0; tries < kImportCandidates && from > 0; ++tries) {
    const size_t word = source.rfind(u"import", from - 1);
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
    return NewerSyntax{at, kImportAttributes, {}, {blanked(source, at, *close)}};
  }
  return std::nullopt;
}

}  // namespace

std::optional<NewerSyntax> findNewerSyntax(std::u16string_view source, size_t at, std::u16string_view message) {
  if (message.find(u"regular expression") != std::u16string_view::npos ||
      message.find(u"regexp") != std::u16string_view::npos)
    return findInRegex(source, at, message);
  if (message.find(u"keyword 'with'") != std::u16string_view::npos) return findImportWith(source, at);
  if (message.find(u"missing ) after argument list") != std::u16string_view::npos)
    return findImportCall(source, at);
  return findUsing(source, at);
}

void applyEdits(std::u16string& text, const std::vector<Edit>& edits) {
  for (const Edit& edit : edits) text.replace(edit.at, edit.text.size(), edit.text);
}

}  // namespace vlmengine::script
