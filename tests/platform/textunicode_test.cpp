// UTF-16 statistics tests: signature, zero-extended ASCII, zero bytes and plausibility.
#include "platform/base/textunicode.h"

#include <gtest/gtest.h>

#include <string>

using namespace vlm;

namespace {

// Encodes each UTF-16 unit as two bytes, low byte first, with no byte-order mark; for example u'<'
// (0x003C) becomes the bytes 0x3C then 0x00.
std::string utf16le(std::u16string_view text)
{
  std::string out;
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

TEST(TextUnicode, Tests)
{
  // bits is the exact mask isTextUnicode must return when asked for the tests in 0x1009, so every
  // expected mask uses only bits inside 0x1009; utf16 is the verdict looksLikeUtf16 must give both
  // for the bytes and for their byte-swapped copy.
  struct Case { const char *name; std::string bytes; unsigned bits; bool utf16; };
  const Case cases[] = {
    {"ascii text", "<p>hello</p>\r\n", 0, false},
    {"zero-extended ascii", utf16le(u"<p>hello</p>\r\n"), 0x1 | 0x1000, true},
    {"with signature", utf16le(u"\xFEFF<p>\x20AC</p>"), 0x8 | 0x1000, true},
    {"cyrillic with markup", utf16le(u"<p>\x041F\x0440\x0438\x0432\x0435\x0442</p>\r\n"), 0x1000, true},
    {"utf-8 with one NUL", std::string("<p>hello</p>\0<p>world, again</p>\r\n", 35), 0x1000, false},
    {"bytes with scattered NULs", std::string("a\0b\0\0cd\0\0ef", 12), 0x1000, false},
    {"odd size", std::string("a\0b\0c", 5), 0x1000, false},
    {"zero unit", std::string("a\0\0\0b\0", 6), 0x1000, false},
    {"unpaired surrogate", utf16le(u"a b \xD800 c"), 0x1000, false},
    {"surrogate pair", utf16le(u"a b \xD83D\xDE00 c"), 0x1000, true},
    {"empty", "", 0, false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(isTextUnicode(c.bytes.data(), c.bytes.size(), 0x1009), c.bits) << c.name;
    EXPECT_EQ(looksLikeUtf16(c.bytes.data(), c.bytes.size()), c.utf16) << c.name;
    std::string swapped = c.bytes;
    // Swaps each byte pair to turn the little-endian cases into big-endian ones; the bound i + 1 <
    // size leaves an odd trailing byte in place, so "a\0b\0c" becomes "\0a\0bc".
    for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    // The same verdict is expected from the swapped bytes read the other way round, so detection
    // must not depend on byte order.
    EXPECT_EQ(looksLikeUtf16(swapped.data(), swapped.size(), true), c.utf16) << c.name << " (BE)";
  }
  // FF FE followed by 'a' and NUL earns bit 0x8 when that test is requested, as in the "with
  // signature" case; here only 0x1 is asked for.
  EXPECT_EQ(isTextUnicode("\xFF\xFE" "a\0", 4, 0x1), 0u) << "only the tests asked for";
}

// Byte-swapped UTF-16 passes the reverse tests, so a big-endian file without a mark is found.
TEST(TextUnicode, ReverseTests)
{
  // Asks for both directions' tests and the zero-byte test in one call, so a single mask shows
  // which byte order matched.
  constexpr unsigned kAll = kUnicodeTestsLittleEndian | kUnicodeTestsBigEndian | IS_TEXT_UNICODE_NULL_BYTES;
  struct Case { const char *name; std::string bytes; unsigned bits; int codePage; };
  // The big-endian mark case expects only 0x80 yet still code page 1201, so a mark alone is enough
  // to pick the page.
  const Case cases[] = {
    {"zero-extended ascii, big-endian", std::string("\0<\0p\0>\0\r\0\n", 10), 0x10 | 0x20 | 0x1000, 1201},
    {"zero-extended ascii, little-endian", utf16le(u"<p>\r\n"), 0x1 | 0x2 | 0x1000, 1200},
    {"big-endian mark without zero bytes", "\xFE\xFF\x4E\x2D", 0x80, 1201},
    {"little-endian mark", std::string("\xFF\xFE" "a\0b\0", 6), 0x2 | 0x8 | 0x1000, 1200},
    {"plain bytes", "<p>hello</p>", 0, 0},
  };
  for (const auto &c : cases) {
    const unsigned found = isTextUnicode(c.bytes.data(), c.bytes.size(), kAll);
    EXPECT_EQ(found, c.bits) << c.name;
    // The mask found is mapped to a code page: 1200 for little-endian, 1201 for big-endian, and 0
    // when no UTF-16 test matched.
    EXPECT_EQ(unicodeCodePageOfTests(found), c.codePage) << c.name;
  }
}

} // namespace
