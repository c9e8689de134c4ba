// StrStoreW conversions: code pages, caller-owned byte buffers, HTML and URL texts, dates.
#include "foundation/strstorew.h"
#include "foundation/text/strconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::u16string text(const StrStoreW &s) { return s.toU16String(); }

TEST(StrConv, DecodesCharacterReferences)
{
  StrStoreW s(u"a &lt; b &#65; &#x42; &euro; &bogus; &#x1F600; &amp");
  // With 16 the result, 5, matches the five references decoded. "&bogus;" and "&amp" without its
  // ';' stay as they are.
  EXPECT_EQ(s.decodeCharacterReferences(16), 5);
  EXPECT_EQ(text(s), u"a < b A B \x20AC &bogus; \U0001F600 &amp");

  struct Case { const char *name; std::u16string in; std::u16string out; };
  // Decoding is one pass: "&amp;lt;" becomes "&lt;", not "<". Values above U+FFFF become surrogate
  // pairs. Zero, surrogates, values beyond U+10FFFF, overflowing numbers and named references of
  // two code points are left unchanged.
  const Case cases[] = {
    {"apos and nbsp", u"&apos;&nbsp;", u"'\xA0"},
    {"two code points stay", u"&NotEqualTilde;", u"&NotEqualTilde;"},
    {"named above U+FFFF is its pair", u"&Afr;", u"\U0001D504"},
    {"numeric above U+FFFF is its pair", u"&#128512;&#x10FFFF;&#x10000;", u"\U0001F600\U0010FFFF\U00010000"},
    {"beyond U+10FFFF stays", u"&#x110000;&#1114112;", u"&#x110000;&#1114112;"},
    {"surrogate stays", u"&#xD800;&#55296;", u"&#xD800;&#55296;"},
    {"zero stays", u"&#0;", u"&#0;"},
    {"no digits", u"&#x;&#;", u"&#x;&#;"},
    {"digits not followed by ;", u"&#65x;", u"&#65x;"},
    {"huge number", u"&#99999999999999999999;", u"&#99999999999999999999;"},
    {"escaped reference decodes once", u"&amp;lt;", u"&lt;"},
    {"adjacent", u"&lt;&gt;", u"<>"},
  };
  for (const auto &c : cases) {
    StrStoreW t(c.in.c_str());
    t.decodeCharacterReferences(0);
    EXPECT_EQ(text(t), c.out) << c.name;
  }
  StrStoreW plain(u"no refs");
  // With flags 0 the results shown are 1 for a text without '&' and 0 for one with a lone '&'.
  EXPECT_EQ(plain.decodeCharacterReferences(0), 1);
  StrStoreW withAmp(u"a & b");
  EXPECT_EQ(withAmp.decodeCharacterReferences(0), 0);
}

