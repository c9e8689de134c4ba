// A light scan of a script: strings, templates, comments and regular expression literals are
// stepped over, and the words import and export looked at where they stand.
#include "engine/checks/script/modulescan.h"

#include <functional>
#include <unordered_set>
#include <vector>

namespace vlmengine::script {

namespace {

bool isLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool isSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0x0B || c == 0x0C || c == 0xA0 || c == 0xFEFF || isLineTerminator(c);
}
bool isNamePart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'$' ||
         c == u'\\' || c >= 0x80;
}

// Words after which a slash starts a regular expression, not a division.
bool regexMayFollow(std::u16string_view word) {
  static constexpr std::u16string_view kWords[] = {u"return", u"typeof", u"instanceof", u"in",   u"of",
                                                   u"new",    u"delete", u"void",       u"throw", u"case",
                                                   u"do",     u"else",   u"yield",      u"await", u"extends"};
  for (const std::u16string_view w : kWords)
    if (w == word) return true;
  return false;
}

class Scanner {
 public:
  explicit Scanner(std::u16string_view s) : s_(s) {}

  // Calls `word` with each word's start and end, and whether a dot stands before it, until it
  // answers true.
  void run(const std::function<bool(size_t start, size_t end, bool afterDot)>& word) {
    bool regexAllowed = true, afterDot = false;
    std::vector<bool> braces;  // true: the brace ends a template's substitution
    size_t i = 0;
    while (i < s_.size()) {
      const char16_t c = s_[i];
      if (isSpace(c)) {
        ++i;
      } else if (c == u'/' && i + 1 < s_.size() && (s_[i + 1] == u'/' || s_[i + 1] == u'*')) {
        i = comment(i);
      } else if (c == u'"' || c == u'\'') {
        i = string(i);
        regexAllowed = afterDot = false;
      } else if (c == u'`') {
        i = templateRest(i + 1, braces);
        regexAllowed = afterDot = false;
      } else if (c == u'}' && !braces.empty() && braces.back()) {
        braces.pop_back();
        i = templateRest(i + 1, braces);
        regexAllowed = afterDot = false;
      } else if (c == u'/' && regexAllowed) {
        i = regex(i);
        regexAllowed = afterDot = false;
      } else if (isNamePart(c) && !(c >= u'0' && c <= u'9')) {
        const size_t start = i;
        while (i < s_.size() && isNamePart(s_[i])) ++i;
        if (word(start, i, afterDot)) return;
        regexAllowed = regexMayFollow(s_.substr(start, i - start));
        afterDot = false;
      } else if ((c >= u'0' && c <= u'9') || (c == u'.' && i + 1 < s_.size() && s_[i + 1] >= u'0' && s_[i + 1] <= u'9')) {
        while (i < s_.size() && (isNamePart(s_[i]) || s_[i] == u'.')) ++i;
        regexAllowed = afterDot = false;
      } else {
        if (c == u'{') braces.push_back(false);
        if (c == u'}' && !braces.empty()) braces.pop_back();
        regexAllowed = c != u')' && c != u']';
        afterDot = c == u'.';
        ++i;
      }
    }
  }

  size_t skipSpace(size_t i) const {
    while (i < s_.size()) {
      if (isSpace(s_[i])) ++i;
      else if (s_[i] == u'/' && i + 1 < s_.size() && (s_[i + 1] == u'/' || s_[i + 1] == u'*')) i = comment(i);
      else break;
    }
    return i;
  }

  size_t comment(size_t i) const {
    if (s_[i + 1] == u'/') {
      while (i < s_.size() && !isLineTerminator(s_[i])) ++i;
      return i;
    }
    const size_t end = s_.find(u"*/", i + 2);
    return end == std::u16string_view::npos ? s_.size() : end + 2;
  }

  size_t string(size_t i) const {
    const char16_t quote = s_[i];
    for (++i; i < s_.size(); ++i) {
      if (s_[i] == u'\\') ++i;
      else if (s_[i] == quote || isLineTerminator(s_[i])) return i + 1;
    }
    return s_.size();
  }

  // From inside a template: past its closing backquote, or past "${" with a brace noted.
  size_t templateRest(size_t i, std::vector<bool>& braces) const {
    for (; i < s_.size(); ++i) {
      if (s_[i] == u'\\') {
        ++i;
      } else if (s_[i] == u'`') {
        return i + 1;
      } else if (s_[i] == u'$' && i + 1 < s_.size() && s_[i + 1] == u'{') {
        braces.push_back(true);
        return i + 2;
      }
    }
    return s_.size();
  }

  size_t regex(size_t i) const {
    bool inClass = false;
    for (++i; i < s_.size() && !isLineTerminator(s_[i]); ++i) {
      if (s_[i] == u'\\') {
        ++i;
      } else if (s_[i] == u'[') {
        inClass = true;
      } else if (s_[i] == u']') {
        inClass = false;
      } else if (s_[i] == u'/' && !inClass) {
        ++i;
        while (i < s_.size() && isNamePart(s_[i])) ++i;
        return i;
      }
    }
    return i;
  }

 private:
  // A name or string of the clause at `i`: its text (a string without its quotes) and its end.
  std::optional<std::pair<std::u16string_view, size_t>> name(size_t i) const {
    if (i >= s_.size()) return std::nullopt;
    if (s_[i] == u'"' || s_[i] == u'\'') {
      const size_t end = string(i);
      return std::pair{s_.substr(i + 1, end - i - 2), end};
    }
    size_t end = i;
    while (end < s_.size() && isNamePart(s_[end])) ++end;
    if (end == i) return std::nullopt;
    return std::pair{s_.substr(i, end - i), end};
  }

