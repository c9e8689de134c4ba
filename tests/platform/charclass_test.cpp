// Character classes and per-unit case mapping.
#include "platform/base/charclass.h"

#include <gtest/gtest.h>

namespace {

// One unit, its label for failure output, and whether it counts as space.
struct SpaceCase { const char* name; char16_t unit; bool space; };

TEST(CharClass, SpaceIsTheUnicodeWhiteSpaceSet)
{
  // Besides the ASCII controls, next line, no-break space, ideographic space and line separator
  // count as space. Zero-width space, NUL and a lone surrogate half do not.
  const SpaceCase cases[] = {
    {"blank", u' ', true},           {"tab", u'\t', true},          {"line feed", u'\n', true},
    {"carriage return", u'\r', true}, {"vertical tab", u'\v', true}, {"form feed", u'\f', true},
    {"next line", u'\x85', true},    {"no-break space", u'\xA0', true},
    {"ideographic space", u'\x3000', true}, {"line separator", u'\x2028', true},
    {"letter", u'a', false},         {"NUL", u'\0', false},         {"zero-width space", u'\x200B', false},
    {"high surrogate", u'\xD83D', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isSpaceChar(c.unit), c.space) << c.name;
}

TEST(CharClass, TestAndsTheClassWithTheMask)
{
  // The result is the unit's class bits ANDed with the mask: 'A' has the upper bit but not the
  // lower, so only the upper bit comes back.
  EXPECT_EQ(charTypeTest(u'A', vlm::C1_UPPER | vlm::C1_LOWER), vlm::C1_UPPER);
  EXPECT_EQ(charTypeTest(u'\x00E9', vlm::C1_ALPHA | vlm::C1_LOWER), vlm::C1_ALPHA | vlm::C1_LOWER);
  // A digit has no alpha bit, so the AND is zero.
  EXPECT_EQ(charTypeTest(u'7', vlm::C1_ALPHA), 0);
  EXPECT_NE(charTypeTest(u'7', vlm::C1_DIGIT | vlm::C1_XDIGIT), 0);
  EXPECT_NE(charTypeTest(u',', vlm::C1_PUNCT), 0);
}

TEST(CharClass, CaseMappingKeepsOneUnit)
{
  // Mapping works on one UTF-16 unit and returns one unit.
  EXPECT_EQ(vlm::toUpperUnit(u'\x00E4'), u'\x00C4');  // a umlaut
  EXPECT_EQ(vlm::toLowerUnit(u'\x0416'), u'\x0436');  // Cyrillic Zhe
  // German sharp s upper-cases to two letters in full mapping; one unit stays itself.
  EXPECT_EQ(vlm::toUpperUnit(u'\x00DF'), u'\x00DF');
  // Surrogate halves are never changed.
  EXPECT_EQ(vlm::toUpperUnit(u'\xD801'), u'\xD801');
  // A CJK ideograph counts as alphabetic.
  EXPECT_TRUE(vlm::isAlphaUnit(u'\x4E2D'));
  EXPECT_FALSE(vlm::isUpperUnit(u'1'));
}

} // namespace
