// Character references in attribute values, decoded with a map back to the document.
#include "engine/checks/html/attrtext.h"

#include <string_view>

namespace vlmengine {

namespace {

// Code point 0, values above 0x10FFFF and surrogates become U+FFFD. Values from 0x10000 up become
// a surrogate pair: 0x1F600 gives 0xD83D, 0xDE00.
void appendCodePoint(std::u16string& out, uint32_t cp) {
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp >= 0x10000) {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// The length of the reference at text[i] ('&') and its code point; 0 when it is none.
size_t reference(const std::u16string& text, size_t i, size_t end, uint32_t& cp) {
  size_t k = i + 1;
  if (k < end && text[k] == u'#') {
    ++k;
    const bool hex = k < end && (text[k] == u'x' || text[k] == u'X');
    if (hex) ++k;
    const size_t digits = k;
    uint64_t value = 0;
    for (; k < end; ++k) {
      const char16_t c = text[k];
      int d;
      if (c >= u'0' && c <= u'9') d = c - u'0';
      else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
      else if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
      else break;
      value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
      // Clamping stops a long run of digits from overflowing and makes appendCodePoint() produce
      // U+FFFD.
      if (value > 0x10FFFF) value = 0x110000;
    }
    // "&#" or "&#x" with no digits after it is not a reference and is kept as written.
    if (k == digits) return 0;
    // The semicolon is optional for numeric references; when present, it is counted in the length.
    if (k < end && text[k] == u';') ++k;
    cp = static_cast<uint32_t>(value);
    return k - i;
  }
  static constexpr std::pair<std::u16string_view, char16_t> kNames[] = {
      {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"apos;", u'\''}, {u"nbsp;", 0xA0}};
  for (const auto& [name, value] : kNames) {
    if (k + name.size() <= end && std::u16string_view(text).substr(k, name.size()) == name) {
      cp = value;
      // Named references must end in ';'. The length counts the '&' as well, so "&amp;" gives 5.
      return 1 + name.size();
    }
  }
  return 0;
}

}  // namespace

AttributeText decodeAttribute(const std::u16string& text, size_t begin, size_t end) {
  AttributeText out;
  out.text.reserve(end - begin);
  out.offsets.reserve(end - begin + 1);
  for (size_t i = begin; i < end;) {
    uint32_t cp = 0;
    const size_t n = text[i] == u'&' ? reference(text, i, end, cp) : 0;
    if (n == 0) {
      out.text.push_back(text[i]);
      out.offsets.push_back(static_cast<uint32_t>(i));
      ++i;
      continue;
    }
    const size_t before = out.text.size();
    appendCodePoint(out.text, cp);
    // Every unit a reference produces maps to the offset of its '&', so a surrogate pair adds two
    // entries with the same offset.
    for (size_t k = before; k < out.text.size(); ++k) out.offsets.push_back(static_cast<uint32_t>(i));
    i += n;
  }
  // The end entry makes offsets one longer than text, so a range ending at text.size() still maps
  // into the document.
  out.offsets.push_back(static_cast<uint32_t>(end));
  return out;
}

}  // namespace vlmengine
