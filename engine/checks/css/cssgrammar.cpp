// The value definition syntax: grammars parsed once from the generated tables, and a matcher that
// follows every way a grammar can consume a value (sets of end positions, no backtracking stack).
#include "engine/checks/css/cssgrammar.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/checks/css/cssdata.h"
#include "engine/checks/css/cssmath.h"
#include "engine/core/textutil.h"

namespace vlmengine::css {

// Data types the grammars use but do not define, checked by code.
enum class Native : uint8_t {
  // Each value names a check made on a single item in Matcher::native, except AnyValue, which
  // matchOnce treats as one or more items. None means the type is looked up among the data's own
  // grammars instead.
  None, Length, Percentage, LengthPercentage, Number, Integer, Angle, Time, Frequency, Resolution, Flex, Dimension,
  String, Url, Ident, CustomIdent, DashedIdent, HexColor, HashToken, AnyValue, Zero, UnicodeRange, AnyOne,
};

// One parsed grammar node. Every Node lives in Grammars::nodes_ and nodes point to each other by
// raw pointer, so they stay valid as long as the grammars() static does.
struct Node {
  // Brackets: "'[' ... ']'", one [] block holding what kids[0] matches (grid line names).
  enum Kind : uint8_t { Keyword, Literal, Type, Prop, Function, Brackets, Seq, All, Any, One };
  Kind kind;
  bool comma = false;  // "#": repetitions separated by commas
  // The node's own multiplier: how many times it repeats, with kUnbounded for no upper limit.
  // Exactly 1..1 without comma means the node is matched once and repeat() is skipped.
  uint16_t min = 1, max = 1;
  // Set by Grammars::resolve for Type and Prop nodes. It is either a built-in token check, or
  // AnyOne when no grammar by that name exists.
  Native native = Native::None;
  std::string name;  // keyword, literal, type or property name, function name ("" for a bare parenthesis)
  // Function and Brackets hold one kid, their inside. Seq, All, Any and One hold their parts. A
  // Seq made by wrap holds the single node it repeats.
  std::vector<const Node*> kids;
  const Node* target = nullptr;  // Type and Prop: the grammar referred to
  bool ranged = false;            // Type: "<length [0,∞]>"; the bounds hold for the numbers it takes
  // Inclusive bounds in the token's own units, with ±HUGE_VAL for an open end. They are only read
  // when ranged is set.
  double low = 0, high = 0;
  std::vector<std::string> excluded;  // Type: "<custom-ident except none>"; words it does not take
};

namespace {

// Largest uint16_t, used as max for *, +, # and '{m,}'. repeat() also stops once the count passes
// the item count plus one, so it never loops this many times on real input.
constexpr uint16_t kUnbounded = 0xFFFF;

// The data types a registered custom property's syntax may name.
constexpr std::string_view kSyntaxTypes[] = {"angle", "color", "custom-ident", "image", "integer", "length",
                                             "length-percentage", "number", "percentage", "resolution", "string",
                                             "time", "transform-function", "transform-list", "url"};

// Parses each table's syntax text into Nodes, then resolves type and property references in a
// second pass. The second pass is needed because a grammar may name a type or property that is
// parsed later.
class Grammars {
 public:
  Grammars() {
    // Each map is keyed by the table's name. A repeated name keeps the last grammar parsed.
    for (size_t i = 0; i < kPropertyCount; ++i) properties_[std::string(kProperties[i].name)] = parse(kProperties[i].syntax);
    for (size_t i = 0; i < kTypeCount; ++i) types_[std::string(kTypes[i].name)] = parse(kTypes[i].syntax);
    for (size_t i = 0; i < kDescriptorCount; ++i) descriptors_[std::string(kDescriptors[i].name)] = parse(kDescriptors[i].syntax);
    for (size_t i = 0; i < kMediaFeatureCount; ++i) {
      const std::string_view syntax = kMediaFeatures[i].syntax;
      // The text starts with a kind word and a blank, for example 'range <length>', which parses
      // '<length>' and marks the feature as a range. Without a blank, blank + 1 wraps to 0 and the
      // whole text is parsed.
      const size_t blank = syntax.find(' ');
      features_[std::string(kMediaFeatures[i].name)] = {parse(syntax.substr(blank + 1)), syntax.starts_with("range")};
    }
    // the data types a registered custom property's syntax may name, each alone, "+" and "#"
    for (std::string_view type : kSyntaxTypes) {
      // Three forms per type, for example '<length>', '<length>+' and '<length>#'. They are parsed
      // by the same parser so that matchesCustomSyntax can look them up by their exact text.
      for (std::string_view multiplier : {"", "+", "#"}) {
        // transform-list takes no multiplier, the same rule isCustomSyntax applies.
        if (type == "transform-list" && !multiplier.empty()) continue;
        const std::string component = "<" + std::string(type) + ">" + std::string(multiplier);
        syntaxComponents_[component] = parse(component);
      }
    }
    // Runs only after all parsing, so every type and property name already has its grammar in the
    // maps.
    for (Node& n : nodes_) resolve(n);
  }

  // These lookups compare names exactly as stored and return nullptr for unknown names.
  const Node* property(std::string_view name) const { return find(properties_, name); }
  const Node* type(std::string_view name) const { return find(types_, name); }
  const Node* syntaxComponent(std::string_view component) const { return find(syntaxComponents_, component); }
  // The key is 'at-rule descriptor', as built by descriptorGrammar.
  const Node* descriptor(std::string_view key) const { return find(descriptors_, key); }
  // range is written only when the feature is found; on nullptr the caller's value is left as it
  // was.
  const Node* feature(std::string_view name, bool& range) const {
    const auto it = features_.find(name);
    if (it == features_.end()) return nullptr;
    range = it->second.second;
    return it->second.first;
  }

 private:
  // std::less<> lets the map be searched with a string_view without building a std::string.
  static const Node* find(const std::map<std::string, const Node*, std::less<>>& map, std::string_view name) {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
  }

