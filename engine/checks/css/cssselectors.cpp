// Selectors after the Selectors grammar: compounds of type, id, class, attribute and pseudo
// selectors joined by combinators; names of pseudo-classes and pseudo-elements from the tables.
#include "engine/checks/css/cssselectors.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/checks/css/cssdata.h"
#include "engine/core/textutil.h"

namespace vlmengine::css {

namespace {

// std::binary_search needs each table sorted in ascending order, and the match is exact and
// case-sensitive.
bool inTable(const std::string_view* table, size_t count, std::string_view name) {
  return std::binary_search(table, table + count, name);
}

// Pseudo-elements that CSS 2 wrote with one colon.
bool isLegacyPseudoElement(std::string_view name) {
  // These may be written with one colon and still count as pseudo-elements (pseudoElement_ in
  // pseudo()).
  return name == "before" || name == "after" || name == "first-line" || name == "first-letter";
}

// The pseudo-classes that may follow pseudo-element `element`: the user-action ones and the
// logical combinations after any, and the states some pseudo-elements have of their own.
bool followsPseudoElement(std::string_view element, std::string_view pseudoClass) {
  // Any pseudo-element may be followed by these user-action and logical pseudo-classes.
  // "::before:hover" passes; "::before:first-child" fails for pseudo-elements checked by
  // checksFollowingPseudoClasses.
  for (std::string_view any : {"hover", "active", "focus", "focus-visible", "focus-within", "is", "where", "not"})
    if (pseudoClass == any) return true;
  if (element.starts_with("view-transition")) return pseudoClass == "only-child";
  if (element == "search-text") return pseudoClass == "current" || pseudoClass == "past" || pseudoClass == "future";
  if (element == "scroll-marker")
    return pseudoClass == "target-current" || pseudoClass == "target-before" || pseudoClass == "target-after" ||
           pseudoClass == "checked";
  if (element == "scroll-button" || element == "file-selector-button")
    return pseudoClass == "disabled" || pseudoClass == "enabled";
  if (element == "picker") return pseudoClass == "open" || pseudoClass == "popover-open";
  return false;
}

// Pseudo-elements whose following pseudo-classes are checked; the newer form-control parts and
// "::part()", which takes any that is not structural, are not.
bool checksFollowingPseudoClasses(std::string_view element) {
  // A pseudo-element not listed here, and not a view-transition one, takes any following
  // pseudo-class without a check.
  for (std::string_view name : {"after", "backdrop", "before", "checkmark", "cue", "cue-region", "details-content",
                                "file-selector-button", "first-letter", "first-line", "grammar-error", "highlight",
                                "marker", "picker", "picker-icon", "placeholder", "scroll-button", "scroll-marker",
                                "scroll-marker-group", "search-text", "selection", "slotted", "spelling-error",
                                "target-text"})
    if (element == name) return true;
  return element.starts_with("view-transition");
}

// These functional pseudo-elements have their argument checked by transitionName().
bool isViewTransitionPart(std::string_view name) {
  return name == "view-transition-group" || name == "view-transition-old" || name == "view-transition-new" ||
         name == "view-transition-image-pair" || name == "view-transition-group-children";
}

// A nested list, or a nth argument, past this depth is accepted without being read.
constexpr int kMaxNesting = 64;  // selectors nested deeper are not looked into

// Each instance checks one selector list. Functional pseudo-classes that hold selectors get a
// fresh instance one level deeper, whose problem is copied up. problem_ keeps the first failure;
// the bool methods return false once it is set.
class SelectorChecker {
 public:
  SelectorChecker(std::u16string_view text, const std::vector<Token>& tokens, bool deep, int depth = 0, bool inHas = false)
      : s_(text), t_(tokens), deep_(deep), depth_(depth), inHas_(inHas) {}

