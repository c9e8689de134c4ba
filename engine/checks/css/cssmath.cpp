// Math functions after CSS Values: a recursive descent over the tokens inside the function,
// typing each operand and combining the types at each operator.
#include "engine/checks/css/cssmath.h"

#include <initializer_list>

namespace vlmengine::css {

namespace {

// Lower-cases only ASCII A–Z on the UTF-16 side and compares the other side as given, so `b` must
// already be lower case for a case-insensitive match; a length difference fails at once.
bool equalsNoCase(std::u16string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (x != static_cast<unsigned char>(b[i])) return false;
  }
  return true;
}

bool isOneOf(std::u16string_view word, std::initializer_list<std::string_view> list) {
  for (std::string_view w : list)
    if (equalsNoCase(word, w)) return true;
  return false;
}

// Shared results for the type combiners; Unknown is absorbed by sumOf but spreads through
// productOf and quotientOf.
constexpr MathType kInvalid{MathBase::Invalid, false};
constexpr MathType kUnknown{MathBase::Unknown, false};
constexpr MathType kNumber{MathBase::Number, false};
// Past this depth a function counts as Unknown, so it matches any numeric type instead of
// recursing further.
constexpr int kMaxDepth = 64;  // deeper nesting is not looked into

// Relies on the enum order: Length through Flex all come after Length, while Number and Percent
// come before it.
bool isDimension(MathBase b) { return b >= MathBase::Length; }

// "a + b", "a - b", and the arguments of min(), max(), clamp() ...: one type for all.
MathType sumOf(MathType a, MathType b) {
  // Invalid wins over everything and Unknown gives way to the other side. A bare percentage joins
  // any dimension and marks it: "100% - 10px" gives {Length, percent}. "1px + 1s" or "2 + 1px"
  // gives Invalid.
  if (a.base == MathBase::Invalid || b.base == MathBase::Invalid) return kInvalid;
  if (a.base == MathBase::Unknown) return b;
  if (b.base == MathBase::Unknown) return a;
  if (a.base == b.base) return {a.base, a.percent || b.percent};
  if (a.base == MathBase::Percent && isDimension(b.base)) return {b.base, true};
  if (b.base == MathBase::Percent && isDimension(a.base)) return {a.base, true};
  return kInvalid;
}

// A number scales the other side: "2 * 50%" stays Percent and "3 * 1deg" stays Angle.
MathType productOf(MathType a, MathType b) {
  if (a.base == MathBase::Invalid || b.base == MathBase::Invalid) return kInvalid;
  if (a.base == MathBase::Unknown || b.base == MathBase::Unknown) return kUnknown;
  if (a.base == MathBase::Number) return b;
  if (b.base == MathBase::Number) return a;
  return kInvalid;  // "1px * 2px" is no value a property takes
}

// Only a number divisor keeps the type. Equal plain dimensions cancel to Number ("100vw / 1px" is
// Length / Length). "50% / 2%", "1 / 1px" and a mixed "(100% - 1px) / 1px" are Invalid.
MathType quotientOf(MathType a, MathType b) {
  if (a.base == MathBase::Invalid || b.base == MathBase::Invalid) return kInvalid;
  if (a.base == MathBase::Unknown || b.base == MathBase::Unknown) return kUnknown;
  if (b.base == MathBase::Number) return a;
  if (a.base == b.base && !a.percent && !b.percent && a.base != MathBase::Percent) return kNumber;  // "100vw / 1px"
  return kInvalid;
}

class MathParser {
 public:
  // Keeps views of the source text and the token vector, which must outlive the parser. Nothing is
  // cached between calls.
  MathParser(std::u16string_view text, const std::vector<Token>& tokens) : s_(text), t_(tokens) {}