  // Fills target or native for Type and Prop nodes only. length-percentage is tested first, so it
  // becomes one native type even if the data defines a grammar for it.
  void resolve(Node& n) {
    if (n.kind == Node::Type && n.name == "length-percentage") {  // one type, so that calc() may mix both
      n.native = Native::LengthPercentage;
    } else if (n.kind == Node::Prop) {
      n.target = property(n.name);
      // A property name with no grammar matches any single item.
      if (!n.target) n.native = Native::AnyOne;
    } else if (n.kind == Node::Type) {
      n.native = nativeOf(n.name);
      if (n.native == Native::None) {
        n.target = find(types_, n.name);
        if (!n.target) n.native = Native::AnyOne;  // a type the data does not define: accept one value
      }
    }
  }

  // Maps built-in type names, and their -token variants, to the token checks in Matcher::native.
  // Names missing here return None and must be defined by the data.
  static Native nativeOf(const std::string& name) {
    static const std::unordered_map<std::string, Native> kNatives = {
        {"length", Native::Length}, {"percentage", Native::Percentage}, {"number", Native::Number},
        {"number-token", Native::Number}, {"integer", Native::Integer}, {"angle", Native::Angle},
        {"time", Native::Time}, {"frequency", Native::Frequency}, {"resolution", Native::Resolution},
        {"flex", Native::Flex}, {"dimension", Native::Dimension}, {"dimension-token", Native::Dimension},
        {"string", Native::String}, {"string-token", Native::String}, {"url", Native::Url},
        {"ident", Native::Ident}, {"ident-token", Native::Ident}, {"custom-ident", Native::CustomIdent},
        {"dashed-ident", Native::DashedIdent}, {"custom-property-name", Native::DashedIdent},
        {"hex-color", Native::HexColor}, {"hash-token", Native::HashToken},
        {"declaration-value", Native::AnyValue}, {"any-value", Native::AnyValue}, {"zero", Native::Zero},
        {"urange", Native::UnicodeRange}, {"unicode-range-token", Native::UnicodeRange},
    };
    const auto it = kNatives.find(name);
    return it == kNatives.end() ? Native::None : it->second;
  }

  // deque::emplace_back never moves existing elements, so pointers returned earlier stay valid
  // while more nodes are made.
  Node* make(Node::Kind kind, std::string name = {}) {
    nodes_.emplace_back();
    nodes_.back().kind = kind;
    nodes_.back().name = std::move(name);
    return &nodes_.back();
  }

  // Recursive descent over one syntax text; precedence from loose to tight: | then || then &&
  // then juxtaposition.
  const Node* parse(std::string_view syntax) {
    // s_ and i_ are shared by all the parse helpers and reset here for each syntax text.
    s_ = syntax;
    i_ = 0;
    const Node* n = parseOne();
    return n;
  }

