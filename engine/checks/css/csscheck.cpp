// CSS check: the style sheet's structure (blocks, strings, comments), its at-rules and selectors,
// and each declaration's property and value against the grammars from MDN's CSS data.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <string>

#include "engine/checks/html/attrtext.h"
#include "engine/checks/css/cssatrules.h"
#include "engine/checks/css/cssgrammar.h"
#include "engine/checks/css/cssselectors.h"
#include "engine/checks/css/csstokenizer.h"
#include "engine/checks/syntaxcheck.h"
#include "engine/checks/tables.h"
#include "engine/core/textutil.h"

namespace vlmengine {

using namespace css;

namespace {

// Each code after the first takes the next number in order, so a code added between two others
// renumbers every code after it in the messages' checkerCode.
enum CssCode : int32_t {
  kCssUnterminatedComment = 1,
  kCssUnterminatedString,
  kCssUnexpectedClose,
  kCssUnclosedBlock,
  kCssMissingColon,
  kCssUnknownProperty,
  kCssMissingValue,
  kCssUnclosedParen,
  kCssExpectedName,
  kCssInvalidValue,
  kCssMissingSemicolon,
  kCssUnknownAtRule,
  kCssMalformedSelector,
  kCssUnknownPseudoClass,
  kCssUnknownPseudoElement,
  kCssVendorProperty,
  kCssVendorAtRule,
  kCssUnknownDescriptor,
  kCssMissingBlock,
  kCssVendorValue,
  kCssDeclarationOutsideRule,
  kCssInvalidPrelude,
  kCssUnknownMediaFeature,
  kCssMisplacedAtRule,
  kCssMissingDescriptor,
  kCssInvalidSelectorName,
  kCssInvalidNth,
  kCssLimitedValue,
  kCssInvalidPseudoArgument,
  kCssInvalidVarName,
  kCssMisplacedSelector,
  kCssInvalidKeyframeSelector,
  kCssIgnoredImportant,
  kCssInvalidGridAreas,
  kCssInvalidPropertySyntax,
};

// What a block holds.
enum class Body { Rules, Keyframes, Declarations, Descriptors, Skipped };

// Compares only the exact, case-sensitive prefixes listed; callers pass names they have already
// lower-cased, so "-MOZ-x" counts once lowered.
bool isVendorPrefixed(std::string_view name) {
  return name.starts_with("-webkit-") || name.starts_with("-moz-") || name.starts_with("-ms-") ||
         name.starts_with("-o-") || name.starts_with("-khtml-") || name.starts_with("-epub-") || name.starts_with("-apple-");
}

// Drops everything up to the second '-': "-webkit-keyframes" finds '-' at 7 and keeps "keyframes".
// An unprefixed name comes back unchanged, which is how atRule tells whether anything was
// stripped.
std::string_view withoutVendorPrefix(std::string_view name) {
  if (!isVendorPrefixed(name)) return name;
  return name.substr(name.find('-', 1) + 1);
}

// Counted after the increment in Nesting, so 200 levels of rules() and declarations() together are
// walked and the 201st returns without looking at its tokens.
constexpr int kMaxNesting = 200;
// Counts token indices, nested ones included; a longer value is skipped without any message.
constexpr uint32_t kMaxValueTokens = 4096;  // longer values are not matched: the cost stays linear

// The checks of math functions, ranges, at-rule preludes and selector names can be switched off
// for the benchmark alone, which prints the cost with and without them.
bool deepChecks() {
  // Read once, on the first call: any setting of the variable switches the deep checks off for the
  // whole process, and later changes to it have no effect.
  static const bool deep = std::getenv("VLM_ENGINE_CSS_BASELINE") == nullptr;
  return deep;
}

// The margin boxes inside @page.
bool isPageMarginRule(std::string_view name) {
  // Sixteen names, compared exactly; atRule passes the lower-cased name, so "@Top-Left" matches
  // too.
  static constexpr std::string_view kBoxes[] = {
      "top-left-corner", "top-left", "top-center", "top-right", "top-right-corner", "bottom-left-corner",
      "bottom-left", "bottom-center", "bottom-right", "bottom-right-corner", "left-top", "left-middle",
      "left-bottom", "right-top", "right-middle", "right-bottom"};
  for (std::string_view box : kBoxes)
    if (box == name) return true;
  return false;
}

// Counts one level of block nesting while it lives.
class Nesting {
 public:
  // Increments the shared counter and keeps a reference to it; the destructor undoes it, so every
  // return from rules() or declarations(), the early one at the depth limit included, leaves the
  // depth as it found it.
  explicit Nesting(int& depth) : depth_(++depth) {}
  ~Nesting() { --depth_; }
  // Not copyable, so no second object can decrement the same counter twice.
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

 private:
  int& depth_;
};

// Walks one token list from the top: rules() hands at-rules to atRule() and everything else to
// qualifiedRule() or strayDeclarations(), and every block ends in declarations(), then
// declaration() and checkValue(). The flags below are shared by all of these; the ones that hold
// only inside a block (inKeyframe_, warningsOnly_, declared_, guarded_) are saved before the block
// and restored after it. Messages are only ever appended to out_.
class CssChecker {
 public:
  // `offsets` maps each position of `text` to a position in `flat`; it is null when `text` is
  // flat's own text. The flat text and the message vector are held by reference and must outlive
  // the checker.
  CssChecker(const FlatText& flat, std::u16string_view text, const std::vector<uint32_t>* offsets,
             std::vector<Message>& out)
      : flat_(flat), s_(text), offsets_(offsets), out_(out) {}

  // Lexical problems are reported before the structure is walked, so their messages come first;
  // `declarationsOnly` reads the text as a bare declaration list with no selectors.
  void run(uint32_t begin, uint32_t end, bool declarationsOnly) {
    begin_ = begin;
    std::vector<LexProblem> problems;
    t_ = tokenize(s_, begin, end, problems);
    for (const LexProblem& p : problems) reportLex(p);
    const uint32_t n = static_cast<uint32_t>(t_.size());
    if (declarationsOnly) declarations(0, n, Body::Declarations, {});
    else rules(0, n, Body::Rules, true);
  }

 private:
  // --- structure -------------------------------------------------------------------------------

