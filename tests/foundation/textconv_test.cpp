// Charset names, named references, XML name characters and number texts.
#include "foundation/text/textconv.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

// Each case pairs a name with the code page number the lookup must return, -1 meaning none
// matches. The cases show that letter case and the choice of '_' or '-' do not matter, while
// "utf8" without its hyphen, an empty name and a trailing space all fail.
TEST(TextConv, CharsetNames)
{
  struct Case { std::u16string name; int codePage; };
  const Case cases[] = {
    {u"UTF-16", 1201}, {u"utf-16le", 1200}, {u"SHIFT_JIS", 932}, {u"Shift-JIS", 932},
    {u"windows-1255", -1}, {u"utf-32LE", 12000}, {u"ISO-8859-15", 28605}, {u"utf8", -1},
    {u"", -1}, {u"utf-8 ", -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(charsetNameToCodePage(c.name), c.codePage) << std::string(c.name.begin(), c.name.end());
  EXPECT_EQ(charsetNameToCodePage(std::string_view("US-ASCII")), 20127);
  // The 8-bit overload is checked too, and non-ASCII bytes match no name.
  EXPECT_EQ(charsetNameToCodePage(std::string_view("\xC3\xA9")), -1);
}

TEST(TextConv, NamedReferences)
{
  struct Case { std::u16string name; bool found; char16_t unit; };
  // Matching is exact, so "am" and "ampx" fail. Case counts, except that "AMP" is found while
  // "Amp" is not. zscr, Afr and NotEqualTilde are expected not to be found.
  const Case cases[] = {
    {u"amp", true, u'&'},         {u"apos", true, u'\''},        {u"nbsp", true, u'\xA0'},
    {u"euro", true, u'\x20AC'},   {u"AElig", true, u'\xC6'},     {u"Abreve", true, u'\x0102'},
    {u"zscr", false, 0},          {u"Afr", false, 0},             {u"NotEqualTilde", false, 0},
    {u"AMP", true, u'&'},         {u"Amp", false, 0},            {u"bogus", false, 0},
    {u"", false, 0},              {u"am", false, 0},             {u"ampx", false, 0},
  };
  for (const auto &c : cases) {
    char16_t unit = 0;
    EXPECT_EQ(lookupNamedEntity(c.name, unit), c.found) << std::string(c.name.begin(), c.name.end());
    // unit is compared only on success, so nothing here fixes what a failed lookup leaves in it.
    if (c.found) {
      EXPECT_EQ(unit, c.unit);
    }
  }
}

TEST(TextConv, XmlNameCharacters)
{
  // Name-start characters exclude digits, '-', '.', U+00B7, U+0300, U+00D7 and U+037E. The lines
  // below show that isXmlNameChar accepts the first five of those and still refuses U+00D7.
  for (char16_t c : {u'a', u'Z', u'_', u':', u'\xC0', u'\x4E00', u'\x37F'})
    EXPECT_TRUE(isXmlNameStartChar(c)) << int(c);
  for (char16_t c : {u'1', u'-', u'.', u'\xB7', u'\x300', u'\xD7', u'\x37E', u' ', u'<'})
    EXPECT_FALSE(isXmlNameStartChar(c)) << int(c);
  for (char16_t c : {u'1', u'-', u'.', u'\xB7', u'\x300', u'a'}) EXPECT_TRUE(isXmlNameChar(c)) << int(c);
  for (char16_t c : {u'\xD7', u' ', u'=', u'/', u'>'}) EXPECT_FALSE(isXmlNameChar(c)) << int(c);
}

TEST(TextConv, ParseInteger)
{
  const char16_t *end = nullptr;
  // Blanks are skipped and then the sign and digits are read, so in "  -42,7" end lands on the
  // comma: two spaces, '-', '4' and '2' make text + 5.
  const char16_t text[] = u"  -42,7";
  EXPECT_EQ(parseInteger(text, &end), -42);
  EXPECT_EQ(end, text + 5);
  EXPECT_EQ(parseInteger(u"+7"), 7);
  const char16_t none[] = u"  x";
  // With no digits the result is 0, and end is put back at the very start, not after the skipped
  // blanks.
  EXPECT_EQ(parseInteger(none, &end), 0);
  EXPECT_EQ(end, none);
  EXPECT_EQ(parseInteger(nullptr), 0);
  EXPECT_EQ(parseInteger(u"99999999999999999999999"), LONG_MAX);
  EXPECT_EQ(parseInteger(u"-9223372036854775808"), LONG_MIN);
}

// Without 0x100 in the flags a case expects 1 for a valid text and 0 otherwise. With it, a valid
// text gives 0 and each fault gives its own negative number, except "percent above 100", which
// gives 1.
TEST(TextConv, NumberValidation)
{
  struct Case { const char *name; std::u16string text; unsigned flags; int result; };
  const Case cases[] = {
    {"plain", u"123", 0, 1},
    {"trailing letter", u"12a", 0, 0},
    {"minus not allowed", u"-1", 0, 0},
    {"empty", u"", 0, 0},
    {"code: trailing letter", u"12a", 0x100, -7},
    {"code: empty", u"", 0x100, -8},
    {"code: valid", u"123", 0x100, 0},
    {"minus after digit", u"1-2", 0x104, -2},
    {"second minus", u"--1", 0x104, -2},
    {"negative", u"-1.5", 0x114, 0},
    {"second point", u"1.2.3", 0x110, -3},
    {"minus required", u"5", 0x10C, -4},
    {"point required, none", u"5", 0x130, -5},
    {"percent required", u"5", 0x1C0, -6},
    {"percent", u"50%", 0x140, 0},
    {"percent above 100", u"150%", 0x340, 1},
    {"percent 100 is not above", u"100%", 0x340, 0},
    {"spaces allowed", u"  7  ", 0x103, 0},
    {"leading space not allowed", u" 7", 0x100, -7},
    {"text may follow", u"7px", 0x500, 0},
    {"only a point", u".", 0x110, -8},
  };
  for (const auto &c : cases) EXPECT_EQ(validateNumberText(c.text.c_str(), c.flags), c.result) << c.name;

  const char16_t *end = nullptr;
  const char16_t text[] = u"12px";
  // With 0x400 the check stops at the first character that is not part of the number, and end
  // reports where that is: after "12", at text + 2.
  EXPECT_EQ(validateNumberText(text, 0x400, &end), 1);
  EXPECT_EQ(end, text + 2);
  // A failed check sets end to nullptr, overwriting the pointer left by the call above.
  EXPECT_EQ(validateNumberText(u"x", 0, &end), 0);
  EXPECT_EQ(end, nullptr);
}

} // namespace