  // Splits at top-level commas just as the math parser splits arguments. "a,,b" hands an empty
  // piece to complex(), which reports Malformed. `relative` lets each piece start with a
  // combinator, as inside ":has()".
  std::optional<SelectorProblem> list(uint32_t from, uint32_t to, bool relative) {
    uint32_t start = from;
    for (uint32_t i = from; i <= to; i = i < to ? next(i) : to + 1) {
      if (i < to && t_[i].kind != Tok::Comma) continue;
      if (!complex(start, i, relative)) return problem_;
      start = i + 1;
    }
    return std::nullopt;
  }

  // Accepts a comma-separated list of "from", "to", a percentage, or a timeline range name with
  // one blank and a percentage ("entry 10%"). Names are case-insensitive.
  std::optional<SelectorProblem> keyframes(uint32_t from, uint32_t to) {
    bool expectSelector = true;
    for (uint32_t i = from; i < to; ++i) {
      const Token& t = t_[i];
      if (t.kind == Tok::Space) continue;
      if (expectSelector && (t.kind == Tok::Percentage || (t.kind == Tok::Ident && isFromTo(t)))) {
        if (t.kind == Tok::Percentage) {
          // The number is the token text without its final "%". "120%" gives 120, outside 0 to
          // 100, so it is reported as KeyframeRange.
          const std::string number(s_.begin() + t.begin, s_.begin() + t.end - 1);
          const double v = std::strtod(number.c_str(), nullptr);
          if (v < 0 || v > 100) return SelectorProblem{SelectorFault::KeyframeRange, t.begin, t.end - t.begin};
        }
        expectSelector = false;
      } else if (expectSelector && t.kind == Tok::Ident && isTimelineRange(t) && i + 2 < to &&
                 t_[i + 1].kind == Tok::Space && t_[i + 2].kind == Tok::Percentage) {
        i += 2;  // "entry 10%": a point in a scroll-driven animation's range
        expectSelector = false;
      } else if (!expectSelector && t.kind == Tok::Comma) {
        expectSelector = true;
      } else {
        return SelectorProblem{SelectorFault::Malformed, t.begin, t.end - t.begin};
      }
    }
    // An empty list or a trailing comma ends still expecting a selector. The problem points at the
    // token at `to`, or at offset 0 when `to` is past the tokens.
    if (expectSelector) return SelectorProblem{SelectorFault::Malformed, to < t_.size() ? t_[to].begin : 0, 1};
    return std::nullopt;
  }

 private:
  uint32_t next(uint32_t i) const { return isOpener(t_[i].kind) ? t_[i].after() : i + 1; }
  bool isFromTo(const Token& t) const {
    const std::string name = asciiLower(s_.substr(t.begin, t.end - t.begin));
    return name == "from" || name == "to";
  }
  bool isTimelineRange(const Token& t) const {
    const std::string name = asciiLower(s_.substr(t.begin, t.end - t.begin));
    return name == "cover" || name == "contain" || name == "entry" || name == "exit" || name == "entry-crossing" ||
           name == "exit-crossing";
  }
  bool isDelim(uint32_t i, char16_t c) const { return t_[i].kind == Tok::Delim && s_[t_[i].begin] == c; }
  // A descendant combinator is white space and is handled in complex(), not here.
  bool isCombinator(uint32_t i) const { return isDelim(i, u'>') || isDelim(i, u'+') || isDelim(i, u'~'); }

  // Records the problem and returns false, so callers can write `return fail(...)`.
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
    // Only white space between commas: the problem is placed at the comma ending the piece, or
    // just after the previous token.
    if (from == last) {
      const uint32_t at = to < t_.size() ? t_[to].begin : (from > 0 ? t_[from - 1].end : 0);
      return fail(SelectorFault::Malformed, at, 1);
    }
    bool needCompound = true;
    // A combinator may come only after a compound, or first in a relative selector. "a > > b" and
    // a leading "> a" in a plain list both fail.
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
      uint32_t rest = i;
      while (rest < last && t_[rest].kind == Tok::Space) ++rest;
      // A non-vendor pseudo-element must end the complex selector. In "p::before span" or
      // "p::before > span", everything after it is reported, together with the pseudo-element's
      // own range.
      if (deep_ && rest < last && elementEnd_ > elementBegin_) {  // "p::before span": a pseudo-element ends the selector
        problem_ = SelectorProblem{SelectorFault::AfterPseudoElement, t_[rest].begin, endOf(last - 1) - t_[rest].begin,
                                   elementBegin_, elementEnd_ - elementBegin_};
        return false;
      }
    }
    // The selector ended on a combinator ("a >").
    if (needCompound) return failAt(last - 1);
    return true;
  }

