// At-rule preludes after their grammars (Media Queries level 4, CSS Conditional, CSS Cascade,
// CSS Namespaces, CSS Animations, CSS Paged Media): recursive descent over the prelude's tokens,
// one fault reported per query or prelude, the rule's block checked by the caller all the same.
#include "engine/checks/css/cssatrules.h"

#include "engine/checks/css/cssgrammar.h"
#include "engine/checks/css/cssselectors.h"
#include "engine/core/textutil.h"

namespace vlmengine::css {

namespace {

// Converts each char to one char16_t; here it is used only for ASCII names and keywords.
std::u16string u16(std::string_view s) { return std::u16string(s.begin(), s.end()); }

constexpr int kMaxDepth = 64;  // conditions nested deeper are not looked into

// checkPrelude creates one per prelude. run picks a check by at-rule name, and the checks append
// to out_.problems, plus out_.declarations for @supports. Token ranges are half-open index pairs
// [from, to).
class PreludeChecker {
 public:
  PreludeChecker(std::u16string_view text, const std::vector<Token>& tokens, PreludeFindings& out)
      : s_(text), t_(tokens), out_(out) {}

  // At-rule names not listed here get no check. it holds only top-level non-space tokens, so a
  // parenthesised group counts as one item.
  void run(std::string_view name, uint32_t at, uint32_t from, uint32_t to, bool block) {
    name_ = name;
    at_ = at;
    const Items it = items(from, to);
    if (name == "media") {
      mediaQueryList(from, to);
    } else if (name == "container") {
      container_ = true;
      containerConditions(from, to);
    } else if (name == "import") {
      importPrelude(it, to);
    } else if (name == "supports") {
      // An empty @supports prelude is reported as "Expected a condition".
      if (it.empty()) return invalid(from, to);
      if (!condition(it, 0, it.size(), 0, true)) {
        // Declarations that supportsDeclaration pushed before the condition failed would otherwise
        // be checked as well.
        out_.declarations.clear();  // the one fault is the condition's
        invalid(from, to);
      }
    } else if (name == "namespace") {
      // An optional prefix identifier, then exactly one URL or string. For "svg url(x)", p is 1
      // and the size is 2. An empty prelude fails on p + 1 != 0 before isUrlOrString is called.
      size_t p = 0;
      if (p < it.size() && t_[it[p]].kind == Tok::Ident) ++p;
      if (p + 1 != it.size() || !isUrlOrString(it[p])) invalid(from, to);
    } else if (name == "keyframes") {
      // A single string or custom identifier; "none" and the CSS-wide keywords are rejected
      // through isCustomIdent.
      if (it.size() != 1 || !(t_[it[0]].kind == Tok::String || isCustomIdent(it[0]))) invalid(from, to);
    } else if (name == "page") {
      pageSelectors(from, to);
    } else if (name == "layer") {
      layerNames(it, from, to, block);
    } else if (name == "property" || name == "font-palette-values" || name == "position-try") {
      // Exactly one dashed identifier, such as "--brand".
      if (it.size() != 1 || !isDashedIdent(it[0])) invalid(from, to);
    } else if (name == "counter-style") {
      // the predefined styles that cannot be redefined are reserved
      if (it.size() != 1 || !isCustomIdent(it[0]) || isWord(it[0], "decimal") || isWord(it[0], "disc") ||
          isWord(it[0], "square") || isWord(it[0], "circle") || isWord(it[0], "disclosure-open") ||
          isWord(it[0], "disclosure-closed"))
        invalid(from, to);
    } else if (name == "scope") {
      // "(start)", "to (end)", both or neither; the selectors are written in parentheses
      size_t p = 0;
      // p reaches it.size() only for an empty prelude, "(a)", "to (b)" or "(a) to (b)", giving p =
      // 0, 1, 2 or 3.
      if (p < it.size() && t_[it[p]].kind == Tok::OpenParen) ++p;
      if (p < it.size() && isWord(it[p], "to") && p + 1 < it.size() && t_[it[p + 1]].kind == Tok::OpenParen) p += 2;
      if (p != it.size()) invalid(from, to);
    } else if (name == "font-face" || name == "starting-style" || name == "view-transition") {
      // These at-rules take no prelude at all.
      if (!it.empty()) invalid(from, to);
    }
  }

