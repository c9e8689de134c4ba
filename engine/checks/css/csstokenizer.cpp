// CSS tokenizer after the CSS Syntax rules, reduced to what the check needs.
#include "engine/checks/css/csstokenizer.h"

namespace vlmengine::css {

namespace {

// Blanks are the five CSS whitespace characters only; other Unicode spaces are not blanks here.
bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHex(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// Any code unit at or above 0x80 may start a name, so non-ASCII letters and UTF-16 surrogate
// halves all continue identifiers.
bool isNameStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c >= 0x80; }
bool isNameChar(char16_t c) { return isNameStart(c) || isDigit(c) || c == u'-'; }

// Reads text[begin, end) once, appending tokens. Each opener's token index is pushed on stack_,
// and the matching closer writes its own index into the opener's pair, so callers can jump over a
// whole block with after(). Faults are appended to the caller's problems vector, which must
// outlive the tokenizer.
class Tokenizer {
 public:
  Tokenizer(std::u16string_view s, uint32_t begin, uint32_t end, std::vector<LexProblem>& problems)
      : s_(s), i_(begin), end_(end), problems_(problems) {}

  std::vector<Token> run() {
    tokens_.reserve((end_ - i_) / 3 + 16);  // real style sheets hold a token per 3 to 5 characters
    while (i_ < end_) next();
    // Openers still on the stack were never closed. Their pair becomes the token count, so after()
    // ends at the list's end: "a{b" yields Ident, OpenCurly, Ident, and the '{' gets pair 3.
    for (uint32_t open : stack_) {
      tokens_[open].closed = false;
      tokens_[open].pair = static_cast<uint32_t>(tokens_.size());
      problems_.push_back({LexFault::UnclosedBlock, bracketAt(tokens_[open]), 1, bracketOf(tokens_[open])});
    }
    return std::move(tokens_);
  }

 private:
  // Lookahead past end_ yields 0, which no character test accepts, so peeking never leaves the
  // range.
  char16_t at(uint32_t k) const { return k < end_ ? s_[k] : 0; }
  // A backslash before a line break, or as the last character, is not an escape.
  bool validEscape(uint32_t k) const { return at(k) == u'\\' && k + 1 < end_ && s_[k + 1] != u'\n'; }
  bool startsIdent(uint32_t k) const {
    const char16_t c = at(k);
    // A leading '-' starts a name only before a name start, a second '-' as in "--x", or an
    // escape. Because next() tests startsNumber first, "-5" becomes a number.
    if (c == u'-') return isNameStart(at(k + 1)) || at(k + 1) == u'-' || validEscape(k + 1);
    return isNameStart(c) || validEscape(k);
  }
  bool startsNumber(uint32_t k) const {
    char16_t c = at(k);
    if (c == u'+' || c == u'-') c = at(++k);
    if (isDigit(c)) return true;
    return c == u'.' && isDigit(at(k + 1));
  }
  void consumeName() {
    while (i_ < end_) {
      if (isNameChar(s_[i_])) {
        ++i_;
      } else if (validEscape(i_)) {
        i_ += 2;
        // After the backslash and one character, a hex escape takes up to five more hex digits,
        // and one blank after it is swallowed. For "\31 a" the loop takes "1", the space is
        // consumed and "a" follows, giving one name.
        for (int n = 1; n < 6 && isHex(at(i_ - 1)) && isHex(at(i_)); ++n) ++i_;
        if (isHex(at(i_ - 1)) && isSpace(at(i_))) ++i_;
      } else {
        break;
      }
    }
  }
  // The token spans [begin, i_), so callers advance i_ before pushing.
  void push(Tok kind, uint32_t begin) { tokens_.push_back({kind, true, begin, i_, 0}); }