  void rules(uint32_t i, uint32_t to, Body body, bool top) {
    // Declared first so that the depth is counted even when the limit cuts the walk short.
    const Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return;  // beyond any real style sheet; the stack stays bounded
    while (i < to) {
      const Token& t = t_[i];
      // Spaces and stray closers (already reported by the tokenizer) are passed over; the Cdo and
      // Cdc tokens only at the top of the sheet.
      if (t.kind == Tok::Space || t.kind == Tok::StrayClose || (top && (t.kind == Tok::Cdo || t.kind == Tok::Cdc))) {
        ++i;
      } else if (t.kind == Tok::AtKeyword) {
        i = atRule(i, to, top);
      } else if (body == Body::Rules && startsDeclaration(i, to)) {
        i = strayDeclarations(i, to);
        // Stray declarations count as rules, so a later @import or @namespace is reported as
        // misplaced.
        if (top) rulesSeen_ = othersSeen_ = true;
      } else {
        // Every branch returns an index past what it consumed, so the loop always advances.
        i = qualifiedRule(i, to, body);
        if (top) rulesSeen_ = othersSeen_ = true;
      }
    }
  }

  // "name:" with a known property name, where a rule should start: declarations written
  // without a selector and braces.
  bool startsDeclaration(uint32_t i, uint32_t to) const {
    // Only a known property name counts: "foo: bar" is read as a selector.
    if (t_[i].kind != Tok::Ident || !isKnownCssProperty(text(i))) return false;
    const uint32_t k = skipSpace(i + 1, to);
    if (k >= to || t_[k].kind != Tok::Colon) return false;
    // "a:hover {" is a selector; a declaration reaches ';' or the end before any '{'
    for (uint32_t c = k; c < to; c = next(c)) {
      if (t_[c].kind == Tok::OpenCurly) return false;
      if (t_[c].kind == Tok::Semicolon) return true;
    }
    // Reaching the range's end with neither one, as in a trailing "color: red", counts as a
    // declaration.
    return true;
  }

  // Reports the declarations once and checks each; returns the index past them.
  uint32_t strayDeclarations(uint32_t i, uint32_t to) {
    // One message for the whole run of declarations, placed on the first name; each one is still
    // checked below.
    report(t_[i].begin, t_[i].end - t_[i].begin, kTypeError, kCssDeclarationOutsideRule,
           u"Declaration outside a rule: \"" + text(i) + u"\" needs a selector and braces.");
    while (i < to && startsDeclaration(i, to)) {
      uint32_t k = i;
      while (k < to && t_[k].kind != Tok::Semicolon) k = next(k);
      declaration(i, k, Body::Declarations, {});
      // Steps past the ';' and any spaces so the next startsDeclaration test starts on a real
      // token; the first token that does not start a declaration ends the run and goes back to
      // rules().
      i = skipSpace(k < to ? k + 1 : to, to);
    }
    return i;
  }

  // A selector (or keyframe selector) and its block; returns the index past it. A rule nested in a
  // style rule may start its selectors with a combinator ("> li", "+ p").
  uint32_t qualifiedRule(uint32_t i, uint32_t to, Body body, bool nested = false) {
    uint32_t k = i;
    while (k < to && t_[k].kind != Tok::OpenCurly) k = next(k);
    // No block follows: the text up to the last non-space token is reported and the rest of the
    // range is consumed.
    if (k >= to) {
      report(t_[i].begin, length(i, to), kTypeError, kCssMissingBlock,
             u"Expected '{' after \"" + shown(i, to) + u"\".");
      return to;
    }
    // Keyframe bodies take keyframe selectors ("from", "50%"); elsewhere a selector list, where
    // `nested` lets it start with a combinator.
    const auto problem = body == Body::Keyframes ? checkKeyframeSelector(s_, t_, i, k) : checkSelectorList(s_, t_, i, k, deep_, nested);
    if (problem) reportSelector(*problem, i, k);
    const bool outer = inKeyframe_;
    // Only blocks of a keyframes body set this; a rule nested inside such a block gets the Rules
    // body and clears it again.
    inKeyframe_ = body == Body::Keyframes;
    // The block's tokens run up to its matching close token, `pair`.
    declarations(k + 1, t_[k].pair, Body::Declarations, {});
    inKeyframe_ = outer;
    // after() is the index past the block, so the caller resumes behind the '}'.
    return t_[k].after();
  }