  // Simple selectors written without blanks between them, from i; i moves past them.
  bool compound(uint32_t& i, uint32_t to) {
    const uint32_t first = i;
    std::string element;  // the last pseudo-element: only some pseudo-classes may follow it
    bool vendorElement = false;
    uint32_t elementBegin = 0, elementEnd = 0;
    // A compound runs until white space or a combinator. Each simple selector must be allowed
    // after the last pseudo-element before it, so "::marker.x" fails and "::before:hover" passes.
    while (i < to && t_[i].kind != Tok::Space && !isCombinator(i)) {
      const uint32_t at = i;
      // Tells pseudo() whether a vendor pseudo-element came earlier, so states named after it skip
      // the table lookup.
      afterVendorElement_ = vendorElement;
      if (!simple(i, to, first)) return false;
      // Without `deep`, nothing about pseudo-elements is tracked; elementBegin_ and elementEnd_
      // then end up equal, which complex() reads as no pseudo-element.
      if (!deep_) continue;
      const bool isPseudo = t_[at].kind == Tok::Colon;
      if (!element.empty()) {
        const bool pseudoClass = isPseudo && !pseudoElement_;
        // Pseudo-classes with a vendor prefix are never checked after a pseudo-element.
        if (!isPseudo || (pseudoClass && !pseudoName_.starts_with('-') && checksFollowingPseudoClasses(element) &&
                          !followsPseudoElement(element, pseudoName_))) {
          const uint32_t end = endOf(i - 1);
          problem_ = SelectorProblem{SelectorFault::AfterPseudoElement, t_[at].begin, end - t_[at].begin, elementBegin,
                                     elementEnd - elementBegin};
          return false;
        }
      }
      if (isPseudo && pseudoElement_) {
        vendorElement = pseudoName_.starts_with('-');
        // A vendor pseudo-element leaves `element` empty, so nothing after it is checked and
        // complex() does not see it as ending the selector.
        element = vendorElement ? std::string() : pseudoName_;  // vendor ones: not looked into
        elementBegin = t_[at].begin;
        elementEnd = endOf(i - 1);
      }
    }
    elementBegin_ = elementBegin;
    elementEnd_ = element.empty() ? elementBegin : elementEnd;
    return true;
  }

  // The text end of token i, reaching its closing bracket when it opens a closed block.
  uint32_t endOf(uint32_t i) const { return isOpener(t_[i].kind) && t_[i].closed ? t_[t_[i].pair].end : t_[i].end; }