  MathType function(uint32_t index, int depth) {
    const Token& f = t_[index];
    // An unclosed function has no argument range to read, so it counts as Unknown, like one nested
    // too deep.
    if (!f.closed || depth > kMaxDepth) return kUnknown;
    // Drops the trailing "(". A "-webkit-" or "-moz-" prefix is then cut at the dash after its
    // first character, so "-webkit-calc" is read as "calc".
    std::u16string_view name = s_.substr(f.begin, f.end - f.begin - 1);
    if (name.starts_with(u"-webkit-") || name.starts_with(u"-moz-")) name = name.substr(name.find(u'-', 1) + 1);
    // the arguments, split at commas
    std::vector<std::pair<uint32_t, uint32_t>> args;
    uint32_t start = index + 1;
    // Walks only this function's top level: next() steps over nested blocks, so their commas are
    // ignored. On reaching the closing token it records the last argument and leaves. At least one
    // argument is always recorded, so "calc()" gets one empty argument, which sum() rejects.
    for (uint32_t i = index + 1; i <= f.pair; i = i < f.pair ? next(i) : f.pair + 1) {
      if (i < f.pair && t_[i].kind != Tok::Comma) continue;
      args.emplace_back(start, i);
      start = i + 1;
    }
    const auto arg = [&](size_t k) { return sum(args[k].first, args[k].second, depth); };
    const auto allSame = [&](size_t from) {
      MathType type = arg(from);
      for (size_t k = from + 1; k < args.size(); ++k) type = sumOf(type, arg(k));
      return type;
    };
    // Every argument must be Number or Unknown. `count` is the exact number of arguments needed,
    // and 0 means any number.
    const auto numbers = [&](size_t count) {
      for (size_t k = 0; k < args.size(); ++k)
        if (const MathType t = arg(k); t.base != MathBase::Number && t.base != MathBase::Unknown) return kInvalid;
      return args.size() == count || count == 0 ? kNumber : kInvalid;
    };
    if (isOneOf(name, {"calc"})) return args.size() == 1 ? arg(0) : kInvalid;
    if (isOneOf(name, {"min", "max", "hypot"})) return allSame(0);
    // The middle value sets the type. The first and last bounds join it unless they are the
    // keyword "none".
    if (isOneOf(name, {"clamp"})) {
      if (args.size() != 3) return kInvalid;
      MathType type = arg(1);
      for (size_t k : {0u, 2u})
        if (!isNone(args[k].first, args[k].second)) type = sumOf(type, arg(k));
      return type;
    }
    if (isOneOf(name, {"round"})) {
      size_t from = 0;
      // An optional rounding strategy may stand alone as the first argument: "round(up, 10px,
      // 3px)". One or two values must follow it.
      const uint32_t first = skipSpace(args[0].first, args[0].second);
      if (first < args[0].second && t_[first].kind == Tok::Ident &&
          isOneOf(text(first), {"nearest", "up", "down", "to-zero"})) {
        if (skipSpace(first + 1, args[0].second) != args[0].second) return kInvalid;
        from = 1;
      }
      if (args.size() - from < 1 || args.size() - from > 2) return kInvalid;
      return allSame(from);
    }
    if (isOneOf(name, {"mod", "rem"})) return args.size() == 2 ? allSame(0) : kInvalid;
    if (isOneOf(name, {"abs"})) return args.size() == 1 ? arg(0) : kInvalid;
    if (isOneOf(name, {"sign"})) return args.size() == 1 && arg(0).base != MathBase::Invalid ? kNumber : kInvalid;
    if (isOneOf(name, {"sin", "cos", "tan"})) {
      if (args.size() != 1) return kInvalid;
      const MathBase b = arg(0).base;
      return b == MathBase::Number || b == MathBase::Angle || b == MathBase::Unknown ? kNumber : kInvalid;
    }
    // Inverse trigonometry takes one number and gives an angle. atan2 takes two values of one type
    // and also gives an angle.
    if (isOneOf(name, {"asin", "acos", "atan"})) return numbers(1).base == MathBase::Number ? MathType{MathBase::Angle} : kInvalid;
    if (isOneOf(name, {"atan2"})) {
      if (args.size() != 2) return kInvalid;
      return allSame(0).base == MathBase::Invalid ? kInvalid : MathType{MathBase::Angle};
    }
    if (isOneOf(name, {"sibling-index", "sibling-count"}))  // an element's place among its siblings
      return args.size() == 1 && skipSpace(args[0].first, args[0].second) == args[0].second ? kNumber : kInvalid;
    if (isOneOf(name, {"pow"})) return numbers(2);
    if (isOneOf(name, {"sqrt", "exp"})) return numbers(1);
    if (isOneOf(name, {"log"})) return args.size() == 1 || args.size() == 2 ? numbers(0) : kInvalid;
    // Any other name, such as one that isMathFunction does not list, is left Unknown.
    return kUnknown;
  }

 private:
  // An opener moves to its after() index, so a bracketed block is passed over as one step.
  uint32_t next(uint32_t i) const { return isOpener(t_[i].kind) ? t_[i].after() : i + 1; }
  uint32_t skipSpace(uint32_t i, uint32_t to) const {
    while (i < to && t_[i].kind == Tok::Space) ++i;
    return i;
  }
  std::u16string_view text(uint32_t i) const { return s_.substr(t_[i].begin, t_[i].end - t_[i].begin); }
  bool isDelim(uint32_t i, char16_t c) const { return t_[i].kind == Tok::Delim && s_[t_[i].begin] == c; }
  bool isNone(uint32_t from, uint32_t to) const {
    const uint32_t i = skipSpace(from, to);
    // True only when the range holds the keyword "none" alone, with white space allowed around it.
    return i < to && t_[i].kind == Tok::Ident && equalsNoCase(text(i), "none") && skipSpace(i + 1, to) == to;
  }

