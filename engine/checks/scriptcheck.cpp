// Script syntax check: closed comments, strings, template and regular expression literals, and
// balanced (), [] and {}.
#include <string>
#include <string_view>

#include "engine/checks/syntaxcheck.h"

namespace vlmengine {

namespace {

enum ScriptCode : int32_t {
  kJsUnterminatedComment = 1,
  kJsUnterminatedString,
  kJsUnterminatedTemplate,
  kJsUnterminatedRegex,
  kJsUnexpectedClose,
  kJsMismatchedClose,
  kJsUnclosedOpen,
};

bool isIdentStart(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u'$' || c >= 0x80;
}
bool isIdentChar(char16_t c) { return isIdentStart(c) || (c >= u'0' && c <= u'9'); }

// Keywords after which a '/' starts a regular expression rather than a division.
bool keywordBeforeExpression(std::u16string_view word) {
  static constexpr std::u16string_view kWords[] = {u"return", u"typeof", u"instanceof", u"in", u"of",
                                                   u"new", u"delete", u"void", u"throw", u"case",
                                                   u"do", u"else", u"yield", u"await"};
  for (auto w : kWords)
    if (w == word) return true;
  return false;
}

char16_t closerOf(char16_t open) { return open == u'(' ? u')' : open == u'[' ? u']' : u'}'; }

class ScriptChecker {
 public:
  ScriptChecker(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out)
      : flat_(flat), s_(flat.text()), begin_(begin), end_(end), out_(out) {}

  void run() {
    size_t i = begin_;
    while (i < end_) {
      const char16_t c = s_[i];
      if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v' || c == 0xA0 || c == 0xFEFF) {
        ++i;
      } else if (c == u'/' && i + 1 < end_ && s_[i + 1] == u'/') {
        i = lineEnd(i);
      } else if (c == u'/' && i + 1 < end_ && s_[i + 1] == u'*') {
        i = skipComment(i);
      } else if (s_.compare(i, 4, u"<!--") == 0 || (s_.compare(i, 3, u"-->") == 0 && atLineStart(i))) {
        i = lineEnd(i);  // HTML comment markers around old inline scripts
      } else if (c == u'"' || c == u'\'') {
        i = skipString(i);
        setPrev(Prev::Value);
      } else if (c == u'`') {
        i = scanTemplate(i + 1, i);
        setPrev(Prev::Value);
      } else if (c == u'/' && regexAllowed()) {
        i = skipRegex(i);
        setPrev(Prev::Value);
      } else if (c == u'(' || c == u'[' || c == u'{') {
        stack_.push_back({c, i, false});
        setPrev(Prev::Open);
        ++i;
      } else if (c == u')' || c == u']' || c == u'}') {
        i = close(i);
      } else if (isIdentStart(c)) {
        const size_t start = i;
        while (i < end_ && isIdentChar(s_[i])) ++i;
        word_ = std::u16string_view(s_.data() + start, i - start);
        prev_ = keywordBeforeExpression(word_) ? Prev::Operator : Prev::Value;
      } else if (c >= u'0' && c <= u'9') {
        while (i < end_ && (isIdentChar(s_[i]) || s_[i] == u'.')) ++i;
        setPrev(Prev::Value);
      } else {
        setPrev(Prev::Operator);
        ++i;
      }
    }
    for (const auto& open : stack_) {
      if (open.templateExpression) {
        report(open.offset, 2, kJsUnterminatedTemplate, u"Unterminated template literal: '${' has no '}'.");
      } else {
        report(open.offset, 1, kJsUnclosedOpen,
               u"Missing '" + std::u16string(1, closerOf(open.ch)) + u"' for the '" + std::u16string(1, open.ch) +
                   u"' opened here.");
      }
    }
  }

 private:
  enum class Prev { None, Value, Operator, Open, Close };
  struct Open {
    char16_t ch;
    size_t offset;
    bool templateExpression;  // "${" inside a template literal; its '}' resumes the template
  };

  void setPrev(Prev p) { prev_ = p; }

  bool regexAllowed() const { return prev_ == Prev::None || prev_ == Prev::Operator || prev_ == Prev::Open; }

  bool atLineStart(size_t i) const {
    while (i > begin_ && (s_[i - 1] == u' ' || s_[i - 1] == u'\t')) --i;
    return i == begin_ || s_[i - 1] == u'\n';
  }