  // An at-rule; `nested`: inside a style rule, where group rules hold declarations and rules.
  uint32_t atRule(uint32_t i, uint32_t to, bool top = false, bool nested = false) {
    const Token& at = t_[i];
    // The name after '@', lower-cased with any vendor prefix kept: "@-WEBKIT-Keyframes" gives
    // "-webkit-keyframes".
    const std::string name = asciiLower(s_.substr(at.begin + 1, at.end - at.begin - 1));
    uint32_t k = i + 1;
    while (k < to && t_[k].kind != Tok::OpenCurly && t_[k].kind != Tok::Semicolon) k = next(k);
    const bool block = k < to && t_[k].kind == Tok::OpenCurly;
    // Past the block, past the ';', or the range's end when neither was found.
    const uint32_t after = k >= to ? to : block ? t_[k].after() : k + 1;

    std::string_view base = name;
    // Margin boxes get a declaration block and nothing else: no prelude check, no ordering flags.
    if (isPageMarginRule(base)) {
      if (block) declarations(k + 1, t_[k].pair, Body::Declarations, {});
      return after;
    }
    if (!isKnownAtRule(base)) {
      // A prefixed name may stand for a known one: "@-webkit-keyframes" is checked as "keyframes",
      // while "@-webkit-foo" and "@foo" end up here with a warning.
      base = withoutVendorPrefix(name);
      if (base == name || !isKnownAtRule(base)) {
        const bool vendor = isVendorPrefixed(name);
        report(at.begin, at.end - at.begin, kTypeWarning, vendor ? kCssVendorAtRule : kCssUnknownAtRule,
               (vendor ? u"Unknown vendor-specific at-rule \"" : u"Unknown at-rule \"") + text(i) + u"\".");
        // An unknown at-rule's block is skipped without any check of its contents.
        return after;
      }
    }
    // These three end with ';', so a block after them means the ';' is missing.
    const bool statement = base == "import" || base == "charset" || base == "namespace";
    // For a statement rule with a block the prelude is not checked: its tokens run on into the
    // selector of the rule that follows.
    if (deep_ && !(statement && block)) prelude(base, i, k, block, top);
    // The prelude check runs first, so a rule is never counted against itself; @charset, @import
    // and a blockless @layer set neither flag, and @namespace sets rulesSeen_ but not othersSeen_,
    // so an @import after @namespace is reported and a second @namespace is not.
    if (top && base != "charset" && base != "import" && !(base == "layer" && !block)) {
      rulesSeen_ = true;
      othersSeen_ = othersSeen_ || base != "namespace";
    }
    if (!block) {
      // The @import target is checked even when the deep checks are off.
      if (base == "import" && !importTarget(i + 1, k)) {
        report(at.begin, at.end - at.begin, kTypeError, kCssInvalidValue,
               u"Expected a URL or a string after \"" + text(i) + u"\".");
      }
      return after;
    }
    // The block's inside, without its braces.
    const uint32_t from = k + 1, end = t_[k].pair;
    if (deep_ && statement) {
      // a missing ';' makes the rule that follows this rule's block: lost to the browser; the ';'
      // belongs after the address (@import, @namespace) or the name (@charset)
      uint32_t last = skipSpace(i + 1, k);
      if (base == "namespace" && last < k && t_[last].kind == Tok::Ident) last = skipSpace(last + 1, k);
      if (last >= k) last = i;
      // endOf() ends a function at its ')': for "@import url(a.css) .x {" the message sits right
      // after ')'.
      report(endOf(last), 1, kTypeError, kCssMissingSemicolon,
             u"Missing ';' after \"" + text(i) + u"\": the rule that follows is lost.");
      // The block that belongs to the swallowed rule is still checked, as declarations.
      declarations(from, end, Body::Declarations, {});
      return after;
    }
    if (deep_ && base == "font-face") requiredDescriptors(i, from, end);
    if (deep_ && base == "property") registeredProperty(i, from, end);
    if (base == "supports") {
      // what the condition tests may be used inside without a word about its support
      const size_t guarded = guarded_.size();
      // The test can land on `k`, the '{', which is never a colon, so it stays inside the prelude.
      for (uint32_t c = i + 1; c + 1 < k; ++c)
        if (t_[c].kind == Tok::Ident && t_[skipSpace(c + 1, k)].kind == Tok::Colon) guarded_.push_back(asciiLower(text(c)));
      if (nested) declarations(from, end, Body::Declarations, {});
      else rules(from, end, Body::Rules, false);
      // Truncating back to the saved size keeps the tested properties to this block only.
      guarded_.resize(guarded);
      return after;
    }
    // @scope everywhere, and group rules nested in a style rule, hold declarations as well as
    // rules.
    if (base == "scope" || (nested && (base == "media" || base == "container" || base == "layer" ||
                                       base == "starting-style"))) {
      // as in a style rule: declarations and nested rules ("> img", "& + &")
      declarations(from, end, Body::Declarations, {});
    } else if (base == "media" || base == "document" || base == "container" || base == "layer" || base == "starting-style") {
      rules(from, end, Body::Rules, false);
    } else if (base == "keyframes") {
      rules(from, end, Body::Keyframes, false);
    } else if (base == "font-feature-values" || base == "import" || base == "charset" || base == "namespace") {
      // nested blocks of their own kind, not checked
    } else {
      // All other known at-rules, @font-face, @property and @page among them, hold descriptors
      // looked up by the unprefixed at-rule name.
      declarations(from, end, Body::Descriptors, base);
    }
    return after;
  }

  // The prelude of at-rule `name` in (at, to); its block, if any, is checked all the same.
  void prelude(std::string_view name, uint32_t at, uint32_t to, bool block, bool top) {
    // @charset must be token 0 and start exactly where the checked text starts; when it does not,
    // its prelude is not checked either.
    if (name == "charset" && (at != 0 || t_[at].begin != begin_)) {
      report(t_[at].begin, t_[at].end - t_[at].begin, kTypeError, kCssMisplacedAtRule,
             u"\"@charset\" must be the very first thing in the style sheet.");
      return;
    }
    // Reported when any counted rule came before or the @import is not at the top level; its
    // prelude is still checked below.
    if (name == "import" && (rulesSeen_ || !top)) {
      report(t_[at].begin, t_[at].end - t_[at].begin, kTypeError, kCssMisplacedAtRule,
             u"\"@import\" after other rules is ignored: it must come before them.");
    }
    if (name == "namespace" && (othersSeen_ || !top)) {
      report(t_[at].begin, t_[at].end - t_[at].begin, kTypeError, kCssMisplacedAtRule,
             u"\"@namespace\" after other rules is ignored: it must come before them.");
    }
    PreludeFindings found;
    checkPrelude(name, s_, t_, at, at + 1, to, block, found);
    for (const PreludeProblem& p : found.problems) {
      // The message text chooses the code: media and container feature messages get their own.
      const bool feature = p.text.starts_with(u"Unknown media feature") || p.text.starts_with(u"Unknown container");
      report(p.offset, p.length, p.warning ? kTypeWarning : kTypeError,
             feature ? kCssUnknownMediaFeature : kCssInvalidPrelude, p.text);
    }
    // a condition may test what the browser lacks: its declarations only warn
    const bool outer = warningsOnly_;
    warningsOnly_ = true;
    // The declaration runs from its name token to the end of its value.
    for (const SupportsDeclaration& d : found.declarations) declaration(d.name, d.to, Body::Declarations, {});
    warningsOnly_ = outer;
  }

  // @font-face without "font-family" or "src" is dropped.
  void requiredDescriptors(uint32_t at, uint32_t from, uint32_t to) {
    bool family = false, src = false;
    // next() stays on the block's level; only "name :" pairs are looked at, names in any case, and
    // values are not read.
    for (uint32_t c = from; c < to; c = next(c)) {
      if (t_[c].kind != Tok::Ident) continue;
      const uint32_t k = skipSpace(c + 1, to);
      if (k >= to || t_[k].kind != Tok::Colon) continue;
      const std::string name = asciiLower(text(c));
      family = family || name == "font-family";
      src = src || name == "src";
    }
    // Two entries, null when present; each missing descriptor gets its own message on the
    // at-keyword, so a block with neither gets two.
    for (const char16_t* missing : {family ? nullptr : u"font-family", src ? nullptr : u"src"}) {
      if (!missing) continue;
      report(t_[at].begin, t_[at].end - t_[at].begin, kTypeError, kCssMissingDescriptor,
             u"Missing descriptor \"" + std::u16string(missing) + u"\" in \"@font-face\".");
    }
  }