  // A sum in [from, to): products joined by "+" and "-", each with white space on both sides.
  MathType sum(uint32_t from, uint32_t to, int depth) {
    // A range with only white space, such as the empty argument in "calc()", is Invalid.
    uint32_t i = skipSpace(from, to);
    if (i >= to) return kInvalid;
    MathType type = product(i, to, depth);
    while (i < to) {
      const bool spaceBefore = t_[i - 1].kind == Tok::Space;
      // Reached whenever product() stops before the end without a "*" or "/". For "10px - 5%",
      // product() stops at "-", which has a space on each side, and the next product adds Percent
      // to Length, giving {Length, percent}.
      if (!(isDelim(i, u'+') || isDelim(i, u'-'))) return kInvalid;  // two values without an operator
      if (!spaceBefore || i + 1 >= to || t_[i + 1].kind != Tok::Space) return kInvalid;
      i = skipSpace(i + 1, to);
      if (i >= to) return kInvalid;
      type = sumOf(type, product(i, to, depth));
    }
    return type;
  }

  // Values joined by "*" and "/"; i moves to the next "+" or "-" or to the end.
  MathType product(uint32_t& i, uint32_t to, int depth) {
    // "*" and "/" need no white space around them. They bind tighter than "+" and "-" because
    // sum() only combines whole products.
    MathType type = value(i, to, depth);
    for (;;) {
      i = skipSpace(i, to);
      if (i >= to || !(isDelim(i, u'*') || isDelim(i, u'/'))) return type;
      const bool divide = isDelim(i, u'/');
      i = skipSpace(i + 1, to);
      if (i >= to) return kInvalid;
      const MathType right = value(i, to, depth);
      type = divide ? quotientOf(type, right) : productOf(type, right);
    }
  }

  // One value at i; i moves past it.
  MathType value(uint32_t& i, uint32_t to, int depth) {
    const uint32_t at = i;
    const Token& t = t_[at];
    // Moves past the whole value first, so a nested block or function is consumed as one operand
    // whatever it returns.
    i = next(at);
    (void)to;
    switch (t.kind) {
      case Tok::Number: return kNumber;
      case Tok::Percentage: return {MathBase::Percent, false};
      case Tok::Dimension: return {unitType(s_.substr(t.unit(), t.end - t.unit())), false};
      // A parenthesised group is a nested sum one level deeper.
      case Tok::OpenParen: return t.closed ? sum(at + 1, t.pair, depth + 1) : kUnknown;
      case Tok::Function:
        // A function that is not a math function, such as var(), is only known when used, so it is
        // Unknown.
        return isMathFunction(s_.substr(t.begin, t.end - t.begin - 1)) ? function(at, depth + 1) : kUnknown;
      case Tok::Ident: {
        const std::u16string_view word = text(at);
        // The math constants are numbers. Any other bare word is Invalid unless it names a colour
        // channel.
        if (isOneOf(word, {"e", "pi", "infinity", "-infinity", "nan"})) return kNumber;
        // channels of a relative colour ("rgb(from red calc(r + 10) g b)")
        if (isOneOf(word, {"r", "g", "b", "h", "s", "l", "w", "c", "x", "y", "z", "a", "alpha"})) return kUnknown;
        return kInvalid;
      }
      default: return kInvalid;
    }
  }

  // Units match case-insensitively, so "PX" is a Length. "x" is a Resolution. An unlisted unit
  // makes the operand Invalid.
  static MathBase unitType(std::u16string_view unit) {
    if (isOneOf(unit, {"px", "em", "rem", "ex", "rex", "ch", "rch", "ic", "ric", "cap", "rcap", "lh", "rlh", "vw",
                       "vh", "vi", "vb", "vmin", "vmax", "svw", "svh", "svi", "svb", "svmin", "svmax", "lvw", "lvh",
                       "lvi", "lvb", "lvmin", "lvmax", "dvw", "dvh", "dvi", "dvb", "dvmin", "dvmax", "cqw", "cqh",
                       "cqi", "cqb", "cqmin", "cqmax", "cm", "mm", "q", "in", "pt", "pc"}))
      return MathBase::Length;
    if (isOneOf(unit, {"deg", "grad", "rad", "turn"})) return MathBase::Angle;
    if (isOneOf(unit, {"s", "ms"})) return MathBase::Time;
    if (isOneOf(unit, {"hz", "khz"})) return MathBase::Frequency;
    if (isOneOf(unit, {"dpi", "dpcm", "dppx", "x"})) return MathBase::Resolution;
    if (isOneOf(unit, {"fr"})) return MathBase::Flex;
    return MathBase::Invalid;
  }

  std::u16string_view s_;
  const std::vector<Token>& t_;
};

}  // namespace

// The vendor calc names are accepted here because function() strips their prefix before matching.
bool isMathFunction(std::u16string_view name) {
  return isOneOf(name, {"calc", "min", "max", "clamp", "round", "mod", "rem", "sin", "cos", "tan", "asin", "acos",
                        "atan", "atan2", "pow", "sqrt", "hypot", "log", "exp", "abs", "sign", "-webkit-calc",
                        "-moz-calc", "sibling-index", "sibling-count"});
}

MathType mathType(std::u16string_view text, const std::vector<Token>& tokens, uint32_t index) {
  // Starts at depth 0; nested groups and functions each add one.
  return MathParser(text, tokens).function(index, 0);
}

}  // namespace vlmengine::css