 private:
  using Items = std::vector<uint32_t>;  // token indices of one nesting level, spaces left out

  Items items(uint32_t from, uint32_t to) const {
    Items out;
    for (uint32_t i = from; i < to; i = next(i))
      if (t_[i].kind != Tok::Space) out.push_back(i);
    return out;
  }
  // Jumps over a whole bracketed group in one step via after(). This keeps every walk at a single
  // nesting level.
  uint32_t next(uint32_t i) const { return isOpener(t_[i].kind) ? t_[i].after() : i + 1; }
  // For a closed opener this is the source end of its matching closer, so ranges cover the whole
  // group. An unclosed opener ends at itself.
  uint32_t endOf(uint32_t i) const { return isOpener(t_[i].kind) && t_[i].closed ? t_[t_[i].pair].end : t_[i].end; }
  // Lower-cased so that keyword comparisons ignore ASCII case.
  std::string word(uint32_t i) const { return asciiLower(s_.substr(t_[i].begin, t_[i].end - t_[i].begin)); }
  // A function token's source includes its trailing '(', hence the -1: "URL(" gives "url".
  std::string functionName(uint32_t i) const { return asciiLower(s_.substr(t_[i].begin, t_[i].end - t_[i].begin - 1)); }
  bool isWord(uint32_t i, std::string_view w) const { return t_[i].kind == Tok::Ident && word(i) == w; }
  bool isDelim(uint32_t i, char16_t c) const { return t_[i].kind == Tok::Delim && s_[t_[i].begin] == c; }
  bool isUrlOrString(uint32_t i) const {
    const Token& t = t_[i];
    // Malformed url and string tokens are accepted as well, as is a url( function.
    if (t.kind == Tok::String || t.kind == Tok::Url || t.kind == Tok::BadUrl || t.kind == Tok::BadString) return true;
    return t.kind == Tok::Function && functionName(i) == "url";
  }
  bool isCustomIdent(uint32_t i) const {
    if (t_[i].kind != Tok::Ident) return false;
    const std::string w = word(i);
    // Rejects the CSS-wide keywords, plus "default" and "none".
    return w != "initial" && w != "inherit" && w != "unset" && w != "default" && w != "revert" && w != "revert-layer" &&
           w != "none";
  }
  bool isDashedIdent(uint32_t i) const {
    // Needs more than the two dashes: "--" alone is rejected, "--x" is accepted.
    return t_[i].kind == Tok::Ident && t_[i].end - t_[i].begin > 2 && s_[t_[i].begin] == u'-' && s_[t_[i].begin + 1] == u'-';
  }

  // The source of [from, to) for a message: blanks folded, long texts shortened.
  std::u16string shown(uint32_t from, uint32_t to) const {
    while (from < to && t_[from].kind == Tok::Space) ++from;
    while (to > from && t_[to - 1].kind == Tok::Space) --to;
    if (from >= to) return {};
    return shownSource(s_.substr(t_[from].begin, span(from, to)));
  }
  // Length of the source of [from, to), spaces at its ends left out by the caller.
  uint32_t span(uint32_t from, uint32_t to) const {
    // Runs from the first token's start to the end of the last non-space item, including any group
    // that item opens. For "a (b)" the length reaches the closing parenthesis.
    uint32_t last = from;
    for (uint32_t i = from; i < to; i = next(i))
      if (t_[i].kind != Tok::Space) last = i;
    return endOf(last) - t_[from].begin;
  }

