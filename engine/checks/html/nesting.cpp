// How deeply the elements of an HTML document nest, estimated from its tags.
#include "engine/checks/html/nesting.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vlmengine {

namespace {

// Elements that never hold content, and elements whose end tag may be left out (a following
// sibling closes them, so they do not stack up).
constexpr std::string_view kNotNesting[] = {
    "area", "base", "basefont", "bgsound", "br", "col", "command", "embed", "frame", "hr", "img",
    "input", "isindex", "keygen", "link", "meta", "param", "source", "spacer", "track", "wbr",
    "html", "head", "body", "p", "li", "dt", "dd", "option", "optgroup", "tr", "td", "th",
    "thead", "tbody", "tfoot", "colgroup", "caption", "rb", "rt", "rp", "rtc"};
// Elements whose content libtidy reads as text up to their end tag (it drops the tags it finds
// in a textarea). It parses tags in title, xmp, plaintext, noscript and iframe as elements.
constexpr std::string_view kRawText[] = {"script", "style", "textarea"};

template <size_t N>
bool isOneOf(const std::string& name, const std::string_view (&list)[N]) {
  for (std::string_view entry : list)
    if (entry == name) return true;
  return false;
}

bool isNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u':' || c == u'_' || c == u'.';
}

char lowerAscii(char16_t c) { return static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c); }

class NestingScanner {
 public:
  NestingScanner(int32_t limit, int32_t attributeLimit) : limit_(limit), attributeLimit_(attributeLimit) {}

  // Feeds one character; false once the limit is passed.
  bool feed(char16_t c, int32_t line, int32_t character);
  const Nesting& result() const { return result_; }
  // Between tags only '<' changes anything, so a caller may skip to the next one.
  bool inText() const { return state_ == State::Text; }

 private:
  enum class State { Text, AfterLt, StartName, EndName, Attributes, Quoted, Bang, Comment, RawText };
  bool endStartTag();
  void endTag();
  bool attributes(char16_t c);

  int32_t limit_;
  int32_t attributeLimit_;
  Nesting result_;
  State state_ = State::Text;
  // The open elements as libtidy will build them, and how many of each name are open: an end
  // tag closes the innermost element of its name and those opened inside it; libtidy drops an
  // end tag whose element is not open, so a stray one closes nothing.
  std::vector<std::string> open_;
  std::unordered_map<std::string, int32_t> openCount_;
  std::string name_;
  std::string rawName_;    // the element whose text content is being skipped
  size_t rawMatched_ = 0;  // characters of "</" + rawName_ seen
  char16_t quote_ = 0;
  bool afterEquals_ = false;
  bool inToken_ = false;    // within an attribute's name or unquoted value
  int32_t attributes_ = 0;  // of the start tag being read
  char16_t previous_ = 0;
  int dashes_ = 0;
  int32_t tagLine_ = 0, tagCharacter_ = 0;
};

bool NestingScanner::endStartTag() {
  state_ = State::Text;
  if (isOneOf(name_, kRawText)) {
    if (previous_ != u'/') {
      state_ = State::RawText;
      rawName_ = name_;
      rawMatched_ = 0;
    }
    return true;
  }
  if (previous_ == u'/' || isOneOf(name_, kNotNesting)) return true;
  open_.push_back(name_);
  ++openCount_[name_];
  const auto depth = static_cast<int32_t>(open_.size());
  if (depth > result_.depth) result_.depth = depth;
  if (depth <= limit_) return true;
  result_ = {depth, tagLine_, tagCharacter_};
  return false;
}

void NestingScanner::endTag() {
  state_ = State::Text;
  if (name_.empty() || isOneOf(name_, kNotNesting) || isOneOf(name_, kRawText)) return;
  const auto found = openCount_.find(name_);
  if (found == openCount_.end() || found->second == 0) return;
  // Each element is popped once after its push: the scan stays linear.
  while (!open_.empty()) {
    const std::string top = std::move(open_.back());
    open_.pop_back();
    --openCount_[top];
    if (top == name_) break;
  }
}