  // @property: "syntax" and "inherits" are required, and "initial-value" unless the syntax is
  // "*"; the initial value must match the syntax. Without them the browser drops the rule.
  void registeredProperty(uint32_t at, uint32_t from, uint32_t to) {
    // UINT32_MAX means not found; `syntax` keeps the first token of its value, `inherits` only its
    // colon, since only its presence matters, and `initial` the token after its colon, with
    // `initialEnd` at its ';' or `to`.
    uint32_t syntax = UINT32_MAX, inherits = UINT32_MAX, initial = UINT32_MAX, initialEnd = to;
    for (uint32_t c = from; c < to; c = next(c)) {
      if (t_[c].kind != Tok::Ident) continue;
      const uint32_t k = skipSpace(c + 1, to);
      if (k >= to || t_[k].kind != Tok::Colon) continue;
      const std::string name = asciiLower(text(c));
      uint32_t end = k;
      while (end < to && t_[end].kind != Tok::Semicolon) end = next(end);
      // A repeated descriptor overwrites the earlier one.
      if (name == "syntax") syntax = skipSpace(k + 1, end);
      if (name == "inherits") inherits = k;
      if (name == "initial-value") initial = k + 1, initialEnd = end;
      // Jumps to the ';' (or the last token) so that next() resumes after this declaration instead
      // of reading "name:" pairs in its value.
      c = end < to ? end : to - 1;
    }
    const auto missing = [&](const char16_t* name) {
      report(t_[at].begin, t_[at].end - t_[at].begin, kTypeError, kCssMissingDescriptor,
             u"Missing descriptor \"" + std::u16string(name) + u"\" in \"@property\".");
    };
    if (syntax == UINT32_MAX) missing(u"syntax");
    if (inherits == UINT32_MAX) missing(u"inherits");
    // Only a quoted syntax is read; an unquoted one gets no further check here.
    if (syntax == UINT32_MAX || syntax >= to || t_[syntax].kind != Tok::String) return;
    std::u16string_view written = s_.substr(t_[syntax].begin + 1, t_[syntax].end - t_[syntax].begin - 1);
    // Drops the quotes: the opening one by the +1, the closing one only when the last character
    // equals it, since an unterminated string has none; "'<length>'" gives "<length>".
    if (!written.empty() && written.back() == s_[t_[syntax].begin]) written.remove_suffix(1);  // the closing quote
    std::u16string_view unknownType;
    // A syntax holding a backslash is not parsed here and passes as valid.
    if (written.find(u'\\') == std::u16string_view::npos && !isCustomSyntax(written, unknownType)) {
      // the browser drops the rule: its initial value is not looked at
      report(t_[syntax].begin, t_[syntax].end - t_[syntax].begin, kTypeError, kCssInvalidPropertySyntax,
             u"Invalid value \"" + text(syntax) + u"\" for descriptor \"syntax\"" +
                 (unknownType.empty() ? u"." : u": unknown type \"" + std::u16string(unknownType) + u"\"."));
      return;
    }
    // True when the first character that is not a space, tab or newline is '*'; a syntax of blanks
    // alone is not universal.
    const bool universal = written.find_first_not_of(u" \t\n") != std::u16string_view::npos &&
                           written.substr(written.find_first_not_of(u" \t\n")).starts_with(u'*');
    if (initial == UINT32_MAX) {
      // Without an initial value only a universal syntax passes.
      if (!universal) missing(u"initial-value");
      return;
    }
    const uint32_t first = skipSpace(initial, initialEnd), last = lastNonSpace(initial, initialEnd);
    // Nothing to match for a universal syntax, an empty value or a value checkable() refuses, such
    // as one using var().
    if (universal || first >= initialEnd || !checkable(first, last + 1)) return;
    // A nonzero result means the value matched the syntax.
    if (matchesCustomSyntax(written, s_, t_, first, last + 1) != 0) return;
    // The range runs from the first token to the end of the last, its closing bracket included.
    report(t_[first].begin, endOf(last) - t_[first].begin, kTypeError, kCssInvalidValue,
           u"Invalid value \"" + shown(first, last + 1) + u"\" for descriptor \"initial-value\": it does not match the syntax \"" +
               std::u16string(written) + u"\".");
  }

  bool importTarget(uint32_t i, uint32_t to) const {
    while (i < to && t_[i].kind == Tok::Space) ++i;
    if (i >= to) return false;
    const Token& t = t_[i];
    // The tokenizer has already reported bad strings and URLs, so they count as a target here
    // without a second message.
    if (t.kind == Tok::String || t.kind == Tok::Url || t.kind == Tok::BadUrl || t.kind == Tok::BadString) return true;
    // "url(" as a function token, e.g. a quoted address inside url(), compared without case.
    return t.kind == Tok::Function && asciiLower(s_.substr(t.begin, t.end - t.begin)) == "url(";
  }

  // A declaration list; nested at-rules and rules are allowed (CSS nesting).
  void declarations(uint32_t i, uint32_t to, Body body, std::string_view atName) {
    const Nesting nesting(depth_);
    if (depth_ > kMaxNesting) return;
    // Each block keeps its own list of the property names declared so far; the outer block's list
    // is restored at the end.
    std::vector<std::string> declared;
    std::vector<std::string>* const outer = declared_;
    declared_ = &declared;
    while (i < to) {
      const Token& t = t_[i];
      // Separators and stray tokens between declarations are passed over.
      if (t.kind == Tok::Space || t.kind == Tok::Semicolon || t.kind == Tok::StrayClose || t.kind == Tok::Cdo ||
          t.kind == Tok::Cdc) {
        ++i;
        continue;
      }
      if (t.kind == Tok::AtKeyword) {
        // Only a style rule's body is `nested`; in a descriptor block an at-rule is not read as a
        // nested group rule.
        i = atRule(i, to, false, body == Body::Declarations);
        continue;
      }
      // a custom property's value may hold blocks; anything else with a block is a nested rule
      const bool custom = t.kind == Tok::Ident && startsWith(i, u"--");
      uint32_t k = i;
      while (k < to && t_[k].kind != Tok::Semicolon && (custom || t_[k].kind != Tok::OpenCurly)) k = next(k);
      // A '{' before any ';' means a nested rule; qualifiedRule scans again from `i` and may
      // accept a leading combinator.
      if (k < to && t_[k].kind == Tok::OpenCurly && !custom) {
        i = qualifiedRule(i, to, Body::Rules, true);
        continue;
      }
      declaration(i, k, body, atName);
      // Past the ';', or to the range's end for a last declaration without one.
      i = k < to ? k + 1 : to;
    }
    declared_ = outer;
  }