  // Trims spaces from both ends first. An empty range anchors the problem on the at-keyword token
  // at_.
  void problem(bool warning, uint32_t from, uint32_t to, std::u16string text) {
    while (from < to && t_[from].kind == Tok::Space) ++from;
    while (to > from && t_[to - 1].kind == Tok::Space) --to;
    if (from >= to) {  // nothing there: at the at-keyword
      out_.problems.push_back({warning, t_[at_].begin, t_[at_].end - t_[at_].begin, std::move(text)});
      return;
    }
    out_.problems.push_back({warning, t_[from].begin, span(from, to), std::move(text)});
  }
  // When the range has source text, the message quotes it. Otherwise the message names what the
  // rule expected.
  void invalid(uint32_t from, uint32_t to) {
    const std::u16string what = shown(from, to);
    if (!what.empty()) {
      problem(false, from, to, u"Invalid prelude \"" + what + u"\" for at-rule \"@" + u16(name_) + u"\".");
      return;
    }
    const std::u16string expected = name_ == "supports" ? u"a condition"
                                    : name_ == "namespace" ? u"a URL or a string"
                                    : name_ == "layer" ? u"a layer name"
                                                       : u"a name";
    problem(false, from, to, u"Expected " + expected + u" after \"@" + u16(name_) + u"\".");
  }

  // --- media queries -------------------------------------------------------------------------

  void mediaQueryList(uint32_t from, uint32_t to) {
    uint32_t start = from;
    const bool empty = items(from, to).empty();
    // Tested before the loop because an empty range would otherwise reach mediaQuery and be
    // reported as invalid.
    if (empty) return;  // "@media {": all media
    // Once i reaches to, that position closes the last query, and the step to to + 1 ends the
    // loop. "screen, print" checks [from, comma) and then [comma + 1, to). A trailing comma leaves
    // an empty last query, which query rejects.
    for (uint32_t i = from; i <= to; i = i < to ? next(i) : to + 1) {
      if (i < to && t_[i].kind != Tok::Comma) continue;
      mediaQuery(start, i);
      start = i + 1;
    }
  }

  void mediaQuery(uint32_t from, uint32_t to) {
    const Items it = items(from, to);
    if (!query(it)) {
      problem(false, from, to, u"Invalid media query \"" + shown(from, to) + u"\".");
    }
  }

  // There are two forms. One is an optional not/only, a media type, and optionally "and" plus a
  // condition without "or". The other is a bare condition, where "or" is allowed.
  bool query(const Items& it) {
    if (it.empty()) return false;
    size_t p = 0;
    // "not" followed by a parenthesis starts a condition: "not (color)" takes the lower path,
    // while "not screen" takes this one.
    if (t_[it[0]].kind == Tok::Ident && !(isWord(it[0], "not") && it.size() > 1 && t_[it[1]].kind == Tok::OpenParen)) {
      if (isWord(it[0], "not") || isWord(it[0], "only")) ++p;
      if (p >= it.size() || t_[it[p]].kind != Tok::Ident) return false;
      const std::string type = word(it[p]);
      // These words cannot serve as a media type.
      if (type == "and" || type == "or" || type == "not" || type == "only" || type == "layer") return false;
      static constexpr std::string_view kTypes[] = {"all", "print", "screen", "speech", "tty", "tv", "projection",
                                                    "handheld", "braille", "embossed", "aural"};
      bool known = false;
      for (std::string_view k : kTypes) known = known || k == type;
      // Unknown types are only warned about, and not at all when they start with '-' or a
      // backslash. The query still parses.
      if (!known && !type.empty() && type[0] != '-' && type[0] != '\\')
        problem(true, it[p], it[p] + 1, u"Unknown media type \"" + u16(type) + u"\".");
      ++p;
      if (p == it.size()) return true;
      if (!isWord(it[p], "and") || p + 1 >= it.size()) return false;
      // Passing orAllowed = false makes "screen and (a) or (b)" fail.
      return condition(it, p + 1, it.size(), 0, false, true);
    }
    return condition(it, 0, it.size(), 0, true, true);
  }