  // Skips space, newline and tab between grammar terms.
  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n' || s_[i_] == '\t')) ++i_;
  }
  // Consumes word after blanks if it comes next. A single '|' refuses the start of '||', so a One
  // split never cuts an Any combinator in half.
  bool take(std::string_view word) {
    blanks();
    if (s_.substr(i_, word.size()) != word) return false;
    if (word == "|" && s_.substr(i_, 2) == "||") return false;
    i_ += word.size();
    return true;
  }
  // A single part is returned as itself, so 'a' alone stays a leaf. The const_cast works because
  // every kid points into nodes_, which this class owns and edits while parsing.
  Node* combine(Node::Kind kind, std::vector<const Node*> kids) {
    if (kids.size() == 1) return const_cast<Node*>(kids[0]);
    Node* n = make(kind);
    n->kids = std::move(kids);
    return n;
  }
  // '|' binds loosest: 'a b | c' becomes One{Seq{a,b}, c}.
  Node* parseOne() {
    std::vector<const Node*> kids{parseAny()};
    while (take("|")) kids.push_back(parseAny());
    return combine(Node::One, std::move(kids));
  }
  // '||' means one or more of the parts, in any order.
  Node* parseAny() {
    std::vector<const Node*> kids{parseAll()};
    while (take("||")) kids.push_back(parseAll());
    return combine(Node::Any, std::move(kids));
  }
  // '&&' means all of the parts, in any order.
  Node* parseAll() {
    std::vector<const Node*> kids{parseSeq()};
    while (take("&&")) kids.push_back(parseSeq());
    return combine(Node::All, std::move(kids));
  }
  // Reads juxtaposed terms until the text ends, a closing bracket or parenthesis appears, or a
  // combinator follows.
  Node* parseSeq() {
    std::vector<const Node*> kids;
    for (;;) {
      blanks();
      // Testing '|' here also stops on '||', which parseAny then takes.
      if (i_ >= s_.size() || s_[i_] == ']' || s_[i_] == ')' || s_[i_] == '|' || s_.substr(i_, 2) == "&&") break;
      kids.push_back(parseTerm());
    }
    if (kids.empty()) return make(Node::Seq);  // an empty group matches nothing consumed
    const auto isLiteral = [](const Node* n, std::string_view text) {
      return n->kind == Node::Literal && n->name == text && n->min == 1 && n->max == 1;
    };
    // Both quoted literals must have no multiplier. For example "'[' <custom-ident>* ']'" yields a
    // Brackets node whose kid is the starred custom-ident.
    if (kids.size() >= 2 && isLiteral(kids.front(), "[") && isLiteral(kids.back(), "]")) {
      // the tokenizer makes "[a b]" one block: match its inside as a whole
      Node* block = make(Node::Brackets);
      std::vector<const Node*> inside(kids.begin() + 1, kids.end() - 1);
      // An empty pair gets an empty Seq, which ends at 0 and so matches only an empty block.
      block->kids = {inside.empty() ? make(Node::Seq) : combine(Node::Seq, std::move(inside))};
      return block;
    }
    return combine(Node::Seq, std::move(kids));
  }
  // Applies a run of multipliers after a primary. Each one after the first wraps the node in a new
  // Seq, so 'a+#' keeps both the '+' and the '#'.
  Node* parseTerm() {
    Node* n = parsePrimary();
    for (;;) {
      if (i_ >= s_.size()) break;
      const char c = s_[i_];
      uint16_t mn, mx;
      if (c == '?') mn = 0, mx = 1;
      else if (c == '*') mn = 0, mx = kUnbounded;
      else if (c == '+') mn = 1, mx = kUnbounded;
      else if (c == '#') mn = 1, mx = kUnbounded;
      else if (c == '!') { ++i_; continue; }  // "required non-empty group": the group is never empty here
      else if (c == '{') {
        // Handles '{m}', '{m,}' and '{m,n}'. For example '{1,4}' gives min 1 and max 4, and '{2,}'
        // gives min 2 and kUnbounded.
        const size_t close = s_.find('}', i_);
        const std::string_view inside = s_.substr(i_ + 1, close - i_ - 1);
        const size_t commaAt = inside.find(',');
        mn = static_cast<uint16_t>(std::stoi(std::string(inside.substr(0, commaAt))));
        if (commaAt == std::string_view::npos) mx = mn;
        else if (commaAt + 1 == inside.size()) mx = kUnbounded;
        else mx = static_cast<uint16_t>(std::stoi(std::string(inside.substr(commaAt + 1))));
        i_ = close + 1;
        // After '#', braces narrow the comma list itself instead of wrapping it, so
        // '<length>#{1,4}' means one to four comma-separated lengths.
        if (n->comma && n->min == 1 && n->max == kUnbounded) {  // "#{m,n}"
          n->min = mn, n->max = mx;
          continue;
        }
        // Otherwise the braces bound the node itself if it has no multiplier yet, or a fresh
        // wrapper if it has one.
        n = wrap(n);
        n->min = mn, n->max = mx;
        continue;
      } else {
        break;
      }
      // Steps past the multiplier character, then the loop looks for another.
      ++i_;
      n = wrap(n);
      // Only '#' sets comma, which makes repeat() require a Comma item between repetitions.
      n->min = mn, n->max = mx, n->comma = c == '#';
    }
    return n;
  }
  // A node that can take a multiplier of its own.
  Node* wrap(Node* n) {
    // A node without a multiplier can take one directly. Otherwise a Seq with the node as its sole
    // kid carries the new multiplier; a one-kid Seq matches exactly what its kid matches.
    if (n->min == 1 && n->max == 1 && !n->comma) return n;
    Node* g = make(Node::Seq);
    g->kids = {n};
    return g;
  }
  // Reads one term: a bracketed group, an angle-bracketed type or property, a quoted literal, a
  // function with its argument grammar, a keyword, or one other character as a literal.
  Node* parsePrimary() {
    blanks();
    const char c = s_[i_];
    if (c == '[') {
      ++i_;
      // The group's inside is a full grammar, so '|', '||' and '&&' inside the brackets bind
      // within it.
      Node* inner = parseOne();
      take("]");
      return wrap(inner);  // a fresh node for the group's own multiplier
    }
    if (c == '<') {
      const size_t close = s_.find('>', i_);
      std::string_view inside = s_.substr(i_ + 1, close - i_ - 1);
      i_ = close + 1;
      // <'name'> refers to a property's grammar. The quotes are cut and the name is lowercased, so
      // "<'margin-top'>" becomes Prop 'margin-top'.
      if (inside.starts_with('\'')) return make(Node::Prop, lowerAscii(inside.substr(1, inside.size() - 2)));
      const size_t blank = inside.find(' ');  // "<length [0,∞]>"
      Node* type = make(Node::Type, std::string(inside.substr(0, blank)));
      // rangeOf only acts on a '[lo,hi]' form and ignores any other text after the name.
      if (blank != std::string_view::npos) rangeOf(inside.substr(blank + 1), *type);
      if (blank != std::string_view::npos && inside.substr(blank + 1).starts_with("except ")) {
        // 'except ' is seven characters and follows the blank, hence blank + 8. For example
        // '<custom-ident except none>' excludes 'none'.
        for (std::string_view words = inside.substr(blank + 8); !words.empty();) {
          const size_t comma = words.find(',');
          type->excluded.push_back(lowerAscii(words.substr(0, comma)));
          words = comma == std::string_view::npos ? std::string_view() : words.substr(comma + 1);
        }
      }
      return type;
    }
    if (c == '\'') {
      const size_t close = s_.find('\'', i_ + 1);
      Node* n = make(Node::Literal, std::string(s_.substr(i_ + 1, close - i_ - 1)));
      i_ = close + 1;
      return n;
    }
    const auto nameChar = [](char ch) {
      return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_';
    };
    size_t k = i_;
    while (k < s_.size() && nameChar(s_[k])) ++k;
    // A '(' with no name before it opens a bare parenthesis group, stored as a Function with an
    // empty name.
    if (k == i_ && c == '(') ++k;  // a bare parenthesis block
    // A name directly followed by '(' is a function whose argument grammar runs up to the matching
    // ')'.
    if (k < s_.size() && s_[k] == '(') {
      Node* f = make(Node::Function, lowerAscii(s_.substr(i_, k - i_)));
      i_ = k + 1;
      f->kids = {parseOne()};
      take(")");
      return f;
    }
    if (k == i_) {  // ',' '/' and other single characters
      ++i_;
      return make(Node::Literal, std::string(1, c));
    }
    // Keywords are stored lowercased; matching against values folds case anyway.
    Node* n = make(Node::Keyword, lowerAscii(s_.substr(i_, k - i_)));
    i_ = k;
    return n;
  }

  // "[0,∞]", "[0s,∞]", "[1,1000]", "[-∞,∞]"
  static void rangeOf(std::string_view text, Node& n) {
    const size_t comma = text.find(',');
    // Text not in the '[lo,hi]' form leaves the node unranged.
    if (!text.starts_with('[') || comma == std::string_view::npos) return;
    const auto bound = [](std::string_view b) {
      // An open end gives HUGE_VAL, or -HUGE_VAL when written with a leading '-', so every finite
      // number compares inside that side.
      if (b.find("\xE2\x88\x9E") != std::string_view::npos) return b.starts_with('-') ? -HUGE_VAL : HUGE_VAL;
      return std::strtod(std::string(b).c_str(), nullptr);  // a unit after the number is left out
    };
    n.ranged = true;
    // For example '[0s,∞]' gives low 0, because strtod stops at the 's', and high +HUGE_VAL.
    n.low = bound(text.substr(1, comma - 1));
    n.high = bound(text.substr(comma + 1, text.find(']') - comma - 1));
  }