  // --- declarations ----------------------------------------------------------------------------

  // One declaration in [i, to); a missing ';' makes it several, checked one after the other.
  void declaration(uint32_t i, uint32_t to, Body body, std::string_view atName) {
    // A missing ';' makes one range hold several declarations; each pass checks one and jumps to
    // the next name.
    for (;;) {
      const Token& nameToken = t_[i];
      const bool hack = nameToken.kind == Tok::Delim && (s_[nameToken.begin] == u'*' || s_[nameToken.begin] == u'_');
      // "*zoom: 1" and "_height: 1px" are skipped without a message.
      if (hack || (nameToken.kind == Tok::Ident && s_[nameToken.begin] == u'_')) return;  // old IE hacks
      if (nameToken.kind != Tok::Ident) {
        report(nameToken.begin, nameToken.end - nameToken.begin, kTypeError, kCssExpectedName, u"Expected a property name.");
        return;
      }
      const std::u16string name = text(i);
      const uint32_t k = skipSpace(i + 1, to);
      // Without a colon nothing of the declaration is checked.
      if (k >= to || t_[k].kind != Tok::Colon) {
        report(nameToken.begin, nameToken.end - nameToken.begin, kTypeError, kCssMissingColon,
               u"Expected ':' after \"" + name + u"\".");
        return;
      }
      const uint32_t valueFrom = k + 1;
      // A custom property's value is never checked, nor is its name added to the block's list.
      if (startsWith(i, u"--")) return;  // custom property: any value
      const std::string lname = asciiLower(name);

      // A second "name:" inside the value: the ';' before it is missing.
      uint32_t nextName = UINT32_MAX, valueTo = to;
      // The first colon of this level whose left neighbour is an identifier marks a following
      // declaration: in "color: red background: blue" the colon after "background" ends the value
      // at "red", the message sits after "red", and the loop goes on at "background". Colons
      // inside functions are skipped by next().
      for (uint32_t c = valueFrom; c < to; c = next(c)) {
        if (t_[c].kind != Tok::Colon) continue;
        const uint32_t prev = lastNonSpace(valueFrom, c);
        // A colon after a non-identifier, or after "progid" in a filter value, leaves the value
        // whole.
        if (prev == UINT32_MAX || t_[prev].kind != Tok::Ident || isLegacyFilter(lname, prev)) break;
        const uint32_t before = lastNonSpace(valueFrom, prev);
        // "a: b: c" has nothing before "b", so the value stays "b: c".
        if (before == UINT32_MAX) break;
        report(endOf(before), 1, kTypeError, kCssMissingSemicolon, u"Missing ';' after the value of \"" + name + u"\".");
        nextName = prev;
        valueTo = before + 1;
        break;
      }
      checkValue(i, name, lname, valueFrom, valueTo, body, atName);
      // Added after the value check, so limitedValue sees only the earlier declarations of the
      // block as fallbacks.
      if (declared_ && !warningsOnly_) declared_->push_back(lname);
      if (nextName == UINT32_MAX) return;
      i = nextName;
    }
  }

  // "progid:..." filters hold colons that do not start a new declaration.
  bool isLegacyFilter(const std::string& property, uint32_t ident) const {
    return (property == "filter" || property == "-ms-filter") && asciiLower(text(ident)) == "progid";
  }

  void checkValue(uint32_t nameIndex, const std::u16string& name, const std::string& lname, uint32_t from,
                  uint32_t to, Body body, std::string_view atName) {
    const Token& nameToken = t_[nameIndex];
    // "!important" at the end
    uint32_t last = lastNonSpace(from, to);
    // Matches "!important" in any case and with spaces after the '!'; the value then ends before
    // the '!'.
    if (last != UINT32_MAX && t_[last].kind == Tok::Ident && asciiLower(text(last)) == "important") {
      const uint32_t bang = lastNonSpace(from, last);
      if (bang != UINT32_MAX && t_[bang].kind == Tok::Delim && s_[t_[bang].begin] == u'!') {
        to = bang;
        // In a keyframe the declaration is dropped, not the flag, so the warning names the
        // declaration.
        if (inKeyframe_ && deep_) {
          report(t_[bang].begin, t_[last].end - t_[bang].begin, kTypeWarning, kCssIgnoredImportant,
                 u"\"!important\" in a keyframe: the browser ignores the declaration \"" + name + u"\".");
        }
      }
    }
    const uint32_t first = skipSpace(from, to);
    // Also catches "color: !important", whose value is empty once the flag is cut off.
    if (first >= to) {
      report(nameToken.begin, nameToken.end - nameToken.begin, kTypeError, kCssMissingValue,
             u"Missing value for \"" + name + u"\".");
      return;
    }
    const Node* grammar = nullptr;
    const bool descriptor = body == Body::Descriptors;
    // Lookup order: the at-rule's descriptor, then the property, then the property without its
    // prefix, so "-webkit-transition" is checked against "transition".
    if (descriptor) grammar = descriptorGrammar(atName, lname);
    if (!grammar) grammar = propertyGrammar(lname);
    if (!grammar) grammar = propertyGrammar(withoutVendorPrefix(lname));
    if (!grammar) {
      // A known property without a grammar is not checked and not reported.
      if (lname.empty() || isKnownCssProperty(name)) return;  // known, but without a grammar: not checked
      if (isVendorPrefixed(lname)) {
        report(nameToken.begin, nameToken.end - nameToken.begin, kTypeWarning, kCssVendorProperty,
               u"Unknown vendor-specific property \"" + name + u"\".");
      } else if (descriptor && !atName.empty()) {
        report(nameToken.begin, nameToken.end - nameToken.begin, kTypeWarning, kCssUnknownDescriptor,
               u"Unknown descriptor \"" + name + u"\" in \"@" + u16(atName) + u"\".");
      } else {
        report(nameToken.begin, nameToken.end - nameToken.begin, kTypeWarning, kCssUnknownProperty,
               u"Unknown property \"" + name + u"\".");
      }
      return;
    }
    // Values with unknown parts and very long values get no message.
    if (!checkable(from, to) || to - from > kMaxValueTokens) return;
    if ((lname == "filter" || lname == "-ms-filter") && asciiLower(text(first)) == "progid") return;  // old IE filters
    // Only with the deep checks: with them off, such values go on to the grammar match.
    if (deep_ && hasEscapeHack(first, to)) return;  // "1px \9": meant for old IE, dropped by the rest
    const uint32_t end = lastNonSpace(from, to) + 1;
    // A single CSS-wide keyword is accepted for every property and descriptor.
    if (end == first + 1 && t_[first].kind == Tok::Ident) {
      const std::string word = asciiLower(text(first));
      if (word == "inherit" || word == "initial" || word == "unset" || word == "revert" || word == "revert-layer") return;
    }
    if (matchesValue(grammar, s_, t_, first, end, deep_)) {
      // The extra checks run only for values that matched and only for properties, not
      // descriptors.
      if (deep_ && !descriptor) limitedValue(name, lname, first, end);
      if (deep_ && !descriptor && (lname == "grid-template-areas" || lname == "grid-template" || lname == "grid"))
        gridAreas(name, first, end);
      return;
    }
    // "-webkit-sticky", or any value of "-webkit-box-pack": browser-specific forms, not wrong
    const bool vendor = isVendorPrefixed(lname) || hasVendorWord(first, end);
    report(t_[first].begin, endOf(end - 1) - t_[first].begin, vendor ? kTypeWarning : kTypeError,
           vendor ? kCssVendorValue : kCssInvalidValue,
           (vendor ? u"Vendor-specific value \"" : u"Invalid value \"") + shown(first, end) +
               (descriptor && descriptorGrammar(atName, lname) ? u"\" for descriptor \"" : u"\" for property \"") + name +
               u"\".");
  }

