// Windows date and time pictures: every picture letter, literals, locale names, invalid dates.
#include "platform/base/datetimeformat.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace {

// Builds a time from its parts; any field not set here keeps SystemTime's default.
SystemTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
  SystemTime t;
  t.year = static_cast<std::uint16_t>(y);
  t.month = static_cast<std::uint16_t>(mo);
  t.day = static_cast<std::uint16_t>(d);
  t.hour = static_cast<std::uint16_t>(h);
  t.minute = static_cast<std::uint16_t>(mi);
  t.second = static_cast<std::uint16_t>(s);
  // The weekday printed comes from the date, so this field must not affect the output.
  t.dayOfWeek = 6; // deliberately wrong for most rows: the day is worked out from the date
  return t;
}

// A picture, the time to format and the text expected.
struct PictureCase {
  const char *name;
  std::u16string picture;
  SystemTime time;
  std::u16string text;
};

TEST(DateTimeFormat, DatePictures)
{
  // One y prints the year without a leading zero (2005 gives 5). Five or more d or M letters act
  // as four. Text in apostrophes is literal, and a doubled apostrophe prints one. An unclosed
  // quote makes the rest of the picture literal.
  const PictureCase cases[] = {
    {"long date", u"dddd, MMMM d, yyyy", at(2026, 12, 12), u"Saturday, December 12, 2026"},
    {"short names and two digits", u"ddd dd/MM/yy", at(2005, 3, 7), u"Mon 07/03/05"},
    {"no leading zeros", u"d.M.y", at(2005, 3, 7), u"7.3.5"},
    {"abbreviated month", u"MMM", at(2024, 2, 29), u"Feb"},
    {"more than four letters", u"ddddd MMMMM", at(2024, 2, 29), u"Thursday February"},
    {"era", u"yyyy gg", at(2024, 1, 1), u"2024 AD"},
    {"quoted literal", u"'Today is' dddd", at(2026, 12, 12), u"Today is Saturday"},
    {"doubled apostrophe", u"'o''clock' ''", at(2026, 12, 12), u"o'clock '"},
    {"unclosed quote runs to the end", u"d 'dd MM", at(2026, 12, 12), u"12 dd MM"},
    {"time letters are literal in a date", u"d hh:mm", at(2026, 12, 12, 5), u"12 hh:mm"},
  };
  for (const auto &c : cases) {
    // The result is optional, and it is empty when formatting fails.
    auto text = formatDatePicture(c.picture, c.time, "en_US");
    ASSERT_TRUE(text) << c.name;
    EXPECT_EQ(*text, c.text) << c.name;
  }
}

TEST(DateTimeFormat, TimePictures)
{
  // In the 12-hour form, hour 0 prints as 12. The single letter t prints only the designator's
  // first letter. In a time picture, date letters print as themselves.
  const PictureCase cases[] = {
    {"midnight in 12-hour form", u"h:mm:ss tt", at(2026, 1, 1, 0, 5, 9), u"12:05:09 AM"},
    {"24-hour with one designator letter", u"HH:mm t", at(2026, 1, 1, 13, 7), u"13:07 P"},
    {"no leading zeros", u"H:m:s", at(2026, 1, 1, 9, 8, 7), u"9:8:7"},
    {"two-digit 12-hour", u"hh", at(2026, 1, 1, 15), u"03"},
    {"date letters are literal in a time", u"HH 'h' d", at(2026, 1, 1, 15), u"15 h d"},
  };
  for (const auto &c : cases) {
    auto text = formatTimePicture(c.picture, c.time, "en_US");
    ASSERT_TRUE(text) << c.name;
    EXPECT_EQ(*text, c.text) << c.name;
  }
}

TEST(DateTimeFormat, NamesComeFromTheLocale)
{
  // The same picture letters take day and month names from the locale passed in.
  EXPECT_EQ(formatDatePicture(u"dddd, d. MMMM yyyy", at(2026, 12, 12), "de_DE"),
            u"Samstag, 12. Dezember 2026");
}

TEST(DateTimeFormat, InvalidDatesAndTimesFail)
{
  // 2023 is not a leap year, so 29 February is refused. Month 13, day 0 and hour 24 are refused as
  // well.
  EXPECT_FALSE(formatDatePicture(u"d", at(2023, 2, 29), "en_US"));
  EXPECT_FALSE(formatDatePicture(u"d", at(2024, 13, 1), "en_US"));
  EXPECT_FALSE(formatDatePicture(u"d", at(2024, 1, 0), "en_US"));
  EXPECT_FALSE(formatTimePicture(u"H", at(2024, 1, 1, 24), "en_US"));
}

TEST(DateTimeFormat, LocalePicturesFormatAsTheLocaleDoes)
{
  EXPECT_EQ(longDatePicture("en_US"), u"dddd, MMMM d, yyyy");
  // Only the first seven characters and the last two are checked, so whatever the locale puts
  // between the seconds and the designator is not pinned down.
  const auto time = formatTimePicture(timePicture("en_US"), at(2026, 1, 1, 14, 3, 4), "en_US");
  ASSERT_TRUE(time);
  EXPECT_EQ(time->substr(0, 7), u"2:03:04");
  EXPECT_EQ(time->substr(time->size() - 2), u"PM");
  // The German locale's time picture uses 24-hour hours with leading zeros.
  EXPECT_EQ(timePicture("de_DE"), u"HH:mm:ss");
}

} // namespace
