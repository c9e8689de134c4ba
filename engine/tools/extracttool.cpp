// Quick Remove Tags/Extract Text, and the decoding of character references it needs.
#include <algorithm>
#include <cstring>

#include "engine/text/htmlentities.h"
#include "engine/tools/htmlspans.h"
#include "engine/tools/texttools.h"

namespace vlmengine {

namespace {

// UTF-16 encoding: for U+1F600, 0x1F600 - 0x10000 = 0xF600, giving the pair 0xD83D (0xD800 + 0x3D)
// and 0xDE00 (0xDC00 + 0x200).
void appendCodePoint(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(c));
  }
}

char32_t lookupName(const std::string& name) {
  using entities::NamedReference;
  const auto find = [&](const NamedReference* table, size_t count) -> char32_t {
    const NamedReference* end = table + count;
    // lower_bound with strcmp needs each table sorted in strcmp order; the HTML 4 table is tried
    // first, and 0 means neither table has the name.
    const NamedReference* it = std::lower_bound(
        table, end, name, [](const NamedReference& r, const std::string& n) { return std::strcmp(r.name, n.c_str()) < 0; });
    return it != end && name == it->name ? it->value : 0;
  };
  const char32_t c = find(entities::kHtml4References, entities::kHtml4ReferenceCount);
  return c ? c : find(entities::kHtml5References, entities::kHtml5ReferenceCount);
}

// The reference at text[i] ('&'): its code point and length, or 0 when it is none we decode.
size_t readReference(const std::u16string& text, size_t i, char32_t& c) {
  const size_t semicolon = text.find(u';', i + 1);
  // A reference needs a ';' no more than 40 characters after the '&' and something between them,
  // so "&;" stays text.
  if (semicolon == std::u16string::npos || semicolon - i > 40 || semicolon == i + 1) return 0;
  if (text[i + 1] == u'#') {
    // "&#x41;" reads hex digits from i+3 and "&#65;" decimal ones from i+2; "&#;" and "&#x;" have
    // no digits and are kept as written.
    const bool hex = semicolon > i + 2 && (text[i + 2] == u'x' || text[i + 2] == u'X');
    size_t k = i + (hex ? 3 : 2);
    if (k == semicolon) return 0;
    char32_t value = 0;
    for (; k < semicolon; ++k) {
      const char16_t d = text[k];
      int digit = d >= u'0' && d <= u'9' ? d - u'0' : -1;
      // (d | 0x20) folds 'A' to 'F' to lower case for the test.
      if (hex && digit < 0 && (d | 0x20) >= u'a' && (d | 0x20) <= u'f') digit = (d | 0x20) - u'a' + 10;
      if (digit < 0) return 0;
      value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      if (value > 0x10FFFF) return 0;
    }
    // References to 0 or to a surrogate (0xD800 to 0xDFFF) stay as written.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    c = value;
    return semicolon + 1 - i;
  }
  std::string name;
  for (size_t k = i + 1; k < semicolon; ++k) {
    const char16_t d = text[k];
    // Only ASCII letters and digits form a name, so "&amp;" is looked up while "&no-break;" stays
    // as written.
    if (!((d >= u'a' && d <= u'z') || (d >= u'A' && d <= u'Z') || (d >= u'0' && d <= u'9'))) return 0;
    name.push_back(static_cast<char>(d));
  }
  c = lookupName(name);
  return c ? semicolon + 1 - i : 0;
}

void keepLineBreaks(std::u16string& out, const std::u16string& text, size_t begin, size_t end) {
  // Non-text spans vanish except their CR and LF, so the result keeps the source's line count.
  for (size_t i = begin; i < end; ++i)
    if (text[i] == u'\n' || text[i] == u'\r') out.push_back(text[i]);
}

}  // namespace

std::u16string decodeReferences(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = 0;
    const size_t length = text[i] == u'&' ? readReference(text, i, c) : 0;
    if (length == 0) {
      out.push_back(text[i]);
      continue;
    }
    appendCodePoint(out, c);
    // Skips the rest of the reference; the loop's ++i then lands just past the ';'.
    i += length - 1;
  }
  return out;
}

std::u16string extractText(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  const std::vector<HtmlSpan> spans = readHtmlSpans(text);
  for (size_t s = 0; s < spans.size(); ++s) {
    const HtmlSpan& span = spans[s];
    if (span.kind == SpanKind::Text) {
      // Only Text spans are decoded; RawText, the content of script and style, takes the else
      // branch and leaves only its line breaks.
      out += decodeReferences(text.substr(span.begin, span.end - span.begin));
    } else {
      keepLineBreaks(out, text, span.begin, span.end);
    }
  }
  return out;
}

}  // namespace vlmengine