 public:
  struct Entry {
    std::u16string_view local, exported;
    size_t localAt = 0, exportedAt = 0;
  };
  struct Clause {
    std::vector<Entry> entries;
    bool reexport = false;  // "from" follows: the local names are another module's
  };

  // The clause whose brace is at `open`: each name, and the one it is exported as (after "as",
  // else the same). None when it is not a list of names.
  std::optional<Clause> clause(size_t open) const {
    Clause clause;
    size_t i = skipSpace(open + 1);
    for (; i < s_.size() && s_[i] != u'}'; i = skipSpace(i)) {
      const auto local = name(i);
      if (!local) return std::nullopt;
      Entry entry{local->first, local->first, i, i};
      i = skipSpace(local->second);
      if (s_.substr(i, 2) == u"as" && (i + 2 >= s_.size() || !isNamePart(s_[i + 2]))) {
        entry.exportedAt = skipSpace(i + 2);
        const auto alias = name(entry.exportedAt);
        if (!alias) return std::nullopt;
        entry.exported = alias->first;
        i = skipSpace(alias->second);
      }
      clause.entries.push_back(entry);
      if (i < s_.size() && s_[i] == u',') ++i;
      else if (i >= s_.size() || s_[i] != u'}') return std::nullopt;
    }
    if (i >= s_.size()) return std::nullopt;
    const size_t next = skipSpace(i + 1);
    clause.reexport = s_.substr(next, 4) == u"from" && (next + 4 >= s_.size() || !isNamePart(s_[next + 4]));
    return clause;
  }

  // Calls `each` with every `export { … }` clause until it answers true.
  void clauses(const std::function<bool(const Clause&)>& each) {
    run([&](size_t start, size_t end, bool afterDot) {
      if (afterDot || s_.substr(start, end - start) != u"export") return false;
      const size_t open = skipSpace(end);
      if (open >= s_.size() || s_[open] != u'{') return false;
      const auto found = clause(open);
      return found && each(*found);
    });
  }

  std::u16string_view s_;
};

}  // namespace

namespace {

// A set of the names seen so far: a clause of 100,000 names is not compared pair by pair.
std::optional<DuplicateExport> duplicateIn(const Scanner::Clause& clause) {
  std::unordered_set<std::u16string_view> seen;
  seen.reserve(clause.entries.size());
  for (const Scanner::Entry& entry : clause.entries)
    if (!seen.insert(entry.exported).second) return DuplicateExport{entry.exportedAt, std::u16string(entry.exported)};
  return std::nullopt;
}

// The next `word` (six letters) from `from`, as text (Horspool: the character under the word's
// last letter tells how far the word can move on).
size_t findWord(std::u16string_view s, size_t from, std::u16string_view word) {
  for (size_t i = from; i + 6 <= s.size();) {
    const char16_t last = s[i + 5];
    if (last == word[5] && s.substr(i, 6) == word) return i;
    size_t shift = 6;
    for (size_t k = 0; k < 5; ++k)
      if (word[k] == last) shift = 5 - k;
    i += shift;
  }
  return std::u16string_view::npos;
}

// Whether any text "export {" (strings and comments not told apart) starts a clause with a name
// twice: a quick look that spares almost every module the full scan.
bool mayHaveDuplicateExport(std::u16string_view source) {
  const Scanner scanner(source);
  for (size_t at = findWord(source, 0, u"export"); at != std::u16string_view::npos;
       at = findWord(source, at + 6, u"export")) {
    const size_t open = scanner.skipSpace(at + 6);
    if (open >= source.size() || source[open] != u'{') continue;
    if (const auto clause = scanner.clause(open); clause && duplicateIn(*clause)) return true;
  }
  return false;
}

}  // namespace

std::optional<DuplicateExport> duplicateExportInClause(std::u16string_view source) {
  if (!mayHaveDuplicateExport(source)) return std::nullopt;
  std::optional<DuplicateExport> found;
  Scanner(source).clauses([&found](const Scanner::Clause& clause) {
    found = duplicateIn(clause);
    return found.has_value();
  });
  return found;
}

std::optional<size_t> exportedLocalAt(std::u16string_view source, std::u16string_view local) {
  std::optional<size_t> found;
  Scanner(source).clauses([&](const Scanner::Clause& clause) {
    if (clause.reexport) return false;
    for (const Scanner::Entry& entry : clause.entries)
      if (entry.local == local) {
        found = entry.localAt;
        break;
      }
    return found.has_value();
  });
  return found;
}

namespace {

// An import or export declaration, or import.meta, at the word [start, end).
bool moduleWord(const Scanner& scanner, std::u16string_view source, size_t start, size_t end) {
  const std::u16string_view word = source.substr(start, end - start);
  if (word == u"export") return true;
  const size_t next = scanner.skipSpace(end);
  return word == u"import" && next < source.size() && source[next] != u'(';  // import() is an expression
}

}  // namespace

bool hasModuleSyntax(std::u16string_view source) {
  // Most scripts do not hold the words at all: the full scan only where they do.
  if (findWord(source, 0, u"export") == std::u16string_view::npos &&
      findWord(source, 0, u"import") == std::u16string_view::npos)
    return false;
  Scanner scanner(source);
  bool found = false;
  scanner.run([&](size_t start, size_t end, bool afterDot) {
    found = !afterDot && moduleWord(scanner, source, start, end);
    return found;
  });
  return found;
}

bool moduleSyntaxAt(std::u16string_view source, size_t at) {
  if (at >= source.size() || (at > 0 && isNamePart(source[at - 1]))) return false;
  size_t end = at;
  while (end < source.size() && isNamePart(source[end])) ++end;
  return moduleWord(Scanner(source), source, at, end);
}

}  // namespace vlmengine::script