  // A value that matched, with a keyword or function that not every browser takes: a warning
  // naming it, unless an @supports condition around it tests the property (or this is the test),
  // or the block declared the property before it: a fallback for the browsers that drop it.
  void limitedValue(const std::u16string& name, const std::string& lname, uint32_t first, uint32_t end) {
    const std::span<const LimitedValue> limited = limitedValues(lname);
    // No message when the property has no listed values, or inside an @supports condition.
    if (limited.empty() || warningsOnly_) return;
    if (std::find(guarded_.begin(), guarded_.end(), lname) != guarded_.end()) return;
    // An earlier declaration of the same property in this block is a fallback: "x: a; x: b" warns
    // about neither when only the second value is listed.
    if (declared_ && std::find(declared_->begin(), declared_->end(), lname) != declared_->end()) return;
    // Steps one token at a time, so words inside functions count too.
    for (uint32_t i = first; i < end; ++i) {
      const Token& t = t_[i];
      if (t.kind != Tok::Ident && t.kind != Tok::Function) continue;
      // A function token's text ends with '(', so appending ")" makes the listed form "name()".
      const std::string word = asciiLower(text(i)) + (t.kind == Tok::Function ? ")" : "");
      for (const LimitedValue& v : limited) {
        // The first listed word found gives one warning for the whole value.
        if (v.word != word) continue;
        report(t_[first].begin, endOf(end - 1) - t_[first].begin, kTypeWarning, kCssLimitedValue,
               (v.newer ? u"Value \"" : u"Legacy value \"") + shown(first, end) + u"\" for property \"" + name +
                   (v.newer ? u"\" is supported by one browser engine only." : u"\": current browsers map it to a standard value."));
        return;
      }
    }
  }

  // The strings of a grid's areas: each row as many cells as the others, each named area a
  // rectangle; otherwise the browser drops the declaration.
  void gridAreas(const std::u16string& name, uint32_t first, uint32_t end) {
    // Each string token of the value is one row; other tokens, such as line names and track sizes
    // in "grid-template", are passed over.
    std::vector<std::vector<std::u16string_view>> rows;  // cell names, "" for a "." cell
    std::u16string fault;
    for (uint32_t i = first; i < end && fault.empty(); i = next(i)) {
      if (t_[i].kind != Tok::String) continue;
      std::u16string_view inside = s_.substr(t_[i].begin + 1, t_[i].end - t_[i].begin - 1);
      if (!inside.empty() && inside.back() == s_[t_[i].begin]) inside.remove_suffix(1);  // the closing quote
      // A row with an escape stops the check with no message.
      if (inside.find(u'\\') != std::u16string_view::npos) return;  // escapes: not read here
      std::vector<std::u16string_view>& row = rows.emplace_back();
      for (size_t k = 0; k < inside.size();) {
        const char16_t c = inside[k];
        size_t e = k + 1;
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
          k = e;
          continue;
        }
        const auto nameChar = [](char16_t ch) {
          return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'-' ||
                 ch == u'_' || ch >= 0x80;
        };
        // A run of dots is one empty cell: "a ... b" has three cells.
        if (c == u'.') {
          while (e < inside.size() && inside[e] == u'.') ++e;
          row.emplace_back();
        } else if (nameChar(c)) {
          while (e < inside.size() && nameChar(inside[e])) ++e;
          row.push_back(inside.substr(k, e - k));
        } else {
          // Any other character is reported and ends the reading of the rows.
          fault = u"\"" + std::u16string(1, c) + u"\" is neither a cell name nor \".\"";
          break;
        }
        k = e;
      }
      if (fault.empty() && row.empty()) fault = u"a row has no cells";
      // Every row is compared with the first: "a a" then "b" gives two cells against one.
      if (fault.empty() && row.size() != rows.front().size()) fault = u"the rows have different numbers of cells";
    }
    // A value without strings, such as "none", has no areas to check.
    if (rows.empty()) return;
    // How many cells each name takes, the empty name included.
    std::map<std::u16string_view, size_t> cells;  // of each named area
    for (const auto& row : rows)
      for (std::u16string_view area : row) ++cells[area];
    for (size_t r = 0; r < rows.size() && fault.empty(); ++r) {
      for (size_t c = 0; c < rows[r].size() && fault.empty(); ++c) {
        const std::u16string_view area = rows[r][c];
        // Empty cells are skipped, and so is any cell with the same name to its left or above: it
        // is not its area's top-left corner.
        if (area.empty() || (c > 0 && rows[r][c - 1] == area) || (r > 0 && rows[r - 1][c] == area)) continue;
        // the area's first cell: it spans right and down from here, and its cells are all there are
        size_t width = 1, height = 1;
        while (c + width < rows[r].size() && rows[r][c + width] == area) ++width;
        while (r + height < rows.size() && rows[r + height][c] == area) ++height;
        // The rectangle from the corner must hold exactly all the name's cells: for rows "a a" and
        // "a b", "a" spans 2 by 2 but has only 3 cells; for "a b a", the first "a" spans 1 by 1
        // but the name has 2 cells.
        bool filled = cells[area] == width * height;
        for (size_t y = r; y < r + height && filled; ++y)
          for (size_t x = c; x < c + width && filled; ++x) filled = rows[y][x] == area;
        if (!filled) fault = u"area \"" + std::u16string(area) + u"\" is not a rectangle";
      }
    }
    if (fault.empty()) return;
    report(t_[first].begin, endOf(end - 1) - t_[first].begin, kTypeError, kCssInvalidGridAreas,
           u"Invalid value \"" + shown(first, end) + u"\" for property \"" + name + u"\": " + fault + u".");
  }