  // Owns every Node. A deque is used so that growth never moves nodes that other nodes already
  // point to.
  std::deque<Node> nodes_;
  std::map<std::string, const Node*, std::less<>> properties_, types_, descriptors_, syntaxComponents_;
  std::map<std::string, std::pair<const Node*, bool>, std::less<>> features_;  // grammar, whether a range
  // The parse cursor: the syntax text being read and the position in it.
  std::string_view s_;
  size_t i_ = 0;
};

// Constructed on the first call and kept for the rest of the program.
const Grammars& grammars() {
  static const Grammars g;
  return g;
}

// End positions, each once.
using Ends = std::vector<uint32_t>;
// Linear search keeps each end once. A set holds at most the item count plus one positions.
void add(Ends& ends, uint32_t p) {
  if (std::find(ends.begin(), ends.end(), p) == ends.end()) ends.push_back(p);
}

// Folds only ASCII A-Z on both sides; every other character must be equal. Sizes must match, so a
// prefix never counts.
bool equalsNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    char y = b[i];
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != static_cast<unsigned char>(y)) return false;
  }
  return true;
}

bool isOneOf(std::u16string_view word, std::initializer_list<std::string_view> list) {
  for (std::string_view w : list)
    if (equalsNoCase(word, w)) return true;
  return false;
}

// Matches the items of one value against a grammar. For a start position it computes every end
// position the grammar can reach, and a value matches when the item count is among those ends. It
// also caches math-function types per token and carries the current range down through nested
// types.
class Matcher {
 public:
  // tokens is held by reference, so it must outlive the Matcher.
  Matcher(std::u16string_view text, const std::vector<Token>& tokens, bool deep) : s_(text), t_(tokens), deep_(deep) {}

  using Items = std::vector<uint32_t>;  // token indices of one nesting level, spaces left out

  // An opener token counts as one item, and the scan jumps to its after() index, so tokens nested
  // inside it never appear at this level.
  Items items(uint32_t from, uint32_t to) const {
    Items out;
    for (uint32_t i = from; i < to;) {
      if (t_[i].kind != Tok::Space) out.push_back(i);
      i = isOpener(t_[i].kind) ? t_[i].after() : i + 1;
    }
    return out;
  }

  // Adds every end n can reach from p to out without clearing it, so callers can gather the ends
  // of several nodes into one set.
  void match(const Node* n, const Items& it, uint32_t p, Ends& out) {
    if (++depth_ > 400) {  // a grammar this deep is beyond the data's own; accept rather than guess
      for (uint32_t q = p; q <= it.size(); ++q) add(out, q);
      --depth_;
      return;
    }
    // Nodes without a multiplier go straight to matchOnce; all others go through repeat.
    if (n->min == 1 && n->max == 1 && !n->comma) {
      matchOnce(n, it, p, out);
    } else {
      repeat(n, it, p, out);
    }
    --depth_;
  }

 private:
  // Works breadth-first over repetition counts. frontier holds the ends after count repetitions,
  // each round matches n once more from each of them, and ends are reported once count reaches
  // min. For '<length>{2,3}' on '1px 2px 3px', count 1 gives {1}, count 2 gives {2} (reported) and
  // count 3 gives {3} (reported).
  void repeat(const Node* n, const Items& it, uint32_t p, Ends& out) {
    // Zero repetitions end where they start.
    if (n->min == 0) add(out, p);
    Ends frontier{p};
    std::vector<bool> seen(it.size() + 1);  // ends already reached with enough repetitions
    seen[p] = true;
    for (uint32_t count = 1; count <= n->max && !frontier.empty(); ++count) {
      Ends next;
      for (uint32_t q : frontier) {
        uint32_t start = q;
        // With '#', each repetition after the first must start at a Comma item, which is consumed.
        // So '1px, 2px' (three items) reaches end 3.
        if (n->comma && count > 1) {
          if (q >= it.size() || t_[it[q]].kind != Tok::Comma) continue;
          start = q + 1;
        }
        Ends once;
        // Calls matchOnce rather than match: match would apply n's own multiplier again instead of
        // taking one repetition.
        matchOnce(n, it, start, once);
        for (uint32_t r : once) {
          if (r == q && count > n->min) continue;  // an empty repetition adds nothing
          // Once enough repetitions are made, an end already reached yields nothing new, so it is
          // not expanded again. This keeps '*' and '+' finite.
          if (count >= n->min && seen[r] && r != q) continue;
          add(next, r);
        }
      }
      if (count >= n->min)
        for (uint32_t r : next) add(out, r);
      for (uint32_t r : next) seen[r] = true;
      frontier = std::move(next);
      // A non-empty repetition consumes at least one item, so past items.size() + 1 rounds no new
      // end can appear.
      if (count >= n->min && count > it.size() + 1) break;
    }
  }