  // A condition in it[p, end): "not X", or X joined by "and" only or by "or" only. `media`
  // chooses media features or @supports tests inside the parentheses.
  bool condition(const Items& it, size_t p, size_t end, int depth, bool orAllowed, bool media = false) {
    // Past the depth limit the condition is accepted unchecked.
    if (depth > kMaxDepth) return true;
    if (p >= end) return false;
    // "not X" must be exactly two items, with X in parentheses. It cannot combine with and/or at
    // the same level.
    if (isWord(it[p], "not")) return p + 2 == end && inParens(it[p + 1], depth, media);
    if (!inParens(it[p], depth, media)) return false;
    std::string joiner;
    // Joiners and parenthesised parts alternate. The first joiner fixes all the others, so "(a)
    // and (b) or (c)" fails at "or".
    for (++p; p < end; p += 2) {
      if (t_[it[p]].kind != Tok::Ident) return false;
      const std::string w = word(it[p]);
      if ((w != "and" && w != "or") || (w == "or" && !orAllowed) || (!joiner.empty() && w != joiner)) return false;
      joiner = w;
      if (p + 1 >= end || !inParens(it[p + 1], depth, media)) return false;
    }
    return true;
  }

  bool inParens(uint32_t i, int depth, bool media) {
    const Token& t = t_[i];
    // In media queries any closed function counts. In @supports, supportsFunction decides.
    if (t.kind == Tok::Function) return media ? t.closed : supportsFunction(i);  // <general-enclosed>
    if (t.kind != Tok::OpenParen || !t.closed) return false;
    // The tokens between the parentheses. Everything up to the matching closer is examined, at
    // that inner level.
    const Items inner = items(i + 1, t.pair);
    if (inner.empty()) return false;
    // "((a: b) or (c: d))", "(not (a: b))", "(selector(p))"
    if (t_[inner[0]].kind == Tok::OpenParen || isWord(inner[0], "not") || (!media && t_[inner[0]].kind == Tok::Function))
      return condition(inner, 0, inner.size(), depth + 1, true, media);
    // A leaf: a media feature, or a declaration for @supports.
    return media ? feature(inner, i + 1, t.pair) : supportsDeclaration(inner, t.pair);
  }

  static bool isComparison(char16_t c) { return c == u'<' || c == u'>' || c == u'='; }

  // The inside of "( ... )" holding a media feature: "(color)", "(width: 600px)", "(width >= 600px)",
  // "(400px < width <= 700px)".
  bool feature(const Items& it, uint32_t from, uint32_t to) {
    // The name-only or colon form. "(color)" has one item; "(width: 600px)" has name, colon and
    // value.
    if (t_[it[0]].kind == Tok::Ident && (it.size() == 1 || t_[it[1]].kind == Tok::Colon)) {
      const std::string name = word(it[0]);
      if (it.size() == 1) return featureName(it[0], name, false, false);
      if (it.size() == 2) return false;  // "(width:)"
      if (!featureName(it[0], name, true, false)) return false;
      // The value runs from just after the colon token up to the closing parenthesis.
      featureValue(it[0], name, it[1] + 1, to);
      return true;
    }
    // the range form: values and a name between comparisons
    std::vector<std::pair<uint32_t, uint32_t>> parts;  // token spans
    // The comparison characters found at this level.
    std::vector<char16_t> ops;
    uint32_t start = from;
    for (size_t k = 0; k < it.size(); ++k) {
      const uint32_t i = it[k];
      if (t_[i].kind != Tok::Delim || !isComparison(s_[t_[i].begin])) continue;
      const char16_t op = s_[t_[i].begin];
      parts.emplace_back(start, i);
      start = i + 1;
      // "<=" and ">=" arrive as two delimiter tokens and merge only when they touch in the source.
      // "(width >= 600px)" gives ops {'>'} and the parts "width" and "600px". "< =" leaves an
      // empty part and fails.
      if (op != u'=' && k + 1 < it.size() && isDelim(it[k + 1], u'=') && t_[it[k + 1]].begin == t_[i].end) {
        ++k;
        start = it[k] + 1;
      }
      ops.push_back(op);
    }
    parts.emplace_back(start, to);
    // One or two comparisons are required; more is not a range.
    if (ops.empty() || ops.size() > 2) return false;  // "(min-width 600px)": no colon
    for (const auto& [a, b] : parts)
      if (items(a, b).empty()) return false;
    // Returns the token index when the part is a single identifier, and UINT32_MAX as a "no name"
    // sentinel otherwise.
    const auto single = [&](size_t k) {
      const Items part = items(parts[k].first, parts[k].second);
      return part.size() == 1 && t_[part[0]].kind == Tok::Ident ? part[0] : UINT32_MAX;
    };
    size_t nameAt;
    // With two operators the name must sit in the middle and both operators must point the same
    // way. "400px < width <= 700px" passes; "400px < width > 700px" fails, as does any '='.
    if (ops.size() == 2) {
      if (ops[0] == u'=' || ops[1] == u'=' || (ops[0] == u'<') != (ops[1] == u'<')) return false;
      nameAt = 1;
    } else {
      // With one operator the name comes first when part 0 is a lone identifier. So "600px <=
      // width" gives nameAt 1, while "orientation = landscape" gives 0.
      nameAt = single(0) != UINT32_MAX ? 0 : 1;
    }
    const uint32_t nameToken = single(nameAt);
    if (nameToken == UINT32_MAX) return false;
    const std::string name = word(nameToken);
    if (!featureName(nameToken, name, true, true)) return false;
    for (size_t k = 0; k < parts.size(); ++k)
      if (k != nameAt) featureValue(nameToken, name, parts[k].first, parts[k].second);
    return true;
  }

