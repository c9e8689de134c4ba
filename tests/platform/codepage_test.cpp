// Code-page conversion: Windows behaviour for unmappable and invalid input, round trips.
#include "platform/base/codepage.h"

#include <gtest/gtest.h>

#include <string>

using namespace vlm;

namespace {

// The output starts as "junk", so the comparison proves that decoding replaces the string rather
// than appending to it.
std::u16string decode(std::string_view bytes, int cp, int *as = nullptr)
{
  std::u16string out = u"junk";
  EXPECT_TRUE(decodeCodePage(bytes, cp, out, as)) << cp;
  return out;
}

// Starts the output as "junk" for the same reason as decode.
std::string encode(std::u16string_view text, int cp, bool *usedDefault = nullptr)
{
  std::string out = "junk";
  EXPECT_TRUE(encodeCodePage(text, cp, out, usedDefault)) << cp;
  return out;
}

TEST(CodePage, Windows1252EveryByteRoundTripsAndUndefinedBytesAreC1)
{
  std::string all;
  // All 256 byte values in order, so text[i] is the decoding of byte i.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::u16string text = decode(all, 1252);
  ASSERT_EQ(text.size(), 256u);
  // 0x80 is the euro sign and 0x9F is Y with diaeresis in windows-1252.
  EXPECT_EQ(text[0x80], u'\x20AC');
  EXPECT_EQ(text[0x9F], u'\x0178');
  // The five bytes windows-1252 leaves undefined decode to the C1 controls of the same value,
  // which makes every byte round-trip.
  for (int undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
    EXPECT_EQ(text[undefined], char16_t(undefined)) << undefined;
  EXPECT_EQ(text[0xE9], u'\xE9');
  EXPECT_EQ(encode(text, 1252), all);
}

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks)
{
  struct Case { const char *name; int cp; std::u16string text; std::string bytes; bool replaced; };
  const Case cases[] = {
    {"a-macron has no best fit in 1252", 1252, u"a\x0101" "b", "a?b", true},
    {"euro in 1252", 1252, u"\x20AC", "\x80", false},
    {"surrogate pair is one character", 1252, u"x\xD83D\xDE00y", "x?y", true},
    {"lone surrogate", 1252, u"x\xD800y", "x?y", true},
    {"cyrillic in latin-1", 28591, u"\x0416\xE9", "?\xE9", true},
    {"ascii keeps ascii", 20127, u"A\xE9", "A?", true},
    {"shift-jis", 932, u"\x65E5\x672C", "\x93\xFA\x96\x7B", false},
  };
  for (const auto &c : cases) {
    // The flag starts as the opposite of the expected value, so it must really be written to pass.
    bool replaced = !c.replaced;
    EXPECT_EQ(encode(c.text, c.cp, &replaced), c.bytes) << c.name;
    EXPECT_EQ(replaced, c.replaced) << c.name;
  }
}

// U+1F600 as a surrogate pair becomes the single four-byte sequence F0 9F 98 80, not two encoded
// halves. A lone low half becomes EF BF BD, the replacement character, and sets the flag.
TEST(CodePage, Utf8EncodesPairsAsFourBytesAndLoneSurrogatesAsReplacement)
{
  bool replaced = true;
  EXPECT_EQ(encode(u"\xD83D\xDE00", 65001, &replaced), "\xF0\x9F\x98\x80");
  EXPECT_FALSE(replaced);
  EXPECT_EQ(encode(u"a\xDC00" "b", 65001, &replaced), "a\xEF\xBF\xBD" "b");
  EXPECT_TRUE(replaced);
  EXPECT_EQ(decode("\xF0\x9F\x98\x80", 65001), u"\xD83D\xDE00");
}

TEST(CodePage, InvalidUtf8BecomesReplacementCharacters)
{
  // Invalid input never fails the call; each bad part becomes U+FFFD. For an encoded surrogate
  // that means one U+FFFD per byte.
  struct Case { const char *name; std::string bytes; std::u16string text; };
  const Case cases[] = {
    {"stray continuation", "a\x80" "b", u"a\xFFFD" "b"},
    {"truncated sequence at end", "a\xE2\x82", u"a\xFFFD"},
    {"latin-1 byte", "caf\xE9", u"caf\xFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
    {"NUL stays a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"stray byte after valid sequences", "\xC3\xA9\xE2\x82\xAC\x80x", u"\xE9\x20AC\xFFFD" "x"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(decode(c.bytes, 65001), c.text) << c.name;
    bool replaced = false;
    std::u16string out;
    ASSERT_TRUE(decodeCodePage(c.bytes, 65001, out, nullptr, &replaced));
    // The replaced flag must be set exactly when the output holds a U+FFFD.
    EXPECT_EQ(replaced, c.text.find(u'\xFFFD') != std::u16string::npos) << c.name;
  }
}

TEST(CodePage, ReplacedBytesAreReported)
{
  struct Case { const char *name; std::string bytes; int codePage; bool replaced; };
  const Case cases[] = {
    {"code page 0 falls back without loss", "\xC3\xA9 caf\xE9", 0, false},
    {"windows-1252 has a character for every byte", std::string("\x81\x8D\x8F\x90\x9D\0", 6), 1252, false},
    {"US-ASCII has none for high bytes", "a\xE9", 20127, true},
    {"Shift-JIS with a broken pair", "\x82", 932, true},
    {"Shift-JIS", "\x82\xA0", 932, false},
    {"UTF-16 with a dangling byte", std::string("a\0b", 3), 1200, true},
    {"UTF-16", std::string("a\0", 2), 1201, false},
  };
  for (const auto &c : cases) {
    bool replaced = false;
    std::u16string out;
    ASSERT_TRUE(decodeCodePage(c.bytes, c.codePage, out, nullptr, &replaced)) << c.name;
    EXPECT_EQ(replaced, c.replaced) << c.name;
  }
  int as = -1;
  // Once any byte is not valid UTF-8, the whole text decodes as 1252. Even the valid pair C3 A9
  // comes out as two characters, and the code page used is reported through as.
  EXPECT_EQ(decode("\xC3\xA9 \xE9", 0, &as), u"\xC3\xA9 \xE9") << "1252 from the first byte that is not ASCII";
  EXPECT_EQ(as, 1252);
}

// Single-byte code pages decode runs of ASCII sixteen bytes at a time: a long text of ASCII with a
// few other bytes at every place in a run must come out as byte by byte, with the same report.
TEST(CodePage, SingleByteRunsDecodeAsByteByByte)
{
  const struct {
    int codePage;
    char high;
    bool replaced;
  } rows[] = {{1252, '\xE9', false}, {1251, '\xC0', false}, {1253, '\xE1', false}, {20127, '\xE9', true}};
  for (const auto &row : rows) {
    SCOPED_TRACE(row.codePage);
    std::string bytes;
    // A high byte sits at every position divisible by 7 or 29. Because 7 and 16 share no factor,
    // over 600 bytes a high byte lands at every offset within a sixteen-byte run.
    for (int i = 0; i < 600; ++i) bytes += (i % 7 == 0 || i % 29 == 0) ? row.high : static_cast<char>('a' + i % 26);
    std::u16string byByte;
    bool anyReplaced = false;
    for (char b : bytes) {
      bool replaced = false;
      std::u16string one;
      // The reference is built by decoding one byte at a time, and its replaced flags are ORed
      // together.
      ASSERT_TRUE(decodeCodePage(std::string_view(&b, 1), row.codePage, one, nullptr, &replaced));
      byByte += one;
      anyReplaced = anyReplaced || replaced;
    }
    bool replaced = false;
    std::u16string whole;
    ASSERT_TRUE(decodeCodePage(bytes, row.codePage, whole, nullptr, &replaced));
    EXPECT_EQ(whole, byByte);
    EXPECT_EQ(replaced, anyReplaced);
    // Only US-ASCII (20127) has no character for the high byte.
    EXPECT_EQ(replaced, row.replaced);
  }
}

TEST(CodePage, AnsiIsUtf8WithWindows1252ForLegacyBytes)
{
  int as = -1;
  EXPECT_EQ(decode("caf\xC3\xA9", 0, &as), u"caf\xE9");
  // Valid UTF-8 reports code page 0 through as.
  EXPECT_EQ(as, 0);
  const std::string legacy = "caf\xE9 \x80 \x81";
  const std::u16string text = decode(legacy, 0, &as);
  EXPECT_EQ(text, u"caf\xE9 \x20AC \x81");
  EXPECT_EQ(as, 1252);
  // Encoding with the reported 1252 gives back the original bytes, the undefined 0x81 included.
  EXPECT_EQ(encode(text, as), legacy) << "a legacy file saves back byte-identical";
  EXPECT_EQ(encode(u"caf\xE9", 0), "caf\xC3\xA9");
}

TEST(CodePage, Utf16BothByteOrders)
{
  const std::u16string text = u"A\xE9\xD83D\xDE00";
  const std::string le("A\0\xE9\0\x3D\xD8\x00\xDE", 8);
  const std::string be("\0A\0\xE9\xD8\x3D\xDE\x00", 8);
  EXPECT_EQ(encode(text, 1200), le);
  EXPECT_EQ(encode(text, 1201), be);
  EXPECT_EQ(decode(le, 1200), text);
  EXPECT_EQ(decode(be, 1201), text);
  EXPECT_EQ(decode(std::string("A\0B", 3), 1200), u"A\xFFFD") << "a dangling byte is no unit";
}

TEST(CodePage, RefusedCodePages)
{
  // Each refused code page makes both conversions return false and leave their outputs empty. It
  // also makes isValidCodePage false and gives an empty name.
  for (int cp : {12000, 12001, 1234, -1, 65002}) {
    std::u16string text = u"x";
    std::string bytes = "x";
    EXPECT_FALSE(decodeCodePage("abc", cp, text)) << cp;
    EXPECT_TRUE(text.empty()) << cp;
    EXPECT_FALSE(encodeCodePage(u"abc", cp, bytes)) << cp;
    EXPECT_TRUE(bytes.empty()) << cp;
    EXPECT_FALSE(isValidCodePage(cp)) << cp;
    EXPECT_TRUE(codePageName(cp).empty()) << cp;
  }
}

TEST(CodePage, EveryListedCodePageConvertsAsciiBothWays)
{
  // The list must hold at least 40 entries and start with UTF-8. Every entry must be valid, carry
  // its own name and round-trip the ASCII text.
  const auto list = availableCodePages();
  ASSERT_GE(list.size(), 40u);
  EXPECT_EQ(list.front().codePage, 65001);
  const std::u16string text = u"<p class=\"x\">Hello, 123!</p>";
  for (const auto &info : list) {
    EXPECT_TRUE(isValidCodePage(info.codePage)) << info.codePage;
    EXPECT_EQ(codePageName(info.codePage), info.name);
    std::string bytes;
    ASSERT_TRUE(encodeCodePage(text, info.codePage, bytes)) << info.codePage;
    EXPECT_EQ(decode(bytes, info.codePage), text) << info.codePage;
  }
  // Code page 0 is valid and named, although the list is not required to include it.
  EXPECT_TRUE(isValidCodePage(0));
  EXPECT_EQ(codePageName(1252), u"Western European (Windows)");
  EXPECT_FALSE(codePageName(0).empty());
}

TEST(CodePage, UnicodeCodePagesAreTheOnesWithAByteOrderMark)
{
  // Only UTF-8 and the two UTF-16 byte orders count as Unicode here.
  for (int cp : {65001, 1200, 1201}) EXPECT_TRUE(isUnicodeCodePage(cp)) << cp;
  for (int cp : {0, 1252, 65000, 12000}) EXPECT_FALSE(isUnicodeCodePage(cp)) << cp;
}

TEST(CodePage, Utf8Validity)
{
  struct Case { const char *name; std::string bytes; bool valid; };
  // Overlong forms, encoded surrogates, values above U+10FFFF, truncated sequences and stray
  // continuation bytes are all rejected.
  const Case cases[] = {
    {"ascii", "abc", true},
    {"two-byte", "\xC3\xA9", true},
    {"four-byte", "\xF0\x9F\x98\x80", true},
    {"overlong slash", "\xC0\xAF", false},
    {"overlong three-byte", "\xE0\x80\xAF", false},
    {"surrogate", "\xED\xA0\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"truncated", "\xE2\x82", false},
    {"lone continuation", "\x80", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(isValidUtf8(c.bytes.data(), c.bytes.size()), c.valid) << c.name;
}

} // namespace