  // One simple selector of the compound that starts at `first`, from i; i moves past it.
  bool simple(uint32_t& i, uint32_t to, uint32_t first) {
    const Token& t = t_[i];
    // A type selector, "*" or "&". Only "&" may appear after the compound's first simple selector.
    // A following "|name" or "|*" makes the first name a namespace prefix ("svg|rect").
    if (t.kind == Tok::Ident || isDelim(i, u'*') || isDelim(i, u'&')) {
      if (i != first && !isDelim(i, u'&')) return failAt(i);  // a type selector comes first
      ++i;
      if (i + 1 < to && isDelim(i, u'|') && (t_[i + 1].kind == Tok::Ident || isDelim(i + 1, u'*'))) i += 2;
    } else if (isDelim(i, u'|') && i + 1 < to && (t_[i + 1].kind == Tok::Ident || isDelim(i + 1, u'*'))) {
      i += 2;
    } else if (t.kind == Tok::Hash) {
      // An id must start like an identifier, so "#1a" is BadIdentifier.
      if (deep_ && !startsIdentifier(t.begin + 1, t.end)) return fail(SelectorFault::BadIdentifier, t.begin, t.end - t.begin);
      ++i;
    } else if (isDelim(i, u'.')) {
      if (i + 1 >= to || t_[i + 1].kind != Tok::Ident) {
        // ".1a", ".-2": a number where the class name should be
        if (deep_ && i + 1 < to && t_[i + 1].begin == t.end && isNumeric(t_[i + 1].kind))
          return fail(SelectorFault::BadIdentifier, t.begin, t_[i + 1].end - t.begin);
        return failAt(i);
      }
      i += 2;
    } else if (deep_ && isNumeric(t.kind) && s_[t.begin] == u'.') {  // ".5col": one token, a number
      return fail(SelectorFault::BadIdentifier, t.begin, t.end - t.begin);
    } else if (t.kind == Tok::OpenSquare) {
      // attribute() either sets its own problem or returns false without one; only in the second
      // case is the "[" blamed.
      if (!t.closed || !attribute(i + 1, t.pair)) return problem_ ? false : failAt(i);
      i = t.after();
    } else if (t.kind == Tok::Colon) {
      if (!pseudo(i, to)) return false;
    } else {
      return failAt(i);
    }
    return true;
  }

  // Reads `[ns|name op value flag]` between the brackets, with white space allowed between parts.
  // Two-character operators need the "=" right after the first character, so "~ =" fails. The flag
  // may be only "i" or "s", in any case.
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
    // With nothing after the operator it returns false and sets no problem, so simple() blames the
    // "[".
    if (i >= to || (t_[i].kind != Tok::Ident && t_[i].kind != Tok::String)) return i < to ? failAt(i) : false;
    ++i;
    blanks();
    if (i < to && t_[i].kind == Tok::Ident) {
      const std::string flag = asciiLower(s_.substr(t_[i].begin, t_[i].end - t_[i].begin));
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
    // The problem points at the token after the colons, or at the colon when nothing follows.
    if (i >= to || (t_[i].kind != Tok::Ident && t_[i].kind != Tok::Function)) return failAt(i < to ? i : colon);
    const Token& t = t_[i];
    const bool function = t.kind == Tok::Function;
    const std::string name = asciiLower(s_.substr(t.begin, t.end - t.begin - (function ? 1 : 0)));
    // From the first colon to the end of the name, without "(": "::before" has length 8.
    const uint32_t length = t.end - t_[colon].begin - (function ? 1 : 0);
    const bool vendor = name.starts_with('-');
    pseudoName_ = name;
    pseudoElement_ = element || isLegacyPseudoElement(name);
    if (element) {
      // Names with a vendor prefix are never looked up. After a vendor pseudo-element,
      // pseudo-class names are not looked up either. "matches", "nth-col" and "nth-last-col" are
      // accepted alongside the table.
      if (!vendor && !inTable(kPseudoElements, kPseudoElementCount, name))
        return fail(SelectorFault::UnknownPseudoElement, t_[colon].begin, length);
    } else if (!vendor && !afterVendorElement_ && !inTable(kPseudoClasses, kPseudoClassCount, name) && !isLegacyPseudoElement(name) &&
               name != "matches" && name != "nth-col" && name != "nth-last-col") {
      return fail(SelectorFault::UnknownPseudoClass, t_[colon].begin, length);
    }
    i = function ? t.after() : i + 1;
    if (deep_ && !element && name == "has" && inHas_) return fail(SelectorFault::NestedHas, t_[colon].begin, length);
    // The token index just after the Function token, worked out from the token's address in the
    // vector.
    const uint32_t argument = static_cast<uint32_t>(&t - t_.data()) + 1;
    if (deep_ && function && t.closed && element && isViewTransitionPart(name) && !transitionName(argument, t.pair)) {
      // badNth() is reused only to set the argument's range; the fault is then replaced.
      badNth(argument, t.pair, t_[colon].begin, t.end - 1 - t_[colon].begin);
      problem_->fault = SelectorFault::BadArgument;
      return false;
    }
    if (deep_ && function && t.closed && (name == "dir" || name == "lang")) {
      const uint32_t from = static_cast<uint32_t>(&t - t_.data()) + 1;
      if (!languagesOrDirection(from, t.pair, name == "dir")) {
        badNth(from, t.pair, t_[colon].begin, t.end - 1 - t_[colon].begin);
        problem_->fault = SelectorFault::BadArgument;
        return false;
      }
      // A well-formed ":dir()" or ":lang()" returns here and gets no further check.
      return true;
    }
    if (deep_ && function && t.closed && isNth(name)) {
      const uint32_t from = static_cast<uint32_t>(&t - t_.data()) + 1;
      // Only ":nth-child()" and ":nth-last-child()" may add "of" and a selector list.
      return nth(from, t.pair, name == "nth-child" || name == "nth-last-child", t_[colon].begin, t.end - 1 - t_[colon].begin);
    }
    // Unlike the checks above, these nested lists are checked even without `deep`. Only ":has()"
    // takes relative selectors, and being inside it carries down to every deeper level.
    if (function && t.closed &&
        (name == "not" || name == "is" || name == "where" || name == "has" || name == "matches" ||
         name == "-webkit-any" || name == "-moz-any" || name == "host" || name == "host-context" || name == "slotted") &&
        depth_ < kMaxNesting) {
      if (const auto inner = SelectorChecker(s_, t_, deep_, depth_ + 1, inHas_ || name == "has").list(argument, t.pair, name == "has")) {
        problem_ = inner;
        // Marks the problem as found inside ":is()" or ":where()", whose lists are forgiving.
        if (name == "is" || name == "where") problem_->forgiven = true;
        return false;
      }
      // ":host()", ":host-context()" and "::slotted()" take one compound selector
      if (deep_ && (name == "host" || name == "host-context" || name == "slotted") && !oneCompound(argument, t.pair)) {
        badNth(argument, t.pair, t_[colon].begin, t.end - 1 - t_[colon].begin);
        problem_->fault = SelectorFault::BadArgument;
        return false;
      }
    }
    return true;
  }

