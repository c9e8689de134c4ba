// Style and event-handler attributes in start tags.
#include "engine/checks/html/inlinecode.h"

#include <string_view>

#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

// The five HTML blank characters; only these separate attribute names and unquoted values.
bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Looks only at '<' positions and compares the next word.size() characters ignoring ASCII case, so
// "</SCRIPT" matches "</script"; npos when no such tag follows `from`.
size_t findNoCase(const std::u16string& text, std::string_view word, size_t from) {
  for (size_t i = text.find(u'<', from); i != std::u16string::npos; i = text.find(u'<', i + 1)) {
    if (equalsAsciiNoCase(std::u16string_view(text).substr(i, word.size()), word)) return i;
  }
  return std::u16string::npos;
}

// Attributes of the start tag whose name ends at `i`; returns the offset past its '>'.
size_t scanAttributes(const std::u16string& text, size_t i, std::vector<InlineCode>& out) {
  const size_t n = text.size();
  while (i < n) {
    while (i < n && (isBlank(text[i]) || text[i] == u'/')) ++i;
    if (i >= n) return n;
    if (text[i] == u'>') return i + 1;
    // Returning the '<' unconsumed lets findInlineCode read it as the next tag.
    if (text[i] == u'<') return i;  // a tag left open
    const size_t nameStart = i;
    while (i < n && !isBlank(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'/') ++i;
    const std::u16string_view name(text.data() + nameStart, i - nameStart);
    size_t k = i;
    while (k < n && isBlank(text[k])) ++k;
    // An attribute without '=' is skipped; `i` already stands past its name.
    if (k >= n || text[k] != u'=') continue;
    ++k;
    while (k < n && isBlank(text[k])) ++k;
    size_t begin = k, end;
    if (k < n && (text[k] == u'"' || text[k] == u'\'')) {
      begin = k + 1;
      end = text.find(text[k], begin);
      // A quote that never closes ends the scan of the whole document.
      if (end == std::u16string::npos) return n;
      i = end + 1;
    } else {
      while (k < n && !isBlank(text[k]) && text[k] != u'>') ++k;
      end = i = k;
    }
    const bool style = equalsAsciiNoCase(name, "style");
    // A handler name is longer than "on", starts with "on" in any case and holds no ':', so
    // onclick and ONLOAD count while "on" and "on:x" do not.
    const bool handler = name.size() > 2 && (name[0] | 0x20) == u'o' && (name[1] | 0x20) == u'n' &&
                         !asciiLower(name).empty() && name.find(u':') == std::u16string_view::npos;
    // begin and end bound the value without its quotes; an unquoted empty value gives begin ==
    // end.
    if (style || handler) out.push_back({handler, begin, end});
  }
  return n;
}

}  // namespace

std::vector<InlineCode> findInlineCode(const std::u16string& text) {
  std::vector<InlineCode> found;
  size_t i = 0;
  const size_t n = text.size();
  while ((i = text.find(u'<', i)) != std::u16string::npos) {
    if (text.compare(i, 4, u"<!--") == 0) {
      const size_t close = text.find(u"-->", i + 4);
      // An unclosed comment or server-side block ends the search, so nothing after it is reported.
      if (close == std::u16string::npos) break;
      i = close + 3;
    } else if (i + 1 < n && (text[i + 1] == u'%' || text[i + 1] == u'?')) {
      const size_t close = text.find(text[i + 1] == u'%' ? u"%>" : u"?>", i + 2);
      if (close == std::u16string::npos) break;
      i = close + 2;
    } else if (i + 1 < n && isLetter(text[i + 1])) {
      size_t k = i + 1;
      while (k < n && !isBlank(text[k]) && text[k] != u'>' && text[k] != u'/') ++k;
      const std::string name = asciiLower(std::u16string_view(text).substr(i + 1, k - i - 1));
      i = scanAttributes(text, k, found);
      if (name == "script" || name == "style" || name == "textarea") {
        // Jumping to the matching end tag skips the element's content, so an onclick= inside a
        // script is not reported; the end tag's '<' is then passed by the last branch, since '/'
        // is not a letter.
        const size_t close = findNoCase(text, "</" + name, i);
        if (close == std::u16string::npos) break;
        i = close;
      }
    } else {
      ++i;
    }
  }
  return found;
}

}  // namespace vlmengine