TEST(StrConv, ParseCharacterReferenceLength)
{
  // The text starts after the '&'. The length counts the units read, including ';': "#x42;" gives
  // 5. A reference without ';' gives 0 and length 0.
  int n = -1;
  EXPECT_EQ(StrStoreW::parseCharacterReference(u"#x42; rest", &n), u'B');
  EXPECT_EQ(n, 5);
  EXPECT_EQ(StrStoreW::parseCharacterReference(u"amp;", &n), u'&');
  EXPECT_EQ(n, 4);
  EXPECT_EQ(StrStoreW::parseCharacterReference(u"amp", &n), 0);
  EXPECT_EQ(n, 0);
  // One unit cannot hold a code point above U+FFFF; the code-point reader gives it.
  EXPECT_EQ(StrStoreW::parseCharacterReference(u"#x1F600;", &n), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(StrStoreW::parseCharacterReferenceCodePoint(u"#x1F600;", &n), U'\U0001F600');
  EXPECT_EQ(n, 8);
}

TEST(StrConv, EscapeHtml)
{
  StrStoreW s;
  int count = -1;
  // count is the number of replacements. Flag 4 leaves quotes alone, 2 leaves '<' and '>', and 2|8
  // escapes '<' only.
  s.escapeHtml(u"a<b & \"c\"", &count, 4);
  EXPECT_EQ(text(s), u"a&lt;b &amp; \"c\"");
  EXPECT_EQ(count, 2);
  s.escapeHtml(u"a<b & \"c\"", &count, 0);
  EXPECT_EQ(text(s), u"a&lt;b &amp; &quot;c&quot;");
  EXPECT_EQ(count, 4);
  s.escapeHtml(u"<&amp;>", &count, 2);
  EXPECT_EQ(text(s), u"<&amp;amp;>") << "flags 2 keeps < and >, an existing reference is escaped again";
  s.escapeHtml(u"<>", &count, 2 | 8);
  EXPECT_EQ(text(s), u"&lt;>");
}

TEST(StrConv, UnescapeBasicEntitiesInOnePass)
{
  StrStoreW *made = nullptr;
  // A null target gets a new StrStoreW that the caller must delete. In the last call, without flag
  // 16, the result is null. With flag 2 alone only "&lt;" is decoded.
  StrStoreW::unescapeBasicEntities(&made, u"&amp;lt; &lt;b&gt; &quot;", 16 | 1 | 2 | 4 | 8);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(text(*made), u"&lt; <b> \"");
  delete made;

  StrStoreW existing(u"old");
  StrStoreW *target = &existing;
  StrStoreW::unescapeBasicEntities(&target, u"&amp; &lt;", 2);
  EXPECT_EQ(text(existing), u"&amp; <");
  StrStoreW *none = nullptr;
  EXPECT_EQ(StrStoreW::unescapeBasicEntities(&none, u"&amp;", 1), nullptr);
}

TEST(StrConv, NumericReferences)
{
  int count = 0;
  // Each UTF-16 unit becomes its own reference, so a surrogate pair gives two and the count is 4.
  const StrStoreW s = StrStoreW::encodeAsNumericReferences(u"a\x20AC\xD83D\xDE00", &count);
  EXPECT_EQ(text(s), u"&#97;&#8364;&#55357;&#56832;");
  EXPECT_EQ(count, 4);
}

TEST(StrConv, UrlEncode)
{
  StrStoreW s;
  // A space becomes '+'. Other characters become percent-encoded UTF-8 bytes; '-', '.' and '_'
  // stay, but '~' is encoded. A surrogate pair encodes as one four-byte sequence.
  s.urlEncode(u"a b&c/\xE9");
  EXPECT_EQ(text(s), u"a+b%26c%2F%C3%A9");
  s.urlEncode(u"\r\n-._~");
  EXPECT_EQ(text(s), u"%0D%0A-._%7E");
  s.urlEncode(u"\xD83D\xDE00");
  EXPECT_EQ(text(s), u"%F0%9F%98%80");
}

TEST(StrConv, LinkifyUrls)
{
  struct Case { const char *name; std::u16string in; bool escape; std::u16string out; };
  // A final full stop and a closing quote end the address. A bare scheme is not linked, the scheme
  // matches in any case, and with escaping on both href and text are escaped.
  const Case cases[] = {
    {"full stop stays after the link", u"See http://x.org/a.", false,
     u"See <a href=\"http://x.org/a\">http://x.org/a</a>."},
    {"bare scheme stays text", u"Use http:// or HTTPS://a.b now", false,
     u"Use http:// or <a href=\"HTTPS://a.b\">HTTPS://a.b</a> now"},
    {"two addresses, earlier first", u"https://b.c and http://d.e", false,
     u"<a href=\"https://b.c\">https://b.c</a> and <a href=\"http://d.e\">http://d.e</a>"},
    {"escaped in href and text", u"go http://a.b/?x=1&y=<2>", true,
     u"go <a href=\"http://a.b/?x=1&amp;y=&lt;2&gt;\">http://a.b/?x=1&amp;y=&lt;2&gt;</a>"},
    {"quote ends the address", u"\"http://q.r\"", false, u"\"<a href=\"http://q.r\">http://q.r</a>\""},
    {"no http", u"nothing here", true, u"nothing here"},
  };
  for (const auto &c : cases) {
    StrStoreW s(c.in.c_str());
    s.linkifyUrls(c.escape);
    EXPECT_EQ(text(s), c.out) << c.name;
  }
}

TEST(StrConv, SetStringFromCodePage)
{
  StrStoreW s;
  // The result is the number of characters. 28591 reads bytes one to one, and an unknown page or
  // UTF-32 gives -1. Code page 0 reports the page it used, 1252 here, where 0x80 is the euro sign.
  EXPECT_EQ(s.setStringFromCodePage("caf\xE9", 4, 28591), 4);
  EXPECT_EQ(text(s), u"caf\xE9");
  EXPECT_EQ(s.setStringFromCodePage("caf\xC3\xA9", 5, 12000), -1) << "UTF-32 is refused";
  EXPECT_EQ(text(s), u"caf\xE9") << "and the bytes are read as ANSI text";
  EXPECT_EQ(s.setStringFromCodePage("x", 1, 4242), -1);
  EXPECT_EQ(s.setStringFromCodePage(nullptr, 3, 1252), 0);
  EXPECT_TRUE(s.isEmpty());
  int as = 0;
  EXPECT_EQ(s.setStringFromCodePage("\x80", 1, 0, &as), 1);
  EXPECT_EQ(as, 1252);
  EXPECT_EQ(text(s), u"\x20AC");
  EXPECT_EQ(s.setStringFromCodePage("a\0b", 3, 65001), 3) << "a NUL byte is a character";
}

TEST(StrConv, CallerOwnedByteBuffers)
{
  char *cache = nullptr;
  const StrStoreW s(u"caf\xE9");
  // The UTF-8 bytes go into the caller's cache, which the caller frees with delete[]. The same
  // content gives back the same pointer.
  const char *first = s.getStringA(cache);
  EXPECT_STREQ(first, "caf\xC3\xA9");
  EXPECT_EQ(s.getStringA(cache), first) << "the same bytes reuse the cache";
  const StrStoreW other(u"x");
  EXPECT_STREQ(other.getStringA(cache), "x");
  EXPECT_STREQ(StrStoreW().getStringA(cache), "");
  delete[] cache;

  char *buffer = nullptr;
  unsigned size = 0;
  // Returns the bytes written and reports the buffer capacity through size. Characters the page
  // lacks become '?'. A buffer that is big enough is kept; six bytes against capacity 5 grow it to
  // 6+1026. The negative results distinguish a bad page, a null text and UTF-32.
  EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"a\x20AC\x0101", buffer, 1252, &size, -1, 1), 3);
  EXPECT_EQ(std::string(buffer, 3), "a\x80?");
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"abcdef", buffer, 1252, &size, 2, 0), 2);
  EXPECT_EQ(size, 5u) << "a buffer that is large enough is kept";
  EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"abcdef", buffer, 1252, &size, -1, 0), 6);
  EXPECT_EQ(size, 6u + 1026u);
  EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"a", buffer, -1, &size, -1, 0), -4);
  EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(nullptr, buffer, 1252, &size, -1, 0), -1);
  EXPECT_EQ(StrStoreW::convertWideCharToMultiByte(u"a", buffer, 12000, &size, -1, 0), -2);

  unsigned utf8Size = 0;
  char *utf8 = nullptr;
  // The 6 bytes compared include the terminating NUL. The capacity of 13 is kept for the shorter
  // text.
  EXPECT_EQ(StrStoreW::convertUnicodeToUtf8(u"\xD83D\xDE00" "a", utf8, &utf8Size, -1, 1), 6);
  EXPECT_EQ(std::memcmp(utf8, "\xF0\x9F\x98\x80" "a", 6), 0);
  EXPECT_EQ(utf8Size, 13u);
  EXPECT_EQ(StrStoreW::convertUnicodeToUtf8(u"\xE9", utf8, &utf8Size, -1, 0), 3);
  EXPECT_EQ(utf8Size, 13u);
  delete[] buffer;
  delete[] utf8;
}