  // Whether [from, to) holds one compound selector: no blank, comma or combinator between its parts.
  bool oneCompound(uint32_t from, uint32_t to) const {
    while (from < to && t_[from].kind == Tok::Space) ++from;
    while (to > from && t_[to - 1].kind == Tok::Space) --to;
    for (uint32_t i = from; i < to; i = next(i))
      if (t_[i].kind == Tok::Space || t_[i].kind == Tok::Comma || isCombinator(i)) return false;
    return true;
  }

  // The argument of "::view-transition-group()" and its kin: one name or "*", then classes
  // (".card"), or classes alone.
  bool transitionName(uint32_t from, uint32_t to) const {
    while (from < to && t_[from].kind == Tok::Space) ++from;
    while (to > from && t_[to - 1].kind == Tok::Space) --to;
    // Accepts "name", "*", "name.card", "*.a.b" or ".card". Class dots must touch their names, and
    // an empty argument fails.
    uint32_t i = from;
    if (i < to && (t_[i].kind == Tok::Ident || isDelim(i, u'*'))) ++i;
    while (i + 1 < to && isDelim(i, u'.') && t_[i + 1].kind == Tok::Ident && t_[i + 1].begin == t_[i].end) i += 2;
    return i > from && i == to;
  }

  // ":dir()" takes "ltr" or "rtl"; ":lang()" a list of language ranges, names or strings.
  bool languagesOrDirection(uint32_t from, uint32_t to, bool direction) const {
    bool expectRange = true;
    int ranges = 0;
    // ":lang(en, "fr")" passes. ":dir()" never accepts a comma, so it takes exactly one of "ltr"
    // and "rtl". A trailing comma leaves expectRange set and fails.
    for (uint32_t i = from; i < to; ++i) {
      const Token& t = t_[i];
      if (t.kind == Tok::Space) continue;
      if (expectRange && (t.kind == Tok::Ident || (!direction && t.kind == Tok::String))) {
        if (direction) {
          const std::string word = asciiLower(s_.substr(t.begin, t.end - t.begin));
          if (word != "ltr" && word != "rtl") return false;
        }
        expectRange = false;
        ++ranges;
      } else if (!expectRange && !direction && t.kind == Tok::Comma) {
        expectRange = true;
      } else {
        return false;
      }
    }
    return ranges > 0 && !expectRange;
  }