  // Whether `name` may stand as written; unknown names are warned about and taken.
  bool featureName(uint32_t token, const std::string& name, bool withValue, bool rangeForm) {
    // Names starting with '-' or containing "--" are accepted unchecked.
    if (name.empty() || name[0] == '-' || name.find("--") != std::string::npos) return true;  // vendor-specific
    bool range = false;
    const bool prefixed = name.starts_with("min-") || name.starts_with("max-");
    // A known name fits unless the range form is used on a feature without a range type.
    if (featureGrammar(name, range)) return range || !rangeForm;
    // A min-/max- name needs a range feature and the colon form, so "(min-width: 1px)" passes.
    if (prefixed && featureGrammar(std::string_view(name).substr(4), range)) {
      return range && withValue && !rangeForm;  // "(min-width)" and "(min-width > 1px)" are not queries
    }
    problem(true, token, token + 1,
            (container_ ? u"Unknown container feature \"" : u"Unknown media feature \"") + u16(name) + u"\".");
    // An unknown name gets only a warning, and the feature is still accepted.
    return true;
  }

  void featureValue(uint32_t nameToken, const std::string& name, uint32_t from, uint32_t to) {
    // Skips the same names that featureName accepts unchecked, then resolves min-/max- the same
    // way featureName does.
    if (name.empty() || name[0] == '-' || name.find("--") != std::string::npos) return;
    bool range = false;
    const Node* grammar = featureGrammar(name, range);
    if (!grammar && (name.starts_with("min-") || name.starts_with("max-")))
      grammar = featureGrammar(std::string_view(name).substr(4), range);
    if (!grammar) return;
    // The loop steps into groups with ++i rather than next, so a var() or env() anywhere inside
    // the value skips the check.
    for (uint32_t i = from; i < to; ++i) {  // substitutions are known only when used; "0\0" is an old IE hack
      if (t_[i].kind == Tok::Function && (functionName(i) == "var" || functionName(i) == "env")) return;
      if (s_.substr(t_[i].begin, t_[i].end - t_[i].begin).find(u'\\') != std::u16string_view::npos) return;
    }
    uint32_t first = from;
    while (first < to && t_[first].kind == Tok::Space) ++first;
    uint32_t end = to;
    while (end > first && t_[end - 1].kind == Tok::Space) --end;
    // The value is matched against the grammar without its surrounding spaces.
    if (first >= end || matchesValue(grammar, s_, t_, first, end)) return;
    (void)nameToken;
    problem(false, first, end,
            u"Invalid value \"" + shown(first, end) + u"\" for media feature \"" + u16(name) + u"\".");
  }

  // --- @container ---------------------------------------------------------------------------