  // Matches n exactly once, ignoring its multiplier, and adds each reachable end to out.
  void matchOnce(const Node* n, const Items& it, uint32_t p, Ends& out) {
    switch (n->kind) {
      case Node::Keyword:
        // A keyword matches only an Ident token, compared case-insensitively.
        if (p < it.size() && t_[it[p]].kind == Tok::Ident && equalsNoCase(text(it[p]), n->name)) add(out, p + 1);
        return;
      case Node::Literal:
        if (p < it.size() && literal(t_[it[p]], n->name)) add(out, p + 1);
        return;
      // Needs a closed [] block whose whole inside matches the kid. The block is a single item, so
      // success ends at p + 1.
      case Node::Brackets: {
        if (p >= it.size()) return;
        const Token& tok = t_[it[p]];
        if (!tok.closed || tok.kind != Tok::OpenSquare) return;
        // The inside runs from the token after the opener up to its pair.
        const Items inner = items(it[p] + 1, tok.pair);
        Ends ends;
        match(n->kids[0], inner, 0, ends);
        if (std::find(ends.begin(), ends.end(), inner.size()) != ends.end()) add(out, p + 1);
        return;
      }
      case Node::Function: {
        if (p >= it.size()) return;
        const Token& tok = t_[it[p]];
        const bool bare = n->name.empty();
        // A bare group needs an open parenthesis token, a named one a Function token. The name is
        // compared without the function token's last character.
        if (!tok.closed || tok.kind != (bare ? Tok::OpenParen : Tok::Function)) return;
        if (!bare && !equalsNoCase(std::u16string_view(s_.data() + tok.begin, tok.end - tok.begin - 1), n->name)) return;
        const Items inner = items(it[p] + 1, tok.pair);
        // 'from' as the first argument of a colour function starts the relative form, for example
        // 'rgb(from red r g b / 50%)'.
        if (!inner.empty() && t_[inner[0]].kind == Tok::Ident && equalsNoCase(text(inner[0]), "from")) {
          const std::string_view channels = relativeChannels(n->name);
          if (!channels.empty()) {  // a relative colour: checked here, not against the absolute forms
            if (relativeColor(n->name, channels, inner)) add(out, p + 1);
            return;
          }
        }
        Ends ends;
        // The whole argument list must be consumed; a match of only part of the inside does not
        // count.
        match(n->kids[0], inner, 0, ends);
        if (std::find(ends.begin(), ends.end(), inner.size()) != ends.end()) add(out, p + 1);
        return;
      }
      case Node::Type:
      case Node::Prop:
        // For a ranged type defined by the data, range_ passes its bounds down to the native
        // tokens inside. It is restored afterwards so that sibling nodes are not bounded by it.
        if (n->target) {
          const Node* outer = range_;
          if (n->ranged) range_ = n;  // "<number [0,∞]>" through a type defined by the data
          match(n->target, it, p, out);
          range_ = outer;
        } else if (n->native == Native::AnyValue) {
          const bool fresh = out.empty();  // then every end is new: no need to look
          // AnyValue takes one or more items, so it adds every end from p + 1 up to the last item.
          for (uint32_t q = p + 1; q <= it.size(); ++q) fresh ? out.push_back(q) : add(out, q);
        } else if (p < it.size() && native(n->native, it[p]) && inRange(n->ranged ? n : range_, t_[it[p]]) &&
                   !excluded(n, it[p])) {
          add(out, p + 1);
        }
        return;
      case Node::Seq: {
        // Threads the set of positions through each kid in order. For '<length> <length>' on two
        // items, starting at 0 gives {1}, then {2}.
        Ends at{p};
        for (const Node* kid : n->kids) {
          Ends next;
          const bool comma = kid->kind == Node::Literal && kid->name == ",";
          for (uint32_t q : at) {
            match(kid, it, q, next);
            if (comma && (q == p || q == it.size())) add(next, q);  // a comma next to nothing is left out
          }
          at = std::move(next);
          // No position survived this kid, so the sequence fails and adds nothing.
          if (at.empty()) return;
        }
        for (uint32_t q : at) add(out, q);
        return;
      }
      case Node::One:
        // The ends of '|' are the union of every alternative's ends.
        for (const Node* kid : n->kids) match(kid, it, p, out);
        return;
      case Node::All:
      case Node::Any: {
        // every order of the parts: states (parts used, position)
        const uint32_t full = (1u << n->kids.size()) - 1;
        // States are explored breadth-first, and each (parts used, position) pair is kept once, so
        // every order is tried without repeating work.
        std::vector<std::pair<uint32_t, uint32_t>> states{{0, p}};
        for (size_t k = 0; k < states.size(); ++k) {
          const auto [used, q] = states[k];
          // A state that has used every part cannot grow any further.
          if (used == full) continue;
          for (size_t j = 0; j < n->kids.size(); ++j) {
            if (used & (1u << j)) continue;
            Ends ends;
            match(n->kids[j], it, q, ends);
            for (uint32_t r : ends) {
              const std::pair<uint32_t, uint32_t> state{used | (1u << j), r};
              if (std::find(states.begin(), states.end(), state) == states.end()) states.push_back(state);
            }
          }
        }
        for (const auto& [used, q] : states)
          if (n->kind == Node::All ? used == full : used != 0) add(out, q);
        return;
      }
    }
  }

  std::u16string_view text(uint32_t index) const {
    const Token& t = t_[index];
    return std::u16string_view(s_.data() + t.begin, t.end - t.begin);
  }

  // The channel keywords of a colour function's relative form ("rgb(from red r g b)"); empty for
  // other functions. color() takes its channels after the colour space.
  static std::string_view relativeChannels(std::string_view function) {
    if (function == "rgb" || function == "rgba") return "r g b";
    if (function == "hsl" || function == "hsla") return "h s l";
    if (function == "hwb") return "h w b";
    if (function == "lab" || function == "oklab") return "l a b";
    if (function == "lch" || function == "oklch") return "l c h";
    // A non-empty marker, so that color() takes the relative path; relativeColor swaps it for the
    // colour space's channel names.
    if (function == "color") return "-";
    return {};
  }