TEST(StrConv, SwapBytesAndCharset)
{
  char16_t units[] = {0x1234, 0x00FF, 0};
  // Swaps the two bytes of each of the first 2 units. The terminator is not touched.
  StrStoreW::swapBytes(units, 2);
  EXPECT_EQ(units[0], 0x3412);
  EXPECT_EQ(units[1], 0xFF00);
  StrStoreW s;
  // The name "charset" matches in any case, a ';' ends the value, and no charset gives an empty
  // text.
  EXPECT_EQ(std::u16string(s.extractCharset(u"text/html; CHARSET=Shift_JIS")), u"Shift");
  EXPECT_EQ(std::u16string(s.extractCharset(u"text/html; charset=utf-8;x")), u"utf-8");
  EXPECT_EQ(std::u16string(s.extractCharset(u"text/html")), u"");
}

TEST(StrConv, PluralsDatesAndFileTimes)
{
  EXPECT_EQ(text(makePlural(u"document", 0)), u"documents");
  EXPECT_EQ(text(makePlural(u"document", 1)), u"document");
  EXPECT_EQ(text(makePlural(nullptr, 2)), u"");

  vlm::SystemTime t;
  t.year = 2026, t.month = 12, t.day = 12, t.hour = 9, t.minute = 5;
  StrStoreW s;
  formatDate(s, u"yyyy-MM-dd", &t);
  EXPECT_EQ(text(s), u"2026-12-12");
  formatTime(s, u"HH:mm", &t);
  EXPECT_EQ(text(s), u"09:05");
  // Month 13 and a picture over 255 units both give the error text instead of a date.
  t.month = 13;
  formatDate(s, u"yyyy", &t);
  EXPECT_EQ(text(s), u"error getting date or in date format");
  formatDate(s, (u"'" + std::u16string(300, u'x') + u"'").c_str(), nullptr);
  EXPECT_EQ(text(s), u"error getting date or in date format") << "longer than 255 units";
  formatDate(s, nullptr, nullptr);
  EXPECT_FALSE(s.isEmpty());

  bool ok = true;
  unsigned size = 9;
  // For a missing file, ok becomes false, the time is all zero, and the preset size 9 becomes 0.
  const vlm::FileTime missing = getFileWriteTime(u"/nonexistent/file", &size, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(missing, vlm::FileTime{});
  EXPECT_EQ(size, 0u);
}

} // namespace