  // [ name? query? ]#, each with a name or a query; queries over the container's size features,
  // style() and scroll-state() taken as they come.
  void containerConditions(uint32_t from, uint32_t to) {
    uint32_t start = from;
    // Splits at top-level commas the same way mediaQueryList does.
    for (uint32_t i = from; i <= to; i = i < to ? next(i) : to + 1) {
      if (i < to && t_[i].kind != Tok::Comma) continue;
      const Items it = items(start, i);
      size_t p = 0;
      // A leading identifier other than "not" is a container name. "and", "or" and "none" cannot
      // be names, so p is pushed past the end and the query fails.
      if (!it.empty() && t_[it[0]].kind == Tok::Ident && !isWord(it[0], "not")) {
        const std::string w = word(it[0]);
        p = w == "and" || w == "or" || w == "none" ? it.size() + 1 : 1;
      }
      // A name alone is accepted. Otherwise the rest must be a condition: "sidebar (width >
      // 400px)" is checked from p = 1. An empty part fails.
      const bool ok = p <= it.size() && (p == 1 && it.size() == 1 ? true : condition(it, p, it.size(), 0, true, true));
      if (!ok) problem(false, start, i, u"Invalid container query \"" + shown(start, i) + u"\".");
      start = i + 1;
    }
  }

  // A feature's grammar: the media features, or in @container the size features.
  const Node* featureGrammar(std::string_view name, bool& range) const {
    // Outside @container every media feature is looked up. Inside, only these four names are, with
    // inline-size and block-size using width's grammar.
    if (!container_) return mediaFeatureGrammar(name, range);
    if (name == "inline-size" || name == "block-size") name = "width";
    if (name != "width" && name != "height" && name != "aspect-ratio" && name != "orientation") return nullptr;
    return mediaFeatureGrammar(name, range);
  }

  // --- @supports -----------------------------------------------------------------------------

  // "(name: value)": the declaration is handed to the caller to check.
  bool supportsDeclaration(const Items& it, uint32_t to) {
    // Needs an identifier, then a colon. The recorded triple holds the name token and the value
    // range from after the colon to the closing parenthesis.
    if (t_[it[0]].kind != Tok::Ident || it.size() < 2 || t_[it[1]].kind != Tok::Colon) return false;
    out_.declarations.push_back({it[0], it[1] + 1, to});
    return true;
  }

  // Only an unclosed function fails. Bad selectors in selector() and functions other than
  // font-tech, font-format and at-rule get warnings but are accepted.
  bool supportsFunction(uint32_t i) {
    const Token& t = t_[i];
    if (!t.closed) return false;
    const std::string name = functionName(i);
    if (name == "selector") {
      if (const auto p = checkSelectorList(s_, t_, i + 1, t.pair)) {
        out_.problems.push_back({true, p->offset, p->length,
                                 u"Invalid selector \"" + shown(i + 1, t.pair) + u"\" in \"selector()\"."});
      }
      return true;
    }
    if (name != "font-tech" && name != "font-format" && name != "at-rule")
      problem(true, i, i + 1, u"Unknown function \"" + u16(name) + u"()\" in an @supports condition.");
    return true;
  }

  // --- other preludes ------------------------------------------------------------------------

  // url [layer | layer(name)]? [supports(...)]? media-query-list?
  void importPrelude(const Items& it, uint32_t to) {
    if (it.empty() || !isUrlOrString(it[0])) return;  // reported by the caller already
    size_t p = 1;
    // Accepts either a bare "layer" or "layer(name)"; only the function form's name is checked.
    if (p < it.size() && (isWord(it[p], "layer") || (t_[it[p]].kind == Tok::Function && functionName(it[p]) == "layer"))) {
      if (t_[it[p]].kind == Tok::Function) {
        const Items inner = items(it[p] + 1, t_[it[p]].pair);
        if (!layerName(inner, 0, inner.size())) return invalid(it[0], to);
      }
      ++p;
    }
    if (p < it.size() && t_[it[p]].kind == Tok::Function && functionName(it[p]) == "supports") {
      const Token& f = t_[it[p]];
      const Items inner = items(it[p] + 1, f.pair);
      // supports() holds either a bare declaration or a full condition.
      const bool ok = !inner.empty() && (supportsDeclaration(inner, f.pair) || condition(inner, 0, inner.size(), 0, true));
      if (!ok || !f.closed) return invalid(it[0], to);
      ++p;
    }
    // Whatever remains, from this item to the end, is a media query list.
    if (p < it.size()) mediaQueryList(it[p], to);
  }