  static bool isNumeric(Tok k) { return k == Tok::Number || k == Tok::Dimension || k == Tok::Percentage; }
  static bool isNth(std::string_view name) {
    return name == "nth-child" || name == "nth-last-child" || name == "nth-of-type" || name == "nth-last-of-type" ||
           name == "nth-col" || name == "nth-last-col";
  }

  // Whether text[from, to) starts an identifier: a letter, "_", non-ASCII or an escape, after
  // at most one "-" (or "--").
  bool startsIdentifier(uint32_t from, uint32_t to) const {
    // "--" counts as a start whatever follows. "-" must be followed by a letter, "_", non-ASCII or
    // a backslash, so "#-1" and "#1a" both fail.
    if (from < to && s_[from] == u'-') {
      ++from;
      if (from < to && s_[from] == u'-') return true;
    }
    if (from >= to) return false;
    const char16_t c = s_[from];
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80 || c == u'\\';
  }

  // The argument of :nth-child() and its kin: An+B, "odd" or "even", then for :nth-child() and
  // :nth-last-child() "of" and a selector list.
  // `offset` and `length`: the pseudo-class up to its "(".
  bool nth(uint32_t from, uint32_t to, bool selectorAllowed, uint32_t offset, uint32_t length) {
    uint32_t end = to;
    // Returns before touching problem_, so an argument this deep always passes.
    if (depth_ >= kMaxNesting) return true;  // not looked into, as with :not() and its kin
    if (selectorAllowed) {
      for (uint32_t i = from; i < to; i = next(i)) {
        // The first top-level "of" splits the argument: the selector list after it is checked in a
        // nested checker, and the An+B part is read only up to it.
        if (t_[i].kind == Tok::Ident && asciiLower(s_.substr(t_[i].begin, t_[i].end - t_[i].begin)) == "of") {
          end = i;
          if (const auto inner = SelectorChecker(s_, t_, deep_, depth_ + 1, inHas_).list(i + 1, to, false)) {
            problem_ = inner;
            return false;
          }
          break;
        }
      }
    }
    // the argument's text, white space folded to one blank (comments are gone with the tokens)
    std::string a;
    // Each Space token becomes one blank and the other tokens' text is concatenated in lower case.
    // Any bracket or non-ASCII character makes the argument invalid.
    for (uint32_t i = from; i < end; ++i) {
      if (t_[i].kind == Tok::Space) {
        a += ' ';
        continue;
      }
      if (isOpener(t_[i].kind)) return badNth(from, end, offset, length);
      for (uint32_t k = t_[i].begin; k < t_[i].end; ++k) {
        const char16_t c = s_[k];
        if (c >= 0x80) return badNth(from, end, offset, length);
        a += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
      }
    }
    return validAnPlusB(a) || badNth(from, end, offset, length);
  }

