// StrStoreW and HTML: escaping, the basic entities, and character references.
#include "foundation/strstorew.h"

#include "foundation/text/textconv.h"

#include <string>

namespace {

// The reference text for c when escapeHtml replaces it under flags, else null.
const char16_t *escapeOf(char16_t c, flags_t flags)
{
  // '&' is always replaced and the apostrophe never. Flag 2 leaves '>' as it is, and '<' as well
  // unless flag 8 is also set. Flag 4 leaves '"'. Example: under flags 2, "<b>" stays "<b>"; under
  // 2|8 it becomes "&lt;b>".
  switch (c) {
  case u'&': return u"&amp;";
  case u'<': return (flags & 2) && !(flags & 8) ? nullptr : u"&lt;";
  case u'>': return (flags & 2) ? nullptr : u"&gt;";
  case u'"': return (flags & 4) ? nullptr : u"&quot;";
  default: return nullptr;
  }
}

// Stops at the first unit that differs, so a text shorter than prefix fails at its terminating
// zero, provided prefix holds no zero unit.
bool startsWith(const char16_t *text, std::u16string_view prefix)
{
  for (char16_t c : prefix)
    if (*text++ != c) return false;
  return true;
}

} // namespace

// The result is built in a local string and stored in one step. A null source gives an empty
// string with count 0, and count receives one for each replaced unit.
StrStoreW &StrStoreW::escapeHtml(const char16_t *source, int *count, flags_t flags)
{
  int replaced = 0;
  std::u16string out;
  if (source)
    for (const char16_t *p = source; *p; ++p) {
      if (const char16_t *reference = escapeOf(*p, flags)) {
        out += reference;
        ++replaced;
      } else {
        out += *p;
      }
    }
  setStringAndStringLength(out.data(), static_cast<int>(out.size()));
  if (count) *count = replaced;
  return *this;
}

// Without flag 16, *target must already exist and its text is replaced by source. With flag 16, a
// new StrStoreW made from source is stored in *target. Flags 1, 2, 4 and 8 choose which of &amp;,
// &lt;, &gt; and &quot; are decoded. Returns null when target is null, or when *target is null
// without 16.
StrStoreW *StrStoreW::unescapeBasicEntities(StrStoreW **target, const char16_t *source, flags_t flags)
{
  if (!target) return nullptr;
  if (flags & 16) {
    *target = new StrStoreW(source, 1u);
  } else {
    if (!*target) return nullptr;
    (*target)->setString(source);
  }
  StrStoreW &s = **target;
  if (!s.containsChar(u'&')) return *target;
  // One pass, so that an escaped reference ("&amp;lt;") comes out as the reference ("&lt;").
  struct Basic {
    std::u16string_view reference;
    char16_t unit;
    flags_t flag;
  };
  static constexpr Basic kBasic[] = {
    {u"&amp;", u'&', 1}, {u"&lt;", u'<', 2}, {u"&gt;", u'>', 4}, {u"&quot;", u'"', 8}};
  std::u16string out;
  const char16_t *p = s.getBuffer();
  while (*p) {
    bool done = false;
    if (*p == u'&')
      for (const auto &b : kBasic)
        if ((flags & b.flag) && startsWith(p, b.reference)) {
          out += b.unit;
          p += b.reference.size();
          done = true;
          break;
        }
    // A '&' that starts none of the enabled references is copied like any other unit.
    if (!done) out += *p++;
  }
  s.setStringAndStringLength(out.data(), static_cast<int>(out.size()));
  return *target;
}

// Returns 0 with length 0 both for no reference and for one above U+FFFF, since such a code point
// needs two UTF-16 units.
char16_t StrStoreW::parseCharacterReference(const char16_t *text, int *length)
{
  const char32_t codePoint = parseCharacterReferenceCodePoint(text, length);
  if (codePoint <= 0xFFFF) return static_cast<char16_t>(codePoint);
  if (length) *length = 0;
  return 0;
}