  size_t lineEnd(size_t i) const {
    const size_t nl = s_.find(u'\n', i);
    return (nl == std::u16string::npos || nl > end_) ? end_ : nl;
  }

  size_t skipComment(size_t i) {
    const PieceEnd piece = blockCommentEnd(s_, i, end_);
    if (!piece.closed) report(i, 2, kJsUnterminatedComment, u"Unterminated comment: '/*' has no '*/'.");
    return piece.next;
  }

  size_t skipString(size_t i) {
    const PieceEnd piece = quotedStringEnd(s_, i, end_);
    if (!piece.closed) report(i, static_cast<int32_t>(piece.next - i), kJsUnterminatedString, u"Unterminated string.");
    return piece.next;
  }

  // Scans template text from `i` (after '`' or after the '}' of an expression) to the closing
  // '`', or to a "${", which opens an expression on the stack.
  size_t scanTemplate(size_t i, size_t opening) {
    for (; i < end_; ++i) {
      if (s_[i] == u'\\') {
        ++i;
      } else if (s_[i] == u'`') {
        return i + 1;
      } else if (s_[i] == u'$' && i + 1 < end_ && s_[i + 1] == u'{') {
        stack_.push_back({u'{', i, true});
        templateStarts_.push_back(opening);
        setPrev(Prev::Open);
        return i + 2;
      }
    }
    report(opening, 1, kJsUnterminatedTemplate, u"Unterminated template literal.");
    return end_;
  }

  size_t skipRegex(size_t i) {
    bool inClass = false;
    for (size_t k = i + 1; k < end_; ++k) {
      const char16_t c = s_[k];
      if (c == u'\\') {
        ++k;
      } else if (c == u'\n') {
        break;
      } else if (c == u'[') {
        inClass = true;
      } else if (c == u']') {
        inClass = false;
      } else if (c == u'/' && !inClass) {
        ++k;
        while (k < end_ && isIdentChar(s_[k])) ++k;
        return k;
      }
    }
    const size_t stop = lineEnd(i);
    report(i, static_cast<int32_t>(stop - i), kJsUnterminatedRegex, u"Unterminated regular expression.");
    return stop;
  }

  size_t close(size_t i) {
    const char16_t c = s_[i];
    setPrev(c == u'}' ? Prev::Operator : Prev::Close);
    if (!stack_.empty() && closerOf(stack_.back().ch) == c) {
      const bool resumeTemplate = stack_.back().templateExpression;
      stack_.pop_back();
      if (resumeTemplate) {
        const size_t opening = templateStarts_.back();
        templateStarts_.pop_back();
        const size_t next = scanTemplate(i + 1, opening);
        setPrev(Prev::Value);
        return next;
      }
      return i + 1;
    }
    const std::u16string closer(1, c);
    if (stack_.empty()) {
      report(i, 1, kJsUnexpectedClose, u"Unexpected '" + closer + u"' without a matching opening bracket.");
      return i + 1;
    }
    const Open& top = stack_.back();
    int32_t line, character;
    flat_.position(top.offset, line, character);
    report(i, 1, kJsMismatchedClose,
           u"Unexpected '" + closer + u"': expected '" + std::u16string(1, closerOf(top.ch)) + u"' to close the '" +
               std::u16string(1, top.ch) + u"' of line " + u16(std::to_string(line)) + u".");
    // Recover: when an outer bracket matches, the inner ones were left open; close them silently.
    for (size_t k = stack_.size(); k-- > 0;) {
      if (!stack_[k].templateExpression && closerOf(stack_[k].ch) == c) {
        while (stack_.size() > k) {
          if (stack_.back().templateExpression) templateStarts_.pop_back();
          stack_.pop_back();
        }
        break;
      }
    }
    return i + 1;
  }

  void report(size_t offset, int32_t length, int32_t code, std::u16string text) {
    out_.push_back(messageAt(flat_, offset, length, kTypeError, Checker::Script, code, std::move(text)));
  }

  const FlatText& flat_;
  const std::u16string& s_;
  size_t begin_, end_;
  std::vector<Message>& out_;
  std::vector<Open> stack_;
  std::vector<size_t> templateStarts_;
  Prev prev_ = Prev::None;
  std::u16string_view word_;
};

}  // namespace

void checkScript(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  ScriptChecker(flat, begin, end, out).run();
}

void checkScriptHandler(const FlatText& flat, size_t begin, size_t end, std::vector<Message>& out) {
  checkScript(flat, begin, end, out);
}

}  // namespace vlmengine
