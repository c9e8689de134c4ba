// The texts of the Insert Time/Date items and their captions: four items formatted with the
// validator engine's template-tool pictures, four with fixed pictures.
#pragma once

#include "platform/base/datetimeformat.h"

#include <string>

// The insertion items of the Time/Date submenu, in menu order.
enum class DateTimeItem {
  Date,       // engine date picture
  Time,       // engine time picture
  DateTime,   // engine date, a blank, engine time
  TimeDate,   // engine time, a blank, engine date
  Date2,      // Month/Day/Year
  Date3,      // date with full names
  DateTime2,  // Month/Day/Year and the fixed time
  DateTime3,  // date with full names and the fixed time
};
inline constexpr int kDateTimeItemCount = 8;

inline constexpr const char16_t *kFixedDatePicture = u"M'/'d'/'yyyy";
inline constexpr const char16_t *kFixedLongDatePicture = u"dddd',' MMMM d',' yyyy";
inline constexpr const char16_t *kFixedTimePicture = u"h':'mm':'ss tt";

// The engine's pictures, copied out of the engine's answers; empty where the engine gave none.
struct EnginePictures {
  std::u16string date;
  std::u16string time;
};

// The menu item's component name ("TagsDateTimeDate", ...).
const char *DateTimeItemName(DateTimeItem item);

// Whether an item formats with the engine's pictures.
bool UsesEnginePictures(DateTimeItem item);

// The text an item inserts for time, in the user's locale. An empty engine picture falls back to
// the fixed picture of its kind.
std::u16string DateTimeText(DateTimeItem item, const EnginePictures &pictures, const vlm::SystemTime &time);

// The caption an item shows while the submenu is open: the value in double quotes and the
// item's label after a TAB (the last item only closes the quote). "&" in the value is doubled so
// it never makes a mnemonic.
std::u16string DateTimeCaption(DateTimeItem item, const std::u16string &value);