  static char16_t bracketOf(const Token& t) {
    return t.kind == Tok::OpenSquare ? u'[' : t.kind == Tok::OpenCurly ? u'{' : u'(';
  }
  // Where the opening bracket is: a function's is after its name.
  static uint32_t bracketAt(const Token& t) { return t.kind == Tok::Function ? t.end - 1 : t.begin; }
  static bool closes(const Token& open, Tok close) {
    return (close == Tok::CloseSquare && open.kind == Tok::OpenSquare) ||
           (close == Tok::CloseCurly && open.kind == Tok::OpenCurly) ||
           (close == Tok::CloseParen && (open.kind == Tok::OpenParen || open.kind == Tok::Function));
  }
  void open(Tok kind, uint32_t begin) {
    stack_.push_back(static_cast<uint32_t>(tokens_.size()));
    push(kind, begin);
  }
  // A closer ends the innermost matching opener; openers inside it are unclosed. A '}' also ends
  // open parentheses and brackets, as a missing ')' is likelier than a stray '}'.
  void close(Tok kind, uint32_t begin) {
    // Walk down the stack for an opener this closer fits. In "( [ )" the ')' passes '[' and
    // matches '('. In "{ ( ]" the ']' reaches the '{', k drops to 0 and it becomes a stray.
    size_t k = stack_.size();
    while (k > 0 && !closes(tokens_[stack_[k - 1]], kind)) {
      if (kind != Tok::CloseCurly && tokens_[stack_[k - 1]].kind == Tok::OpenCurly) k = 0;  // ')' never leaves a block
      else --k;
    }
    // This is the closer's future index, because it is pushed only after the openers are settled.
    const uint32_t index = static_cast<uint32_t>(tokens_.size());
    if (k == 0) {
      push(Tok::StrayClose, begin);
      problems_.push_back({LexFault::UnexpectedClose, begin, 1, s_[begin]});
      return;
    }
    // Openers skipped over are unclosed. Their pair points at this closer, so after() stops before
    // it and the closer stays with the outer block.
    while (stack_.size() > k) {
      Token& inner = tokens_[stack_.back()];
      inner.closed = false;
      inner.pair = index;
      problems_.push_back({LexFault::UnclosedBlock, bracketAt(inner), 1, bracketOf(inner)});
      stack_.pop_back();
    }
    tokens_[stack_.back()].pair = index;
    stack_.pop_back();
    push(kind, begin);
  }

  void consumeString(uint32_t begin) {
    // A backslash skips the next code unit, so an escaped line break continues the string. An
    // unescaped '\n' stops it without being consumed and later becomes a Space token.
    const char16_t quote = s_[i_++];
    while (i_ < end_) {
      const char16_t c = s_[i_];
      if (c == quote) {
        ++i_;
        push(Tok::String, begin);
        return;
      }
      if (c == u'\n') break;
      // A trailing backslash at end_ steps one unit, so i_ never passes end_.
      i_ += (c == u'\\' && i_ + 1 < end_) ? 2 : 1;
    }
    push(Tok::BadString, begin);
    problems_.push_back({LexFault::UnclosedString, begin, i_ - begin, 0});
  }

  void consumeNumeric(uint32_t begin) {
    if (at(i_) == u'+' || at(i_) == u'-') ++i_;
    while (isDigit(at(i_))) ++i_;
    // The fraction and exponent parts are taken only when digits follow. In "1.5em" the 'e' is
    // followed by 'm', so it starts the unit, not an exponent.
    if (at(i_) == u'.' && isDigit(at(i_ + 1))) {
      i_ += 2;
      while (isDigit(at(i_))) ++i_;
    }
    if ((at(i_) == u'e' || at(i_) == u'E') &&
        (isDigit(at(i_ + 1)) || ((at(i_ + 1) == u'+' || at(i_ + 1) == u'-') && isDigit(at(i_ + 2))))) {
      i_ += 2;
      while (isDigit(at(i_))) ++i_;
    }
    if (startsIdent(i_)) {
      const uint32_t unit = i_;
      consumeName();
      push(Tok::Dimension, begin);
      // A Dimension reuses pair for the unit's offset, which unit() returns.
      tokens_.back().pair = unit;
    } else if (at(i_) == u'%') {
      ++i_;
      push(Tok::Percentage, begin);
    } else {
      push(Tok::Number, begin);
    }
  }

  void consumeIdentLike(uint32_t begin) {
    consumeName();
    if (at(i_) != u'(') {
      push(Tok::Ident, begin);
      return;
    }
    // The ASCII case fold by |0x20 matches "url", "URL" and "Url" in exactly three characters.
    const bool url = i_ - begin == 3 && (s_[begin] | 0x20) == u'u' && (s_[begin + 1] | 0x20) == u'r' &&
                     (s_[begin + 2] | 0x20) == u'l';
    ++i_;
    // A quoted url("...") stays a Function whose String argument is tokenized normally. Only the
    // unquoted form is read whole as one Url token.
    if (url) {
      uint32_t k = i_;
      while (isSpace(at(k))) ++k;
      if (at(k) != u'"' && at(k) != u'\'') {
        consumeUrl(begin);
        return;
      }
    }
    open(Tok::Function, begin);
  }

