// Selectors after the Selectors grammar: compounds of type, id, class, attribute and pseudo
// selectors joined by combinators; names of pseudo-classes and pseudo-elements from the tables.
#include "engine/checks/css/cssselectors.h"

#include <algorithm>
#include <string>

#include "engine/checks/css/cssdata.h"

namespace vlmengine::css {

namespace {

std::string lowerAscii(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char16_t c : s) {
    if (c >= 0x80) return {};
    out.push_back(static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c));
  }
  return out;
}

bool inTable(const std::string_view* table, size_t count, std::string_view name) {
  return std::binary_search(table, table + count, name);
}

// Pseudo-elements that CSS 2 wrote with one colon.
bool isLegacyPseudoElement(std::string_view name) {
  return name == "before" || name == "after" || name == "first-line" || name == "first-letter";
}

constexpr int kMaxNesting = 64;  // selectors nested deeper are not looked into

class SelectorChecker {
 public:
  SelectorChecker(std::u16string_view text, const std::vector<Token>& tokens, int depth = 0)
      : s_(text), t_(tokens), depth_(depth) {}

  std::optional<SelectorProblem> list(uint32_t from, uint32_t to, bool relative) {
    uint32_t start = from;
    for (uint32_t i = from; i <= to; i = i < to ? next(i) : to + 1) {
      if (i < to && t_[i].kind != Tok::Comma) continue;
      if (!complex(start, i, relative)) return problem_;
      start = i + 1;
    }
    return std::nullopt;
  }

  std::optional<SelectorProblem> keyframes(uint32_t from, uint32_t to) {
    bool expectSelector = true;
    for (uint32_t i = from; i < to; ++i) {
      const Token& t = t_[i];
      if (t.kind == Tok::Space) continue;
      if (expectSelector && (t.kind == Tok::Percentage || (t.kind == Tok::Ident && isFromTo(t)))) {
        expectSelector = false;
      } else if (!expectSelector && t.kind == Tok::Comma) {
        expectSelector = true;
      } else {
        return SelectorProblem{SelectorFault::Malformed, t.begin, t.end - t.begin};
      }
    }
    if (expectSelector) return SelectorProblem{SelectorFault::Malformed, to < t_.size() ? t_[to].begin : 0, 1};
    return std::nullopt;
  }

 private:
  uint32_t next(uint32_t i) const { return isOpener(t_[i].kind) ? t_[i].after() : i + 1; }
  bool isFromTo(const Token& t) const {
    const std::string name = lowerAscii(s_.substr(t.begin, t.end - t.begin));
    return name == "from" || name == "to";
  }
  bool isDelim(uint32_t i, char16_t c) const { return t_[i].kind == Tok::Delim && s_[t_[i].begin] == c; }
  bool isCombinator(uint32_t i) const { return isDelim(i, u'>') || isDelim(i, u'+') || isDelim(i, u'~'); }

  bool fail(SelectorFault fault, uint32_t offset, uint32_t length) {
    problem_ = SelectorProblem{fault, offset, length};
    return false;
  }
  bool failAt(uint32_t i) { return fail(SelectorFault::Malformed, t_[i].begin, t_[i].end - t_[i].begin); }

  // One complex selector in [from, to): compounds joined by combinators.
  bool complex(uint32_t from, uint32_t to, bool relative) {
    while (from < to && t_[from].kind == Tok::Space) ++from;
    uint32_t last = to;
    while (last > from && t_[last - 1].kind == Tok::Space) --last;
    if (from == last) {
      const uint32_t at = to < t_.size() ? t_[to].begin : (from > 0 ? t_[from - 1].end : 0);
      return fail(SelectorFault::Malformed, at, 1);
    }
    bool needCompound = true;
    bool combinatorAllowed = relative;
    uint32_t i = from;
    while (i < last) {
      if (t_[i].kind == Tok::Space) {
        ++i;
        continue;
      }
      if (isCombinator(i)) {
        if (!combinatorAllowed) return failAt(i);
        combinatorAllowed = false;
        needCompound = true;
        ++i;
        continue;
      }
      if (!needCompound && t_[i - 1].kind != Tok::Space) return failAt(i);
      if (!compound(i, last)) return false;
      needCompound = false;
      combinatorAllowed = true;
    }
    if (needCompound) return failAt(last - 1);
    return true;
  }