  // ident [ "." ident ]*, written without blanks
  bool layerName(const Items& it, size_t p, size_t end) const {
    // An empty range or a non-identifier start is not a name.
    if (p >= end || t_[it[p]].kind != Tok::Ident) return false;
    for (++p; p < end; p += 2) {
      if (!isDelim(it[p], u'.') || p + 1 >= end || t_[it[p + 1]].kind != Tok::Ident) return false;
      // Compares source offsets with the tokens just before and after each dot. "a.b" passes,
      // while "a. b" fails because a space separates the dot from b.
      if (t_[it[p]].begin != t_[it[p] - 1].end || t_[it[p + 1]].begin != t_[it[p]].end) return false;
    }
    return true;
  }

  void layerNames(const Items& it, uint32_t from, uint32_t to, bool block) {
    // An empty prelude is accepted only when a block follows.
    if (it.empty()) {
      if (!block) invalid(from, to);  // "@layer;"
      return;
    }
    size_t start = 0, names = 0;
    // Running k up to it.size() closes the last comma-separated name.
    for (size_t k = 0; k <= it.size(); ++k) {
      if (k < it.size() && t_[it[k]].kind != Tok::Comma) continue;
      if (!layerName(it, start, k)) return invalid(from, to);
      ++names;
      start = k + 1;
    }
    // A block takes at most one name, whereas a statement may list several, as in "@layer a, b;".
    if (block && names > 1) invalid(from, to);
  }

  // [ name? :first|:left|:right|:blank ... ]#, each selector without blanks inside
  void pageSelectors(uint32_t from, uint32_t to) {
    if (items(from, to).empty()) return;  // "@page {"
    uint32_t start = from;
    for (uint32_t i = from; i <= to; i = i < to ? next(i) : to + 1) {
      if (i < to && t_[i].kind != Tok::Comma) continue;
      // One bad selector reports the whole prelude.
      if (!pageSelector(start, i)) return invalid(from, to);
      start = i + 1;
    }
  }

  bool pageSelector(uint32_t from, uint32_t to) {
    while (from < to && t_[from].kind == Tok::Space) ++from;
    while (to > from && t_[to - 1].kind == Tok::Space) --to;
    if (from >= to) return false;
    uint32_t i = from;
    // An optional page name, then colon and identifier pairs. A blank inside, as in "cover
    // :first", fails at the space token.
    if (t_[i].kind == Tok::Ident) ++i;
    while (i < to) {
      if (t_[i].kind != Tok::Colon || i + 1 >= to || t_[i + 1].kind != Tok::Ident) return false;
      const std::string pseudo = word(i + 1);
      if (pseudo != "first" && pseudo != "left" && pseudo != "right" && pseudo != "blank") {
        problem(false, i, i + 2, u"Unknown page pseudo-class \":" + u16(pseudo) + u"\".");
        return true;  // reported: the selector is not called malformed as well
      }
      i += 2;
    }
    return true;
  }

  // Source text; token begin and end offsets index into it.
  std::u16string_view s_;
  const std::vector<Token>& t_;
  PreludeFindings& out_;
  // Views the caller's name, so it is valid only during run.
  std::string_view name_;
  // Index of the at-keyword token, where problems with an empty range are placed.
  uint32_t at_ = 0;
  bool container_ = false;  // features are a container's size features
};

}  // namespace

// A fresh checker per call, so name_, at_ and container_ never carry over from one prelude to the
// next.
void checkPrelude(std::string_view name, std::u16string_view text, const std::vector<Token>& tokens, uint32_t atKeyword,
                  uint32_t from, uint32_t to, bool block, PreludeFindings& out) {
  PreludeChecker(text, tokens, out).run(name, atKeyword, from, to, block);
}

}  // namespace vlmengine::css