  void consumeUrl(uint32_t begin) {
    while (i_ < end_) {
      const char16_t c = s_[i_];
      if (c == u')') {
        ++i_;
        push(Tok::Url, begin);
        return;
      }
      // A quote, '(' or line break makes the URL bad.
      if (c == u'"' || c == u'\'' || c == u'(' || c == u'\n') break;
      i_ += (c == u'\\' && i_ + 1 < end_) ? 2 : 1;
    }
    // the rest of a bad URL up to ')' belongs to it
    while (i_ < end_ && s_[i_] != u')' && s_[i_] != u';' && s_[i_] != u'}' && s_[i_] != u'\n') ++i_;
    if (at(i_) == u')') ++i_;
    push(Tok::BadUrl, begin);
  }

  void next() {
    const uint32_t begin = i_;
    const char16_t c = s_[i_];
    if (c == u'/' && at(i_ + 1) == u'*') {
      size_t close = s_.find(u"*/", i_ + 2);
      if (close == std::u16string_view::npos || close + 2 > end_) {
        problems_.push_back({LexFault::UnclosedComment, begin, 2, 0});
        i_ = end_;
      } else {
        i_ = static_cast<uint32_t>(close + 2);
      }
      return;
    }
    if (isSpace(c)) {
      while (isSpace(at(i_))) ++i_;
      push(Tok::Space, begin);
      return;
    }
    if (c == u'"' || c == u'\'') return consumeString(begin);
    // Tested before identifiers so that "U+0-7F" is one range rather than the name "U" and a
    // number.
    if ((c == u'u' || c == u'U') && at(i_ + 1) == u'+' && (isHex(at(i_ + 2)) || at(i_ + 2) == u'?')) {
      i_ += 2;
      while (isHex(at(i_)) || at(i_) == u'?' || (at(i_) == u'-' && isHex(at(i_ + 1)))) ++i_;
      push(Tok::UnicodeRange, begin);
      return;
    }
    if (startsNumber(i_)) return consumeNumeric(begin);
    // Tested before identifiers because "--" would otherwise start a name.
    if (c == u'-' && at(i_ + 1) == u'-' && at(i_ + 2) == u'>') {
      i_ += 3;
      push(Tok::Cdc, begin);
      return;
    }
    if (startsIdent(i_)) return consumeIdentLike(begin);
    // i_ moves first, so each remaining token spans exactly one code unit.
    ++i_;
    switch (c) {
      case u'#':
        // Digits are allowed here, so "#123" is a Hash while "# " is a Delim.
        if (isNameChar(at(i_)) || validEscape(i_)) {
          consumeName();
          push(Tok::Hash, begin);
        } else {
          push(Tok::Delim, begin);
        }
        return;
      case u'@':
        if (startsIdent(i_)) {
          consumeName();
          push(Tok::AtKeyword, begin);
        } else {
          push(Tok::Delim, begin);
        }
        return;
      case u'<':
        if (at(i_) == u'!' && at(i_ + 1) == u'-' && at(i_ + 2) == u'-') {
          i_ += 3;
          push(Tok::Cdo, begin);
        } else {
          push(Tok::Delim, begin);
        }
        return;
      case u':': return push(Tok::Colon, begin);
      case u';': return push(Tok::Semicolon, begin);
      case u',': return push(Tok::Comma, begin);
      case u'(': return open(Tok::OpenParen, begin);
      case u'[': return open(Tok::OpenSquare, begin);
      case u'{': return open(Tok::OpenCurly, begin);
      case u')': return close(Tok::CloseParen, begin);
      case u']': return close(Tok::CloseSquare, begin);
      case u'}': return close(Tok::CloseCurly, begin);
      default: return push(Tok::Delim, begin);
    }
  }

  std::u16string_view s_;
  uint32_t i_, end_;
  std::vector<LexProblem>& problems_;
  std::vector<Token> tokens_;
  std::vector<uint32_t> stack_;
};

}  // namespace

std::vector<Token> tokenize(std::u16string_view text, uint32_t begin, uint32_t end, std::vector<LexProblem>& problems) {
  return Tokenizer(text, begin, end, problems).run();
}

// A leading run of blanks becomes one space, and trailing blanks are dropped because a space is
// only written before a following non-blank.
std::u16string shownSource(std::u16string_view text) {
  std::u16string out;
  bool blank = false;
  for (char16_t c : text) {
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
      blank = true;
      continue;
    }
    if (blank) out.push_back(u' ');
    blank = false;
    out.push_back(c);
    if (out.size() >= 80) {
      out += u"...";
      break;
    }
  }
  return out;
}

}  // namespace vlmengine::css