  // "from <color>", three channels and an optional "/ alpha": each channel a number, a percentage,
  // an angle, "none", a channel keyword of the origin colour or a math function over them.
  bool relativeColor(std::string_view function, std::string_view channels, const Items& inner) {
    // The origin colour is matched with the data's own color grammar, starting after 'from' at
    // item 1, and every end it can reach is tried in turn.
    const Node* color = grammars().type("color");
    if (!color || inner.size() < 2) return false;
    Ends origins;
    match(color, inner, 1, origins);
    for (uint32_t p : origins) {
      std::string_view names = channels;
      if (function == "color") {  // the colour space names the channels
        if (p >= inner.size() || t_[inner[p]].kind != Tok::Ident) continue;
        const std::u16string_view space = text(inner[p]);
        if (isOneOf(space, {"srgb", "srgb-linear", "display-p3", "display-p3-linear", "a98-rgb", "prophoto-rgb", "rec2020"}))
          names = "r g b";
        else if (isOneOf(space, {"xyz", "xyz-d50", "xyz-d65"}))
          names = "x y z";
        else if (space.starts_with(u"--"))
          names = "";  // a custom colour space: its channels are not known here
        else
          continue;
        // Steps past the colour-space name.
        ++p;
      }
      uint32_t q = p;
      int count = 0;
      while (q < inner.size() && count < 3 && channel(inner[q], names)) ++q, ++count;
      if (count != 3) continue;
      if (q == inner.size()) return true;
      // Otherwise only a '/' delimiter followed by one alpha channel may close the list.
      if (q + 2 == inner.size() && t_[inner[q]].kind == Tok::Delim && s_[t_[inner[q]].begin] == u'/' &&
          channel(inner[q + 1], names))
        return true;
    }
    return false;
  }

  bool channel(uint32_t index, std::string_view names) {
    const Token& t = t_[index];
    switch (t.kind) {
      case Tok::Number:
      case Tok::Percentage: return true;
      case Tok::Dimension: return isOneOf(unit(t), {"deg", "grad", "rad", "turn"});
      case Tok::Ident: {
        const std::u16string_view word = text(index);
        if (isOneOf(word, {"none", "alpha"})) return true;
        // names holds one-letter names two characters apart ('r g b'), so each even index is a
        // name. '| 0x20' folds an ASCII capital to lower case. With names empty, only the other
        // cases of this switch pass.
        for (size_t k = 0; k < names.size(); k += 2)
          if (word.size() == 1 && (word[0] | 0x20) == names[k]) return true;
        return false;
      }
      case Tok::Function:
        // A math function counts when its type is not Invalid. When deep_ is off, math() reports
        // Unknown, which passes.
        if (isMath(t)) return math(index).base != MathBase::Invalid;
        // var(), env() and attr() may stand as a channel; they are checked by name only.
        return t.closed && isOneOf(std::u16string_view(s_.data() + t.begin, t.end - t.begin - 1), {"var", "env", "attr"});
      default: return false;
    }
  }

  // ',', ':' and ';' map to their own token kinds. Any other literal, such as '/', is compared to
  // the text of a Delim or Ident token.
  bool literal(const Token& t, const std::string& lit) const {
    if (lit == ",") return t.kind == Tok::Comma;
    if (lit == ":") return t.kind == Tok::Colon;
    if (lit == ";") return t.kind == Tok::Semicolon;
    if (t.kind != Tok::Delim && t.kind != Tok::Ident) return false;
    return equalsNoCase(std::u16string_view(s_.data() + t.begin, t.end - t.begin), lit);
  }

  std::u16string_view unit(const Token& t) const { return std::u16string_view(s_.data() + t.unit(), t.end - t.unit()); }

  bool isMath(const Token& t) const {
    // The function name is taken without the token's last character.
    return t.kind == Tok::Function && isMathFunction(std::u16string_view(s_.data() + t.begin, t.end - t.begin - 1));
  }

  // The type of the math function at token `index`, worked out once per value.
  MathType math(uint32_t index) {
    // A linear search over the types already worked out for this value.
    for (const auto& [at, type] : mathTypes_)
      if (at == index) return type;
    // In shallow mode no type is worked out; Unknown then fits every numeric slot in mathFits.
    const MathType type = deep_ ? mathType(s_, t_, index) : MathType{MathBase::Unknown};
    mathTypes_.emplace_back(index, type);
    return type;
  }

  // Whether a math function of `type` stands where the grammar takes `kind`.
  static bool mathFits(Native kind, MathType type) {
    const MathBase b = type.base;
    // Unknown fits anywhere, so a function whose type could not be worked out is never rejected.
    if (b == MathBase::Unknown) return true;
    switch (kind) {
      case Native::Length: return b == MathBase::Length;  // mixed with percentages: where MDN lists them apart
      case Native::Percentage: return b == MathBase::Percent;
      case Native::LengthPercentage: return b == MathBase::Length || b == MathBase::Percent;
      case Native::Number:
      case Native::Integer: return b == MathBase::Number;
      case Native::Angle: return b == MathBase::Angle;
      case Native::Time: return b == MathBase::Time;
      case Native::Frequency: return b == MathBase::Frequency;
      case Native::Resolution: return b == MathBase::Resolution;
      case Native::Flex: return b == MathBase::Flex;
      // Dimension takes any base not below Length in MathBase's order.
      case Native::Dimension: return b >= MathBase::Length;
      default: return false;
    }
  }

  // Numbers outside the range of `n` (when set) do not match; math functions are clamped when
  // used, so any range holds them.
  bool inRange(const Node* n, const Token& t) const {
    // The check passes with no range, in shallow mode, or on non-numeric tokens, math functions
    // included.
    if (!n || !deep_ || (t.kind != Tok::Number && t.kind != Tok::Percentage && t.kind != Tok::Dimension)) return true;
    // Only the number is read: the text before the unit for dimensions, or before '%' for
    // percentages. For example '150%' reads 150 against its bounds.
    const uint32_t end = t.kind == Tok::Dimension ? t.unit() : t.kind == Tok::Percentage ? t.end - 1 : t.end;
    char number[64];
    uint32_t k = 0;
    // Copies at most 63 UTF-16 units, narrowed by a cast, into a zero-terminated buffer for
    // strtod.
    for (uint32_t i = t.begin; i < end && k + 1 < sizeof number; ++i) number[k++] = static_cast<char>(s_[i]);
    number[k] = 0;
    const double v = std::strtod(number, nullptr);
    return v >= n->low && v <= n->high;
  }

