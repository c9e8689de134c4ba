// Reads an HTML text into spans without changing or normalising anything.
#include "engine/tools/htmlspans.h"

#include <string_view>

#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool isLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Offset just past the first `close` at or after `from`, or the text's end when there is none, so
// an unclosed block runs to the end.
size_t closeOf(const std::u16string& text, std::u16string_view close, size_t from) {
  const size_t at = text.find(close, from);
  return at == std::u16string::npos ? text.size() : at + close.size();
}

// The first "</name" at or after `from`, case-insensitive; the text's end when there is none.
size_t findEndTag(const std::u16string& text, const std::string& name, size_t from) {
  // The name must be followed by a blank, '>', '/' or the text's end, so "</scripts" does not end
  // a script.
  for (size_t i = text.find(u"</", from); i != std::u16string::npos; i = text.find(u"</", i + 2)) {
    if (equalsAsciiNoCase(std::u16string_view(text).substr(i + 2, name.size()), name)) {
      const size_t after = i + 2 + name.size();
      if (after >= text.size() || isBlank(text[after]) || text[after] == u'>' || text[after] == u'/') return i;
    }
  }
  return text.size();
}

// Attributes from `i` (just past the name) to the tag's '>'; returns the offset past it.
size_t readAttributes(const std::u16string& text, size_t i, std::vector<SpanAttribute>& out) {
  const size_t n = text.size();
  while (i < n) {
    while (i < n && (isBlank(text[i]) || text[i] == u'/')) ++i;
    if (i >= n) return n;
    if (text[i] == u'>') return i + 1;
    if (text[i] == u'<') return i;  // a tag left open: the next one starts here
    SpanAttribute a;
    a.nameBegin = i;
    // A name stops at a blank, '=', '>', '<' or "/>"; a '/' not followed by '>' stays in it.
    while (i < n && !isBlank(text[i]) && text[i] != u'=' && text[i] != u'>' && text[i] != u'<' &&
           !(text[i] == u'/' && i + 1 < n && text[i + 1] == u'>'))
      ++i;
    // In "<p =x>" this gives a valueless attribute "=" and then a valueless "x".
    if (i == a.nameBegin) ++i;  // a lone character that starts no name
    a.nameEnd = i;
    size_t k = i;
    while (k < n && isBlank(text[k])) ++k;
    if (k < n && text[k] == u'=') {
      ++k;
      while (k < n && isBlank(text[k])) ++k;
      a.hasValue = true;
      // A quoted value runs to the same quote, across '>' and line breaks; with none, the value
      // and the tag run to the end.
      if (k < n && (text[k] == u'"' || text[k] == u'\'')) {
        a.quote = text[k];
        a.valueBegin = k + 1;
        const size_t close = text.find(a.quote, a.valueBegin);
        a.valueEnd = close == std::u16string::npos ? n : close;
        i = close == std::u16string::npos ? n : close + 1;
      } else {
        a.valueBegin = k;
        while (k < n && !isBlank(text[k]) && text[k] != u'>') ++k;
        a.valueEnd = i = k;
      }
    }
    out.push_back(a);
  }
  return n;
}

}  // namespace

std::string spanName(const std::u16string& text, const HtmlSpan& span) {
  return asciiLower(std::u16string_view(text).substr(span.nameBegin, span.nameEnd - span.nameBegin));
}

std::vector<HtmlSpan> readHtmlSpans(const std::u16string& text) {
  std::vector<HtmlSpan> spans;
  const size_t n = text.size();
  size_t textStart = 0;
  auto flushText = [&](size_t upTo) {
    if (upTo > textStart) spans.push_back({SpanKind::Text, textStart, upTo, 0, 0, {}});
  };
  size_t i = 0;
  while ((i = text.find(u'<', i)) != std::u16string::npos) {
    const char16_t next = i + 1 < n ? text[i + 1] : 0;
    HtmlSpan span;
    span.begin = i;
    // "<!--" is tested before the general "<!", so comments are not taken for declarations.
    if (text.compare(i, 4, u"<!--") == 0) {
      span.kind = SpanKind::Comment;
      span.end = closeOf(text, u"-->", i + 4);
    } else if (next == u'!') {
      span.kind = SpanKind::Declaration;
      span.end = text.compare(i, 9, u"<![CDATA[") == 0 ? closeOf(text, u"]]>", i + 9) : closeOf(text, u">", i + 2);
    } else if (next == u'?' || next == u'%') {
      span.kind = SpanKind::Server;
      span.end = closeOf(text, next == u'%' ? u"%>" : u"?>", i + 2);
    } else if (isLetter(next) || (next == u'/' && i + 2 < n && isLetter(text[i + 2]))) {
      span.kind = next == u'/' ? SpanKind::EndTag : SpanKind::StartTag;
      span.nameBegin = i + (next == u'/' ? 2 : 1);
      size_t k = span.nameBegin;
      while (k < n && !isBlank(text[k]) && text[k] != u'>' && text[k] != u'/' && text[k] != u'<') ++k;
      span.nameEnd = k;
      span.end = readAttributes(text, k, span.attributes);
    } else {
      // Not a tag: the '<' stays in the pending text and the search goes on from the next
      // character.
      ++i;
      continue;
    }
    flushText(i);
    spans.push_back(span);
    i = textStart = span.end;
    if (span.kind == SpanKind::StartTag) {
      const std::string name = spanName(text, span);
      // "<script/>" ends in "/>" and has no content to skip.
      const bool selfClosed = span.end >= 2 && text[span.end - 1] == u'>' && text[span.end - 2] == u'/';
      if ((name == "script" || name == "style") && !selfClosed) {
        // Script and style content is not scanned for tags: it becomes one RawText span up to the
        // end tag, which the next pass reads as an EndTag; with no end tag the rest of the text is
        // RawText.
        const size_t close = findEndTag(text, name, i);
        // Empty content, as in "<style></style>", adds no span.
        if (close > i) spans.push_back({SpanKind::RawText, i, close, 0, 0, {}});
        i = textStart = close;
      }
    }
  }
  flushText(n);
  return spans;
}

}  // namespace vlmengine
