// CSS syntax check: balanced blocks, closed strings and comments, known property names.
#include <string>

#include "engine/checks/syntaxcheck.h"
#include "engine/checks/tables.h"

namespace vlmengine {

namespace {

// The numbering starts at 1 and each code counts up; reports carry these as checkerCode.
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
};

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'_' || c >= 0x80;
}

// Scans flat text [begin, end) once, keeping the offsets of open '{' and a parenthesis depth. Each
// ';' or '}' inside a block ends a segment that checkDeclaration reads as one declaration.
class CssChecker {
 public:
  CssChecker(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out)
      : flat_(flat), s_(flat.text()), begin_(begin), end_(end), out_(out) {}

  void run() {
    std::vector<size_t> blocks;
    // Text before a '{' (a selector) is dropped when the brace resets segment, so selectors are
    // never checked as declarations.
    size_t segment = begin_;
    size_t parenDepth = 0, parenOpen = 0;
    size_t i = begin_;
    while (i < end_) {
      const char16_t c = s_[i];
      if (c == u'/' && i + 1 < end_ && s_[i + 1] == u'*') {
        i = skipComment(i);
        continue;
      }
      if (c == u'"' || c == u'\'') {
        i = skipString(i);
        continue;
      }
      if (c == u'(') {
        // Only the outermost '(' offset is kept, because that is where an unclosed parenthesis is
        // reported.
        if (parenDepth++ == 0) parenOpen = i;
      } else if (c == u')') {
        if (parenDepth > 0) --parenDepth;
      } else if (parenDepth > 0 && (c == u'{' || c == u'}')) {
        report(parenOpen, 1, kTypeError, kCssUnclosedParen, u"Missing ')' for the '(' opened here.");
        parenDepth = 0;
        // Skipping ++i sends the brace through the loop again with depth 0, so it still opens or
        // closes a block.
        continue;  // look at the brace again outside the parentheses
      } else if (parenDepth > 0) {
        // ';' inside url(...) and other functions belongs to the value
      } else if (c == u'{') {
        blocks.push_back(i);
        segment = i + 1;
      } else if (c == u'}') {
        if (blocks.empty()) {
          report(i, 1, kTypeError, kCssUnexpectedClose, u"Unexpected '}' without a matching '{'.");
        } else {
          // Checking at '}' covers a last declaration without ';'. With "a{b{c:d}}", the first '}'
          // checks "c:d" and the second an empty segment.
          checkDeclaration(segment, i);
          blocks.pop_back();
        }
        segment = i + 1;
      } else if (c == u';') {
        // A ';' outside every block, as after an @import, is not checked.
        if (!blocks.empty()) checkDeclaration(segment, i);
        segment = i + 1;
      }
      ++i;
    }
    if (parenDepth > 0) report(parenOpen, 1, kTypeError, kCssUnclosedParen, u"Missing ')' for the '(' opened here.");
    // Text after the last ';' in a still-open block is checked before the missing '}' are
    // reported, one report per brace.
    if (!blocks.empty()) checkDeclaration(segment, end_);
    for (size_t open : blocks) report(open, 1, kTypeError, kCssUnclosedBlock, u"Missing '}' for the block opened here.");
  }

 private:
  size_t skipComment(size_t i) {
    const PieceEnd piece = blockCommentEnd(s_, i, end_);
    if (!piece.closed) report(i, 2, kTypeError, kCssUnterminatedComment, u"Unterminated comment: '/*' has no '*/'.");
    return piece.next;
  }

  size_t skipString(size_t i) {
    const PieceEnd piece = quotedStringEnd(s_, i, end_);
    if (!piece.closed) {
      report(i, static_cast<int32_t>(piece.next - i), kTypeError, kCssUnterminatedString, u"Unterminated string.");
    }
    return piece.next;
  }

  size_t skipBlanks(size_t i, size_t to) {
    while (i < to) {
      if (isSpace(s_[i])) {
        ++i;
      } else if (s_[i] == u'/' && i + 1 < to && s_[i + 1] == u'*') {
        const size_t close = s_.find(u"*/", i + 2);
        i = (close == std::u16string::npos || close + 2 > to) ? to : close + 2;
      } else if (s_.compare(i, 4, u"<!--") == 0) {
        i += 4;
      } else if (s_.compare(i, 3, u"-->") == 0) {
        i += 3;
      } else {
        break;
      }
    }
    return i;
  }

  // One declaration "name: value" in [from, to).
  void checkDeclaration(size_t from, size_t to) {
    size_t i = skipBlanks(from, to);
    if (i >= to) return;
    const char16_t first = s_[i];
    // Segments starting with '@', '*' or '_' are skipped without any report.
    if (first == u'@' || first == u'*' || first == u'_') return;  // nested at-rule or a known hack
    const size_t nameStart = i;
    while (i < to && isNameChar(s_[i])) ++i;
    const std::u16string_view name(s_.data() + nameStart, i - nameStart);
    // "#x: red" gives an empty name and is reported with length 1 at the '#'.
    if (name.empty()) {
      report(nameStart, 1, kTypeError, kCssExpectedName, u"Expected a property name.");
      return;
    }
    const auto length = static_cast<int32_t>(name.size());
    i = skipBlanks(i, to);
    if (i >= to || s_[i] != u':') {
      report(nameStart, length, kTypeError, kCssMissingColon, u"Expected ':' after \"" + std::u16string(name) + u"\".");
      return;
    }
    // A missing value is reported but the name is still looked up, so one declaration can produce
    // two messages.
    if (skipBlanks(i + 1, to) >= to) {
      report(nameStart, length, kTypeError, kCssMissingValue, u"Missing value for \"" + std::u16string(name) + u"\".");
    }
    // Names starting with '-' skip the lookup but still get the colon and value checks.
    if (name.starts_with(u"-")) return;  // custom and vendor-prefixed properties
    if (!isKnownCssProperty(name)) {
      report(nameStart, length, kTypeWarning, kCssUnknownProperty, u"Unknown property \"" + std::u16string(name) + u"\".");
    }
  }

  void report(size_t offset, int32_t length, int32_t type, int32_t code, std::u16string text) {
    out_.push_back(messageAt(flat_, offset, length, type, Checker::Css, code, std::move(text)));
  }

  const FlatText& flat_;
  const std::u16string& s_;
  size_t begin_, end_;
  std::vector<Message>& out_;
};

}  // namespace

// flat.position turns the flat offset into line and character, and originalLine starts equal to
// line.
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

PieceEnd blockCommentEnd(const std::u16string& s, size_t i, size_t end) {
  const size_t close = s.find(u"*/", i + 2);
  if (close == std::u16string::npos || close + 2 > end) return {end, false};
  return {close + 2, true};
}

PieceEnd quotedStringEnd(const std::u16string& s, size_t i, size_t end) {
  const char16_t quote = s[i];
  for (size_t k = i + 1; k < end; ++k) {
    // A backslash skips the next unit, so an escaped quote or line break does not end the string.
    if (s[k] == u'\\') {
      ++k;  // an escaped line break continues the string
    } else if (s[k] == quote) {
      return {k + 1, true};
    } else if (s[k] == u'\n') {
      // The unclosed result stops at the line break, so the reported length runs from the quote to
      // that break.
      return {k, false};
    }
  }
  return {end, false};
}

void checkCss(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  CssChecker(flat, begin, end, out).run();
}

}  // namespace vlmengine