  // Only Ident tokens can be excluded, compared case-insensitively.
  bool excluded(const Node* n, uint32_t index) const {
    for (const std::string& word : n->excluded)
      if (t_[index].kind == Tok::Ident && equalsNoCase(text(index), word)) return true;
    return false;
  }

  // A Number token is zero when no digit 1-9 appears before any exponent, so '0', '0.0', '-0' and
  // '0e5' all count.
  bool isZero(const Token& t) const {
    if (t.kind != Tok::Number) return false;
    for (uint32_t k = t.begin; k < t.end; ++k) {
      const char16_t c = s_[k];
      if (c == u'e' || c == u'E') break;
      if (c >= u'1' && c <= u'9') return false;
    }
    return true;
  }

  // Checks one item against a built-in type. For numeric kinds, math functions go to mathFits
  // before any token check, so 'calc(1px + 2px)' can pass as a length.
  bool native(Native kind, uint32_t index) {
    const Token& t = t_[index];
    const bool numeric = kind == Native::Length || kind == Native::Percentage || kind == Native::LengthPercentage ||
                         kind == Native::Number || kind == Native::Integer || kind == Native::Angle ||
                         kind == Native::Time || kind == Native::Frequency || kind == Native::Resolution ||
                         kind == Native::Flex || kind == Native::Dimension;
    if (numeric && isMath(t)) return mathFits(kind, math(index));
    switch (kind) {
      // A length or any percentage token passes.
      case Native::LengthPercentage: return native(Native::Length, index) || t.kind == Tok::Percentage;
      case Native::Length:
        // A unitless zero is a length, as in 'margin: 0'.
        if (isZero(t)) return true;
        return t.kind == Tok::Dimension &&
               isOneOf(unit(t), {"px", "em", "rem", "ex", "rex", "ch", "rch", "ic", "ric", "cap", "rcap", "lh", "rlh",
                                 "vw", "vh", "vi", "vb", "vmin", "vmax", "svw", "svh", "svi", "svb", "svmin", "svmax",
                                 "lvw", "lvh", "lvi", "lvb", "lvmin", "lvmax", "dvw", "dvh", "dvi", "dvb", "dvmin",
                                 "dvmax", "cqw", "cqh", "cqi", "cqb", "cqmin", "cqmax", "cm", "mm", "q", "in", "pt",
                                 "pc"});
      case Native::Percentage: return t.kind == Tok::Percentage;
      case Native::Number: return t.kind == Tok::Number;
      case Native::Integer: {
        if (t.kind != Tok::Number) return false;
        // Any '.', 'e' or 'E' in the text rejects an integer, so neither '1.0' nor '1e3' is an
        // integer.
        for (uint32_t k = t.begin; k < t.end; ++k)
          if (s_[k] == u'.' || s_[k] == u'e' || s_[k] == u'E') return false;
        return true;
      }
      case Native::Angle:
        // A unitless zero is also taken as an angle.
        return isZero(t) || (t.kind == Tok::Dimension && isOneOf(unit(t), {"deg", "grad", "rad", "turn"}));
      case Native::Time: return t.kind == Tok::Dimension && isOneOf(unit(t), {"s", "ms"});
      case Native::Frequency: return t.kind == Tok::Dimension && isOneOf(unit(t), {"hz", "khz"});
      case Native::Resolution: return t.kind == Tok::Dimension && isOneOf(unit(t), {"dpi", "dpcm", "dppx", "x"});
      case Native::Flex: return t.kind == Tok::Dimension && isOneOf(unit(t), {"fr"});
      case Native::Dimension: return t.kind == Tok::Dimension;
      case Native::String: return t.kind == Tok::String;
      case Native::Url: {
        if (t.kind == Tok::Url) return true;
        // Besides a url token, only a closed url() or src() function qualifies.
        if (t.kind != Tok::Function || !t.closed) return false;
        const std::u16string_view name(s_.data() + t.begin, t.end - t.begin - 1);
        return isOneOf(name, {"url", "src"});
      }
      case Native::Ident: return t.kind == Tok::Ident;
      case Native::CustomIdent:
        // The token's index is recovered from its address to read its text. The CSS-wide keywords
        // and 'default' are not custom idents.
        return t.kind == Tok::Ident &&
               !isOneOf(text(static_cast<uint32_t>(&t - t_.data())), {"initial", "inherit", "unset", "default", "revert",
                                                                      "revert-layer"});
      // Requires at least one character after '--', so '--' alone fails.
      case Native::DashedIdent: return t.kind == Tok::Ident && t.end - t.begin > 2 && s_[t.begin] == u'-' && s_[t.begin + 1] == u'-';
      case Native::HexColor: {
        if (t.kind != Tok::Hash) return false;
        // The digits after '#' must number 3, 4, 6 or 8 and all be hexadecimal.
        const uint32_t n = t.end - t.begin - 1;
        if (n != 3 && n != 4 && n != 6 && n != 8) return false;
        for (uint32_t k = t.begin + 1; k < t.end; ++k) {
          const char16_t c = s_[k];
          if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
        }
        return true;
      }
      case Native::HashToken: return t.kind == Tok::Hash;
      case Native::Zero: return isZero(t);
      case Native::UnicodeRange: return t.kind == Tok::UnicodeRange;
      case Native::AnyOne: return true;
      case Native::AnyValue:
      // AnyValue is handled in matchOnce; None never matches a single token.
      case Native::None: return false;
    }
    return false;
  }

  std::u16string_view s_;
  const std::vector<Token>& t_;
  bool deep_;  // false: math functions and ranges are taken as they come (the benchmark's baseline)
  // Nesting depth counted by match.
  int depth_ = 0;
  const Node* range_ = nullptr;  // the range of the ranged type being matched
  // Math-function types by token index, filled by math() for the one value this Matcher checks.
  std::vector<std::pair<uint32_t, MathType>> mathTypes_;
};

}  // namespace

// The property name is looked up exactly as given.
const Node* propertyGrammar(std::string_view name) { return grammars().property(name); }

const Node* mediaFeatureGrammar(std::string_view name, bool& range) { return grammars().feature(name, range); }