// text starts after the '&', and the reference ends at the first ';'. length receives its units
// with the ';', e.g. 4 for "#65;", which gives 65. Any failure returns 0 with length 0.
char32_t StrStoreW::parseCharacterReferenceCodePoint(const char16_t *text, int *length)
{
  if (length) *length = 0;
  if (!text) return 0;
  const char16_t *semicolon = findChar(text, u';');
  if (!semicolon) return 0;
  const int referenceLength = static_cast<int>(semicolon - text) + 1;
  unsigned long value = 0;
  if (text[0] == u'#') {
    const bool hex = text[1] == u'x' || text[1] == u'X';
    const char16_t *p = text + (hex ? 2 : 1);
    const char16_t *digits = p;
    for (;; ++p) {
      unsigned digit;
      if (*p >= u'0' && *p <= u'9') digit = *p - u'0';
      else if (hex && *p >= u'a' && *p <= u'f') digit = *p - u'a' + 10;
      else if (hex && *p >= u'A' && *p <= u'F') digit = *p - u'A' + 10;
      else break;
      value = value * (hex ? 16 : 10) + digit;
      if (value > 0x10FFFF) value = 0x110000; // stays out of range, never overflows
    }
    // No digits ("#;", "#x;"), or anything between the digits and that first ';', rejects the
    // reference.
    if (p == digits || *p != u';') return 0;
    // Surrogate code points are no characters: a reference to one is not decoded.
    if (value < 1 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  } else {
    char32_t codePoint = 0;
    // The name is everything before the ';', compared exactly with the table names.
    if (!lookupNamedEntityCodePoint(std::u16string_view(text, static_cast<std::size_t>(referenceLength - 1)),
                                    codePoint))
      return 0;
    value = codePoint;
  }
  if (length) *length = referenceLength;
  return static_cast<char32_t>(value);
}

// Decodes every valid numeric and named reference in place. With flag 16 it returns how many were
// decoded; without it, it returns 0, or 1 when the text holds no '&'.
int StrStoreW::decodeCharacterReferences(flags_t flags)
{
  if (!containsChar(u'&')) return (flags & 16) ? 0 : 1;
  std::u16string out;
  int decoded = 0;
  const char16_t *p = items;
  const char16_t *pending = items; // start of the text not yet copied to out
  while (*p) {
    if (*p == u'&') {
      int n = 0;
      if (const char32_t codePoint = parseCharacterReferenceCodePoint(p + 1, &n)) {
        out.append(pending, static_cast<std::size_t>(p - pending));
        if (codePoint > 0xFFFF) {
          // Code points above U+FFFF become a surrogate pair: U+1F600 gives 0xD800 + (0xF600 >>
          // 10) = 0xD83D, then 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
          out += static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
          out += static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        } else {
          out += static_cast<char16_t>(codePoint);
        }
        ++decoded;
        p += 1 + n;
        pending = p;
        continue;
      }
    }
    ++p;
  }
  // The text is rewritten only when something was decoded.
  if (decoded > 0) {
    out.append(pending, static_cast<std::size_t>(p - pending));
    setStringAndStringLength(out.data(), static_cast<int>(out.size()));
  }
  return (flags & 16) ? decoded : 0;
}

// Each UTF-16 unit, surrogates one by one, becomes a decimal reference: "A" gives "&#65;". count
// receives the number of units, and a null source gives an empty result.
StrStoreW StrStoreW::encodeAsNumericReferences(const char16_t *source, int *count)
{
  StrStoreW out;
  int n = 0;
  if (source)
    for (const char16_t *p = source; *p; ++p, ++n) {
      out.append(u"&#", 2);
      const std::string digits = std::to_string(static_cast<unsigned>(*p));
      for (char d : digits) out.appendChar(static_cast<char16_t>(d));
      out.appendChar(u';');
    }
  if (count) *count = n;
  return out;
}
