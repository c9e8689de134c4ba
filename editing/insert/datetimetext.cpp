// Time and date texts of the Insert Time/Date items.
#include "editing/insert/datetimetext.h"

#include "foundation/text/strconv.h"

namespace {

// An empty picture selects the given fallback, so the engine items and the fixed items share this
// helper; Date3 and DateTime3 pass the long picture here.
std::u16string date(const std::u16string &picture, const char16_t *fallback, const vlm::SystemTime &time)
{
  StrStoreW out;
  formatDate(out, picture.empty() ? fallback : picture.c_str(), &time);
  return out.toU16String();
}

// The time has a single fixed picture, so no fallback parameter is needed.
std::u16string clock(const std::u16string &picture, const vlm::SystemTime &time)
{
  StrStoreW out;
  formatTime(out, picture.empty() ? kFixedTimePicture : picture.c_str(), &time);
  return out.toU16String();
}

} // namespace

const char *DateTimeItemName(DateTimeItem item)
{
  // The names are indexed by the enumerator's value, so their order must follow DateTimeItem's
  // declaration order.
  static constexpr const char *kNames[kDateTimeItemCount] = {
    "TagsDateTimeDate",  "TagsDateTimeTime",  "TagsDateTimeDateTime",  "TagsDateTimeTimeDate",
    "TagsDateTimeDate2", "TagsDateTimeDate3", "TagsDateTimeDateTime2", "TagsDateTimeDateTime3",
  };
  return kNames[static_cast<int>(item)];
}

bool UsesEnginePictures(DateTimeItem item)
{
  return item == DateTimeItem::Date || item == DateTimeItem::Time || item == DateTimeItem::DateTime ||
         item == DateTimeItem::TimeDate;
}

std::u16string DateTimeText(DateTimeItem item, const EnginePictures &pictures, const vlm::SystemTime &time)
{
  // none is the empty picture that sends date and clock to their fixed fallbacks; the last four
  // items pass it whatever the engine's pictures are.
  const std::u16string none;
  switch (item) {
  case DateTimeItem::Date:
    return date(pictures.date, kFixedDatePicture, time);
  case DateTimeItem::Time:
    return clock(pictures.time, time);
  case DateTimeItem::DateTime:
    return date(pictures.date, kFixedDatePicture, time) + u" " + clock(pictures.time, time);
  case DateTimeItem::TimeDate:
    return clock(pictures.time, time) + u" " + date(pictures.date, kFixedDatePicture, time);
  case DateTimeItem::Date2:
    return date(none, kFixedDatePicture, time);
  case DateTimeItem::Date3:
    return date(none, kFixedLongDatePicture, time);
  case DateTimeItem::DateTime2:
    return date(none, kFixedDatePicture, time) + u" " + clock(none, time);
  case DateTimeItem::DateTime3:
    return date(none, kFixedLongDatePicture, time) + u" " + clock(none, time);
  }
  // Reached only for a value that is none of the eight enumerators; it yields an empty text.
  return {};
}

std::u16string DateTimeCaption(DateTimeItem item, const std::u16string &value)
{
  // Each label begins with the closing quote, so the value is always closed; the last item's label
  // is that quote alone.
  static constexpr const char16_t *kLabels[kDateTimeItemCount] = {
    u"\" \t(&Date Only)", u"\" \t(&Time Only)", u"\" \t(D&ate then Time)", u"\" \t(Ti&me then Date)",
    u"\" \t(Month/Day/Year)", u"\" \t(Date with Full Names)", u"\" \t(Month/Day/Year Time)", u"\"",
  };
  std::u16string caption = u"\"";
  // For example, Date with value "A&B" gives the caption "A&&B" in quotes, followed by a TAB and
  // "(&Date Only)".
  for (char16_t c : value) {
    caption += c;
    if (c == u'&')
      caption += u'&';
  }
  return caption + kLabels[static_cast<int>(item)];
}