// Descriptor keys join the at-rule and the descriptor name with one blank, for example 'font-face
// font-display'.
const Node* descriptorGrammar(std::string_view atRule, std::string_view name) {
  std::string key(atRule);
  key += ' ';
  key += name;
  return grammars().descriptor(key);
}

// Binary search over kLimitedValues, which is ordered by property. Only property is compared, so
// all words for that property come back, or an empty span if there are none.
std::span<const LimitedValue> limitedValues(std::string_view property) {
  const auto [first, last] = std::equal_range(
      kLimitedValues, kLimitedValues + kLimitedValueCount, LimitedValue{property, {}, false},
      [](const LimitedValue& a, const LimitedValue& b) { return a.property < b.property; });
  return {first, last};
}

// Checks a registered custom property's syntax string: either '*' alone, or '|'-separated
// components, each a known data type in angle brackets or an identifier, optionally followed by
// '+' or '#'. On false, unknownType is set only for a well-formed '<name>' whose name is not in
// kSyntaxTypes, such as '<foo>'.
bool isCustomSyntax(std::u16string_view syntax, std::u16string_view& unknownType) {
  unknownType = {};
  const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; };
  const auto trimmed = [&](std::u16string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
  };
  // '*' must stand alone; among other components it fails the identifier check.
  if (trimmed(syntax) == u"*") return true;
  // Looping while start <= size makes a trailing '|' yield an empty last component, which fails.
  for (size_t start = 0; start <= syntax.size();) {
    size_t bar = syntax.find(u'|', start);
    if (bar == std::u16string_view::npos) bar = syntax.size();
    std::u16string_view component = trimmed(syntax.substr(start, bar - start));
    start = bar + 1;
    // An empty component, as in 'a||b', fails.
    if (component.empty()) return false;
    const bool multiplied = component.back() == u'+' || component.back() == u'#';
    // Only one trailing multiplier is removed, so '<length>++' fails the closing '>' test.
    if (multiplied) component.remove_suffix(1);
    if (component.empty()) return false;
    if (component.starts_with(u'<')) {
      if (!component.ends_with(u'>')) return false;
      const std::u16string_view name = component.substr(1, component.size() - 2);
      const auto known = std::find_if(std::begin(kSyntaxTypes), std::end(kSyntaxTypes),
                                      [&](std::string_view type) { return equalsNoCase(name, type); });
      if (known == std::end(kSyntaxTypes)) {
        // The name is reported only when it holds no brackets or blanks, so '<length> <number>' is
        // not taken for one type name.
        if (name.find_first_of(u"<> \t\n") == std::u16string_view::npos) unknownType = component;
        return false;
      }
      if (multiplied && *known == "transform-list") return false;
      continue;
    }
    // a keyword: an identifier other than the CSS-wide keywords and "default"
    const char16_t c0 = component[0];
    // An identifier cannot start with a digit, or with '-' followed by a digit.
    if ((c0 >= u'0' && c0 <= u'9') || (c0 == u'-' && component.size() > 1 && component[1] >= u'0' && component[1] <= u'9'))
      return false;
    for (char16_t c : component)
      if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
            c == u'\\' || c >= 0x80))
        return false;
    // Compared case-insensitively, so 'INHERIT' is rejected as well.
    if (isOneOf(component, {"initial", "inherit", "unset", "revert", "revert-layer", "default"})) return false;
  }
  return true;
}

// Returns 1 when tokens [from, to) match any component, 0 when none does, and -1 when a component
// is not read here: an empty one, one with a blank or non-ASCII character, a type form not built
// by Grammars, or a keyword with other characters. Every component is scanned even after a match,
// so an unreadable later one still gives -1.
int matchesCustomSyntax(std::u16string_view syntax, std::u16string_view text, const std::vector<Token>& tokens,
                        uint32_t from, uint32_t to) {
  Matcher m(text, tokens, true);
  const Matcher::Items items = m.items(from, to);
  const auto trimmed = [](std::u16string_view s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t' || s.front() == u'\n')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t' || s.back() == u'\n')) s.remove_suffix(1);
    return s;
  };
  bool matched = false;
  for (size_t start = 0; start <= syntax.size();) {
    size_t bar = syntax.find(u'|', start);
    if (bar == std::u16string_view::npos) bar = syntax.size();
    const std::u16string_view component = trimmed(syntax.substr(start, bar - start));
    start = bar + 1;
    if (component.empty()) return -1;
    std::string ascii;
    for (char16_t c : component) {
      if (c >= 0x80 || c == u' ') return -1;  // "<length> +", non-ASCII: not read here
      ascii += static_cast<char>(c);
    }
    // The grammar is looked up by the component's exact text among the forms built in the Grammars
    // constructor, so '<LENGTH>' or '<transform-list>+' gives -1.
    if (ascii[0] == '<') {
      const Node* grammar = grammars().syntaxComponent(ascii);
      if (!grammar) return -1;
      Ends ends;
      m.match(grammar, items, 0, ends);
      // Only a match that consumes every item counts.
      matched = matched || std::find(ends.begin(), ends.end(), items.size()) != ends.end();
    } else {  // a keyword, matched as written
      for (char c : ascii)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return -1;
      // A keyword component needs exactly one item.
      if (items.size() != 1) continue;
      const Token& t = tokens[items[0]];
      // The keyword is compared case-sensitively, exactly as written in the syntax.
      matched = matched || (t.kind == Tok::Ident && text.substr(t.begin, t.end - t.begin) == component);
    }
  }
  return matched ? 1 : 0;
}

// True only when some way of matching the grammar ends after the last item of [from, to). An empty
// range matches any grammar that can end at 0.
bool matchesValue(const Node* grammar, std::u16string_view text, const std::vector<Token>& tokens, uint32_t from,
                  uint32_t to, bool deep) {
  Matcher m(text, tokens, deep);
  const Matcher::Items items = m.items(from, to);
  Ends ends;
  m.match(grammar, items, 0, ends);
  return std::find(ends.begin(), ends.end(), items.size()) != ends.end();
}

}  // namespace vlmengine::css