  // Old IE hacks put an escape where a value never has one ("1px \9", "0\0").
  bool hasEscapeHack(uint32_t from, uint32_t to) const {
    // Only identifiers, dimensions and hashes count, nested ones included.
    for (uint32_t i = from; i < to; ++i)
      if ((t_[i].kind == Tok::Ident || t_[i].kind == Tok::Dimension || t_[i].kind == Tok::Hash) &&
          s_.substr(t_[i].begin, t_[i].end - t_[i].begin).find(u'\\') != std::u16string_view::npos)
        return true;
    return false;
  }

  bool hasVendorWord(uint32_t from, uint32_t to) const {
    // Names are lowered first, so "-WEBKIT-box" counts.
    for (uint32_t i = from; i < to; ++i)
      if ((t_[i].kind == Tok::Ident || t_[i].kind == Tok::Function) && isVendorPrefixed(asciiLower(text(i)))) return true;
    return false;
  }

  // Values with substitutions (var(), env(), attr()) are only known when used; values the
  // tokenizer already reported are not checked again.
  // A var() whose name lacks "--" is reported here.
  bool checkable(uint32_t from, uint32_t to) {
    bool substituted = false;
    for (uint32_t i = from; i < to; ++i) {
      const Token& t = t_[i];
      // Tokens the tokenizer already reported, and brackets it found unclosed, stop the check at
      // once.
      if (t.kind == Tok::BadString || t.kind == Tok::BadUrl || t.kind == Tok::StrayClose) return false;
      if (isOpener(t.kind) && !t.closed) return false;
      if (t.kind == Tok::Function) {
        // The name without its '('; a function starting with '-', as vendor functions do, is also
        // treated as a substitution.
        const std::string f = asciiLower(s_.substr(t.begin, t.end - t.begin - 1));
        // Scanning goes on after a substitution is found, so every var() of the value has its name
        // checked.
        if (f == "var") varName(i);
        if (f == "var" || f == "env" || f == "attr" || f == "if" || f == "expression" || f.starts_with("-")) substituted = true;
      }
    }
    return !substituted;
  }

  // "var(brand)": the browser takes only a custom property's name, "--brand".
  void varName(uint32_t function) {
    // Only with the deep checks; checkable() calls it for every var() regardless.
    if (!deep_) return;
    const uint32_t first = skipSpace(function + 1, t_[function].pair);
    // The first non-space token inside the parentheses must be an identifier starting with "--".
    if (first < t_[function].pair && t_[first].kind == Tok::Ident && startsWith(first, u"--")) return;
    const uint32_t last = first < t_[function].pair ? lastNonSpace(first, t_[function].pair) : UINT32_MAX;
    // "var()" with only spaces inside has no name at all.
    if (last == UINT32_MAX) {
      report(t_[function].begin, t_[function].end - t_[function].begin, kTypeError, kCssInvalidVarName,
             u"Missing custom property name in \"var()\".");
      return;
    }
    // The name runs to the first comma of this level: in "var(brand, red)" it is "brand", and the
    // fallback is left out of the message.
    uint32_t nameEnd = first + 1;  // the name, up to a comma
    while (nameEnd <= last && t_[nameEnd].kind != Tok::Comma) nameEnd = next(nameEnd);
    const uint32_t nameLast = lastNonSpace(first, nameEnd);
    report(t_[first].begin, endOf(nameLast) - t_[first].begin, kTypeError, kCssInvalidVarName,
           u"Invalid custom property name \"" + shown(first, nameEnd) + u"\" in \"var()\": it must start with \"--\".");
  }

  // --- helpers ---------------------------------------------------------------------------------

  uint32_t next(uint32_t i) const { return isOpener(t_[i].kind) ? t_[i].after() : i + 1; }
  uint32_t skipSpace(uint32_t i, uint32_t to) const {
    while (i < to && t_[i].kind == Tok::Space) ++i;
    return i;
  }
  // The last token of this nesting level before `to` that is not a space; UINT32_MAX when none.
  uint32_t lastNonSpace(uint32_t from, uint32_t to) const {
    uint32_t found = UINT32_MAX;
    for (uint32_t i = from; i < to; i = next(i))
      if (t_[i].kind != Tok::Space) found = i;
    return found;
  }
  bool startsWith(uint32_t i, std::u16string_view prefix) const {
    return s_.substr(t_[i].begin, t_[i].end - t_[i].begin).starts_with(prefix);
  }
  std::u16string text(uint32_t i) const { return std::u16string(s_.substr(t_[i].begin, t_[i].end - t_[i].begin)); }
  uint32_t length(uint32_t from, uint32_t to) const {
    const uint32_t last = lastNonSpace(from, to);
    // From the first token to the end of the last non-space one; 1 when the range is blank, so a
    // message always marks something.
    return last == UINT32_MAX ? 1 : t_[last].end - t_[from].begin;
  }
  // An opener that is closed ends at its close token: "rgb(" ends after its ')'.
  uint32_t endOf(uint32_t i) const { return isOpener(t_[i].kind) && t_[i].closed ? t_[t_[i].pair].end : t_[i].end; }

  // The source of tokens [from, to) for a message: blanks folded, long texts shortened.
  std::u16string shown(uint32_t from, uint32_t to) const {
    from = skipSpace(from, to);
    const uint32_t last = lastNonSpace(from, to);
    if (last == UINT32_MAX) return {};
    // The text is cut from the source between the first and last non-space tokens; shownSource()
    // then shortens it for the message.
    return shownSource(s_.substr(t_[from].begin, endOf(last) - t_[from].begin));
  }