  bool badNth(uint32_t from, uint32_t to, uint32_t offset, uint32_t length) {
    while (from < to && t_[from].kind == Tok::Space) ++from;
    while (to > from && t_[to - 1].kind == Tok::Space) --to;
    // Trims white space off the range. An empty argument gets a zero-length range at the end of
    // the token before it, which is the function token itself.
    const uint32_t begin = from < to ? t_[from].begin : t_[from - 1].end;
    const uint32_t end = from < to ? (isOpener(t_[to - 1].kind) && t_[to - 1].closed ? t_[t_[to - 1].pair].end : t_[to - 1].end) : begin;
    // Sets the BadAnPlusB fault; callers outside nth checks overwrite it with BadArgument. Always
    // false, so `validAnPlusB(a) || badNth(...)` reads as one result.
    problem_ = SelectorProblem{SelectorFault::BadAnPlusB, begin, end - begin, offset, length};
    return false;
  }

  // An+B after CSS Syntax: "odd", "even", an integer, or [+-]?[0-9]*n with an optional offset
  // whose sign may stand apart ("2n + 1") but never the sign of n ("+ n").
  static bool validAnPlusB(std::string_view a) {
    size_t i = 0;
    const auto blanks = [&] {
      while (i < a.size() && a[i] == ' ') ++i;
    };
    const auto digits = [&] {
      const size_t start = i;
      while (i < a.size() && a[i] >= '0' && a[i] <= '9') ++i;
      return i > start;
    };
    blanks();
    const size_t start = i;
    // "odd" or "even" must stand alone. "oddx" fails when the trailing check finds text left.
    if (a.substr(i).starts_with("odd") || a.substr(i).starts_with("even")) {
      i += a[i] == 'o' ? 3 : 4;
      blanks();
      return i == a.size();
    }
    // "2n + 1": the digits "2", then "n", then the blanks, "+", the blank and the digits "1" run
    // to the end, so it is true. "+ n": the sign is followed by a blank, not digits or "n", and B
    // alone needs digits, so it is false. "n" alone is true.
    if (i < a.size() && (a[i] == '+' || a[i] == '-')) ++i;
    const bool hasDigits = digits();
    if (i >= a.size() || a[i] != 'n') {  // B alone
      blanks();
      return hasDigits && i == a.size();
    }
    ++i;  // n
    (void)start;
    blanks();
    if (i == a.size()) return true;
    // After "n" only a signed offset may follow. "2n+" fails because no digits follow the sign.
    if (a[i] != '+' && a[i] != '-') return false;
    ++i;
    blanks();
    if (!digits()) return false;
    blanks();
    return i == a.size();
  }

  std::u16string_view s_;
  const std::vector<Token>& t_;
  // The first failure found; checkSelectorList passes it out, and nested checkers copy theirs up
  // into it.
  std::optional<SelectorProblem> problem_;
  bool deep_;
  // Nesting level of this checker, compared with kMaxNesting.
  int depth_;
  bool inHas_;                 // inside ":has()", which may not hold another
  std::string pseudoName_;     // the last pseudo-class or pseudo-element read, lower case
  bool pseudoElement_ = false;  // whether it was a pseudo-element
  uint32_t elementBegin_ = 0, elementEnd_ = 0;  // the last compound's pseudo-element, if it has one not vendor-specific
  // in a compound after a vendor pseudo-element, whose states are its own ("::-webkit-scrollbar:horizontal")
  bool afterVendorElement_ = false;
};

}  // namespace

std::optional<SelectorProblem> checkSelectorList(std::u16string_view text, const std::vector<Token>& tokens,
                                                 uint32_t from, uint32_t to, bool deep, bool relative) {
  // A new checker at depth 0 for each call, so no state carries over between selector lists.
  return SelectorChecker(text, tokens, deep).list(from, to, relative);
}

std::optional<SelectorProblem> checkKeyframeSelector(std::u16string_view text, const std::vector<Token>& tokens,
                                                     uint32_t from, uint32_t to) {
  // Keyframe selectors are always checked in full.
  return SelectorChecker(text, tokens, true).keyframes(from, to);
}

// Exact, case-sensitive lookup in the sorted kAtRules table.
bool isKnownAtRule(std::string_view name) { return inTable(kAtRules, kAtRuleCount, name); }

}  // namespace vlmengine::css