  // Simple selectors written without blanks between them, from i; i moves past them.
  bool compound(uint32_t& i, uint32_t to) {
    const uint32_t first = i;
    while (i < to && t_[i].kind != Tok::Space && !isCombinator(i)) {
      const Token& t = t_[i];
      if (t.kind == Tok::Ident || isDelim(i, u'*') || isDelim(i, u'&')) {
        if (i != first && !isDelim(i, u'&')) return failAt(i);  // a type selector comes first
        ++i;
        if (i + 1 < to && isDelim(i, u'|') && (t_[i + 1].kind == Tok::Ident || isDelim(i + 1, u'*'))) i += 2;
      } else if (isDelim(i, u'|') && i + 1 < to && (t_[i + 1].kind == Tok::Ident || isDelim(i + 1, u'*'))) {
        i += 2;
      } else if (t.kind == Tok::Hash) {
        ++i;
      } else if (isDelim(i, u'.')) {
        if (i + 1 >= to || t_[i + 1].kind != Tok::Ident) return failAt(i);
        i += 2;
      } else if (t.kind == Tok::OpenSquare) {
        if (!t.closed || !attribute(i + 1, t.pair)) return problem_ ? false : failAt(i);
        i = t.after();
      } else if (t.kind == Tok::Colon) {
        if (!pseudo(i, to)) return false;
      } else {
        return failAt(i);
      }
    }
    return true;
  }

  bool attribute(uint32_t from, uint32_t to) {
    uint32_t i = from;
    auto blanks = [&] {
      while (i < to && t_[i].kind == Tok::Space) ++i;
    };
    blanks();
    if (i + 1 < to && (isDelim(i, u'*') || t_[i].kind == Tok::Ident) && isDelim(i + 1, u'|') &&
        i + 2 < to && t_[i + 2].kind == Tok::Ident) {
      i += 2;
    } else if (i < to && isDelim(i, u'|')) {
      ++i;
    }
    if (i >= to || t_[i].kind != Tok::Ident) return false;
    ++i;
    blanks();
    if (i == to) return true;
    if (i + 1 < to && t_[i].kind == Tok::Delim && std::u16string_view(u"~|^$*").find(s_[t_[i].begin]) != std::u16string_view::npos &&
        isDelim(i + 1, u'=') && t_[i + 1].begin == t_[i].end) {
      i += 2;
    } else if (isDelim(i, u'=')) {
      ++i;
    } else {
      return failAt(i);
    }
    blanks();
    if (i >= to || (t_[i].kind != Tok::Ident && t_[i].kind != Tok::String)) return i < to ? failAt(i) : false;
    ++i;
    blanks();
    if (i < to && t_[i].kind == Tok::Ident) {
      const std::string flag = lowerAscii(s_.substr(t_[i].begin, t_[i].end - t_[i].begin));
      if (flag != "i" && flag != "s") return failAt(i);
      ++i;
      blanks();
    }
    return i == to || failAt(i);
  }

  // ":name", ":name(...)", "::name", "::name(...)" at i; i moves past it.
  bool pseudo(uint32_t& i, uint32_t to) {
    const uint32_t colon = i++;
    const bool element = i < to && t_[i].kind == Tok::Colon;
    if (element) ++i;
    if (i >= to || (t_[i].kind != Tok::Ident && t_[i].kind != Tok::Function)) return failAt(i < to ? i : colon);
    const Token& t = t_[i];
    const bool function = t.kind == Tok::Function;
    const std::string name = lowerAscii(s_.substr(t.begin, t.end - t.begin - (function ? 1 : 0)));
    const uint32_t length = t.end - t_[colon].begin - (function ? 1 : 0);
    const bool vendor = name.starts_with('-');
    if (element) {
      if (!vendor && !inTable(kPseudoElements, kPseudoElementCount, name))
        return fail(SelectorFault::UnknownPseudoElement, t_[colon].begin, length);
    } else if (!vendor && !inTable(kPseudoClasses, kPseudoClassCount, name) && !isLegacyPseudoElement(name) &&
               name != "matches" && name != "nth-col" && name != "nth-last-col") {
      return fail(SelectorFault::UnknownPseudoClass, t_[colon].begin, length);
    }
    i = function ? t.after() : i + 1;
    if (function && t.closed &&
        (name == "not" || name == "is" || name == "where" || name == "has" || name == "matches" ||
         name == "-webkit-any" || name == "-moz-any" || name == "host" || name == "host-context" || name == "slotted") &&
        depth_ < kMaxNesting) {
      if (const auto inner = SelectorChecker(s_, t_, depth_ + 1).list(static_cast<uint32_t>(&t - t_.data()) + 1, t.pair, name == "has")) {
        problem_ = inner;
        return false;
      }
    }
    return true;
  }

  std::u16string_view s_;
  const std::vector<Token>& t_;
  std::optional<SelectorProblem> problem_;
  int depth_;
};

}  // namespace

std::optional<SelectorProblem> checkSelectorList(std::u16string_view text, const std::vector<Token>& tokens,
                                                 uint32_t from, uint32_t to) {
  return SelectorChecker(text, tokens).list(from, to, false);
}

std::optional<SelectorProblem> checkKeyframeSelector(std::u16string_view text, const std::vector<Token>& tokens,
                                                     uint32_t from, uint32_t to) {
  return SelectorChecker(text, tokens).keyframes(from, to);
}

bool isKnownAtRule(std::string_view name) { return inTable(kAtRules, kAtRuleCount, name); }

}  // namespace vlmengine::css