  void reportSelector(const SelectorProblem& p, uint32_t from, uint32_t to) {
    const std::u16string name(s_.substr(p.offset, p.length));
    // inside :is() or :where() the browser drops only that selector of the list, not the rule
    const MessageType type = p.forgiven ? kTypeWarning : kTypeError;
    switch (p.fault) {
      case SelectorFault::UnknownPseudoClass:
        report(p.offset, p.length, type, kCssUnknownPseudoClass, u"Unknown pseudo-class \"" + name + u"\".");
        break;
      case SelectorFault::UnknownPseudoElement:
        report(p.offset, p.length, type, kCssUnknownPseudoElement, u"Unknown pseudo-element \"" + name + u"\".");
        break;
      case SelectorFault::Malformed:
        report(p.offset, p.length, type, kCssMalformedSelector, u"Malformed selector \"" + shown(from, to) + u"\".");
        break;
      case SelectorFault::BadIdentifier:
        report(p.offset, p.length, type, kCssInvalidSelectorName,
               (name[0] == u'#' ? u"Invalid ID selector \"" : u"Invalid class selector \"") + name +
                   u"\": a name cannot start with a digit.");
        break;
      case SelectorFault::BadAnPlusB:
      case SelectorFault::BadArgument: {
        const std::u16string pseudo(s_.substr(p.nameOffset, p.nameLength));
        // At least one unit long, so an empty argument still marks its place; an empty span says
        // "Missing value".
        report(p.offset, std::max<uint32_t>(p.length, 1), type,
               p.fault == SelectorFault::BadAnPlusB ? kCssInvalidNth : kCssInvalidPseudoArgument,
               (name.empty() ? u"Missing value" : u"Invalid value \"" + name + u"\"") +
                   (pseudo.starts_with(u"::") ? u" for pseudo-element \"" : u" for pseudo-class \"") + pseudo + u"()\".");
        break;
      }
      case SelectorFault::AfterPseudoElement:
        report(p.offset, p.length, type, kCssMisplacedSelector,
               u"\"" + name + u"\" cannot follow pseudo-element \"" + std::u16string(s_.substr(p.nameOffset, p.nameLength)) +
                   u"\".");
        break;
      case SelectorFault::NestedHas:
        report(p.offset, p.length, type, kCssMisplacedSelector, u"Pseudo-class \":has()\" cannot be nested in \":has()\".");
        break;
      case SelectorFault::KeyframeRange:
        report(p.offset, p.length, type, kCssInvalidKeyframeSelector,
               u"Invalid keyframe selector \"" + name + u"\": it must be from 0% to 100%.");
        break;
    }
  }

  void reportLex(const LexProblem& p) {
    switch (p.fault) {
      case LexFault::UnclosedComment:
        report(p.offset, 2, kTypeError, kCssUnterminatedComment, u"Unterminated comment: '/*' has no '*/'.");
        break;
      case LexFault::UnclosedString:
        report(p.offset, p.length, kTypeError, kCssUnterminatedString, u"Unterminated string.");
        break;
      case LexFault::UnclosedBlock:
        if (p.bracket == u'{') {
          report(p.offset, 1, kTypeError, kCssUnclosedBlock, u"Missing '}' for the block opened here.");
        } else {
          // A bracket other than '{' is '[' or '(', each named with its own closer.
          const std::u16string open(1, p.bracket), close(1, p.bracket == u'[' ? u']' : u')');
          report(p.offset, 1, kTypeError, kCssUnclosedParen, u"Missing '" + close + u"' for the '" + open + u"' opened here.");
        }
        break;
      case LexFault::UnexpectedClose: {
        const std::u16string close(1, p.bracket), open(1, p.bracket == u'}' ? u'{' : p.bracket == u']' ? u'[' : u'(');
        report(p.offset, 1, kTypeError, kCssUnexpectedClose,
               u"Unexpected '" + close + u"' without a matching '" + open + u"'.");
        break;
      }
    }
  }

  void report(uint32_t offset, uint32_t length, int32_t type, int32_t code, std::u16string text) {
    // Inside an @supports condition every error becomes a warning, whichever check produced it.
    if (warningsOnly_ && type == kTypeError) type = kTypeWarning;
    size_t at = offset;
    int32_t units = static_cast<int32_t>(length);
    if (offsets_) {
      // Both ends are mapped through the table and clamped to its last entry, so the length
      // becomes the distance in the flat text, where a character reference in an attribute takes
      // more units than the character it stands for.
      at = (*offsets_)[std::min<size_t>(offset, offsets_->size() - 1)];
      const size_t stop = (*offsets_)[std::min<size_t>(offset + length, offsets_->size() - 1)];
      units = static_cast<int32_t>(stop - at);
    }
    out_.push_back(messageAt(flat_, at, units, type, Checker::Css, code, std::move(text)));
  }

  const FlatText& flat_;
  // Every token offset indexes this text, which is either the flat text or the decoded attribute
  // value.
  std::u16string_view s_;
  const std::vector<uint32_t>* offsets_;
  std::vector<Message>& out_;
  // Each token's pair and after() refer to indices in this vector.
  std::vector<Token> t_;
  int depth_ = 0;
  uint32_t begin_ = 0;          // where the checked text starts
  // Captured when the checker is built, from the once-read environment switch.
  bool deep_ = deepChecks();
  bool rulesSeen_ = false;      // a rule other than @charset, @import and @layer statements at the top
  bool othersSeen_ = false;     // such a rule other than @namespace
  std::vector<std::string> guarded_;  // properties the @supports conditions around tested
  std::vector<std::string>* declared_ = nullptr;  // the properties the current block declared so far
  bool warningsOnly_ = false;   // inside an @supports condition
  bool inKeyframe_ = false;     // in a keyframe's block, where "!important" voids a declaration
};

}  // namespace

// Turns a flat-text offset into a line and character; originalLine starts equal to the line.
Message messageAt(const FlatText& flat, size_t offset, int32_t length, int32_t type, Checker checker,
                  int32_t code, std::u16string text) {
  Message m;
  flat.position(offset, m.line, m.character);
  m.originalLine = m.line;
  m.length = length;
  m.type = type;
  m.checker = checker;
  m.checkerCode = code;
  m.text = std::move(text);
  return m;
}

// The tokens index the flat text itself, so no offset table is needed.
void checkCss(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  CssChecker(flat, flat.text(), nullptr, out).run(static_cast<uint32_t>(begin), static_cast<uint32_t>(end), false);
}

// The attribute value is decoded into its own text and checked from 0 as a bare declaration list;
// the offsets table maps each message back into the flat text.
void checkCssDeclarations(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  const AttributeText value = decodeAttribute(flat.text(), begin, end);
  CssChecker(flat, value.text, &value.offsets, out).run(0, static_cast<uint32_t>(value.text.size()), true);
}

}  // namespace vlmengine
