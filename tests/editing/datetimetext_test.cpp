// The Insert Time/Date texts at a fixed time in a pinned locale: the fixed pictures, the engine's
// pictures, the fallback when the engine gives none, and the submenu captions.
#include "editing/insert/datetimetext.h"

#include <unicode/locid.h>

#include <gtest/gtest.h>

namespace {

class DateTimeTexts : public testing::Test {
protected:
  // Pins the default ICU locale to en_US, so the expected month names, day names and numeric order
  // hold on any machine.
  void SetUp() override
  {
    saved_ = icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
  }
  void TearDown() override
  {
    // Restores the saved locale, so later tests see the default they started with.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }

  // As the expected texts show, afternoon is 2 March 2024 at 14:05:09 and morning is the same day
  // at 09:05:00.
  const vlm::SystemTime afternoon{2024, 3, 0, 2, 14, 5, 9, 0};
  const vlm::SystemTime morning{2024, 3, 0, 2, 9, 5, 0, 0};

private:
  icu::Locale saved_;
};

TEST_F(DateTimeTexts, FixedPicturesIgnoreTheEngine)
{
  // The engine pictures are ISO-like here to show that Date2, Date3, DateTime2 and DateTime3 never
  // use them.
  const EnginePictures engine{u"yyyy-MM-dd", u"HH:mm"};
  EXPECT_EQ(DateTimeText(DateTimeItem::Date2, engine, afternoon), u"3/2/2024");
  EXPECT_EQ(DateTimeText(DateTimeItem::Date3, engine, afternoon), u"Saturday, March 2, 2024");
  EXPECT_EQ(DateTimeText(DateTimeItem::DateTime2, engine, afternoon), u"3/2/2024 2:05:09 PM");
  EXPECT_EQ(DateTimeText(DateTimeItem::DateTime3, engine, afternoon), u"Saturday, March 2, 2024 2:05:09 PM");
}

TEST_F(DateTimeTexts, EnginePicturesAndTheirFallback)
{
  const EnginePictures engine{u"yyyy-MM-dd", u"HH:mm"};
  // TimeDate puts the engine's time picture first and DateTime puts its date picture first, joined
  // by a space.
  EXPECT_EQ(DateTimeText(DateTimeItem::TimeDate, engine, morning), u"09:05 2024-03-02");
  EXPECT_EQ(DateTimeText(DateTimeItem::DateTime, engine, morning), u"2024-03-02 09:05");
  EXPECT_EQ(DateTimeText(DateTimeItem::Date, engine, morning), u"2024-03-02");
  EXPECT_EQ(DateTimeText(DateTimeItem::Time, engine, morning), u"09:05");
  // No usable picture from the engine: the fixed picture of its kind.
  const EnginePictures none;
  EXPECT_EQ(DateTimeText(DateTimeItem::TimeDate, none, morning), u"9:05:00 AM 3/2/2024");
  // An empty date picture counts as none, even when a time picture is given.
  EXPECT_EQ(DateTimeText(DateTimeItem::Date, EnginePictures{u"", u"HH:mm"}, morning), u"3/2/2024");
}

TEST_F(DateTimeTexts, CaptionsQuoteTheValueAndNeverMakeAMnemonicOfIt)
{
  // The value is quoted, then followed by a tab and the kind's description; DateTime3 has no
  // description. A '&' in the value is doubled so it shows literally, while the description keeps
  // its own mnemonic.
  EXPECT_EQ(DateTimeCaption(DateTimeItem::DateTime2, u"3/2/2024 2:05:09 PM"), u"\"3/2/2024 2:05:09 PM\" \t(Month/Day/Year Time)");
  EXPECT_EQ(DateTimeCaption(DateTimeItem::DateTime3, u"x"), u"\"x\"");
  EXPECT_EQ(DateTimeCaption(DateTimeItem::Date, u"2 & 3"), u"\"2 && 3\" \t(&Date Only)");
}

} // namespace