// A quote opens a value only after '=', as libtidy reads it. A name that starts after a blank,
// a quoted value or a tag's name is a new attribute.
bool NestingScanner::attributes(char16_t c) {
  if ((c == u'"' || c == u'\'') && afterEquals_) {
    state_ = State::Quoted;
    quote_ = c;
    return true;
  }
  if (c == u'>') return endStartTag();
  if (c == u'=') {
    afterEquals_ = true;
    inToken_ = false;
  } else if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
    inToken_ = false;
  } else {
    if (!inToken_ && !afterEquals_ && c != u'/' && ++attributes_ > attributeLimit_) {
      result_.tooManyAttributes = true;
      result_.line = tagLine_;
      result_.character = tagCharacter_;
      return false;
    }
    inToken_ = inToken_ || afterEquals_ || c != u'/';  // "/>" ends a tag; a/b is one value
    afterEquals_ = false;
  }
  return true;
}

bool NestingScanner::feed(char16_t c, int32_t line, int32_t character) {
  bool goOn = true;
  switch (state_) {
    case State::Text:
      if (c == u'<') {
        state_ = State::AfterLt;
        tagLine_ = line;
        tagCharacter_ = character;
      }
      break;
    case State::AfterLt:
      name_.clear();
      if (c == u'/') {
        state_ = State::EndName;
      } else if (c == u'!') {
        state_ = State::Bang;
        dashes_ = 0;
      } else if (c == u'?') {
        state_ = State::Bang;
        dashes_ = -1;
      } else if (isNameChar(c)) {
        state_ = State::StartName;
        name_.push_back(lowerAscii(c));
      } else {
        state_ = c == u'<' ? State::AfterLt : State::Text;
      }
      break;
    case State::StartName:
      if (isNameChar(c)) {
        if (name_.size() < 32) name_.push_back(lowerAscii(c));
      } else if (c == u'>') {
        goOn = endStartTag();
      } else {
        state_ = State::Attributes;
        afterEquals_ = inToken_ = false;
        attributes_ = 0;
      }
      break;
    case State::Attributes:
      goOn = attributes(c);
      break;
    case State::Quoted:
      if (c == quote_) {
        state_ = State::Attributes;
        afterEquals_ = inToken_ = false;
      }
      break;
    case State::EndName:
      if (c == u'>') {
        endTag();
      } else if (isNameChar(c) && name_.size() < 32) {
        name_.push_back(lowerAscii(c));
      }
      break;
    case State::Bang:  // <!DOCTYPE ...>, <![CDATA[...]]>, <?...?> end at '>'; "<!--" opens a comment
      if (c == u'-' && dashes_ >= 0 && dashes_ < 2) {
        if (++dashes_ == 2) {
          state_ = State::Comment;
          dashes_ = 0;
        }
      } else if (c == u'>') {
        state_ = State::Text;
      } else {
        dashes_ = -1;
      }
      break;
    case State::Comment:
      if (c == u'>' && dashes_ >= 2) state_ = State::Text;
      dashes_ = c == u'-' ? dashes_ + 1 : 0;
      break;
    case State::RawText: {
      const size_t length = rawName_.size() + 2;
      const char expected = rawMatched_ == 0 ? '<' : rawMatched_ == 1 ? '/' : rawName_[rawMatched_ - 2];
      if (lowerAscii(c) == expected) {
        if (++rawMatched_ == length) {
          state_ = State::EndName;
          name_ = rawName_;
        }
      } else {
        rawMatched_ = c == u'<' ? 1 : 0;
      }
      break;
    }
  }
  previous_ = c;
  return goOn;
}

}  // namespace

Nesting deepestNesting(const JobText& text, int32_t limit, int32_t attributeLimit) {
  // Every byte of a multi-byte character is fed as a character >= 0x80: none of them is part of
  // a name or markup, so the scanner's states move exactly as they do per character.
  NestingScanner scanner(limit, attributeLimit);
  const auto found = [&] {  // the '<' may be on an earlier line than the '>' that passed the limit
    Nesting n = scanner.result();
    n.character = text.character(static_cast<size_t>(n.line - 1), static_cast<size_t>(n.character - 1));
    return n;
  };
  for (size_t i = 0; i < text.lineCount(); ++i) {
    const std::string_view bytes = text.line(i);
    const auto line = static_cast<int32_t>(i + 1);
    for (size_t k = 0; k < bytes.size(); ++k) {
      if (scanner.inText()) {
        k = bytes.find('<', k);
        if (k == std::string_view::npos) break;
      }
      if (!scanner.feed(static_cast<unsigned char>(bytes[k]), line, static_cast<int32_t>(k + 1))) return found();
    }
    if (!scanner.feed(u'\n', line, static_cast<int32_t>(bytes.size() + 1))) return found();
  }
  return scanner.result();
}

}  // namespace vlmengine
