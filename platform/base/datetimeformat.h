// Date and time texts from Windows picture strings ("dddd, MMMM d, yyyy", "h:mm:ss tt"), with
// the month, day, era and AM/PM names of a locale taken from ICU.
//
// Date pictures: d dd (day of month), ddd dddd (day name, short or full), M MM (month number),
// MMM MMMM (month name), y (year in century, no leading zero), yy (two digits), yyyy (full year),
// g gg (era). Time pictures: h hh (12-hour), H HH (24-hour), m mm, s ss, t (first character of the
// AM/PM designator), tt (the whole designator). Text in apostrophes is copied as it stands ('' is
// one apostrophe); every other character is copied too. A date picture copies the time letters
// and a time picture the date letters unchanged, as the Windows formatting functions do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vlm {

// A calendar date and clock time, field by field (the SYSTEMTIME of the Windows API).
// dayOfWeek (0 = Sunday) is not read by the formatting functions: they work it out from the date.
struct SystemTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0; // 1..12
  std::uint16_t dayOfWeek = 0;
  std::uint16_t day = 0;   // 1..31
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;
};

// The local date and time now.
SystemTime localTimeNow();

// The text of picture for time; nothing when the date or time is not a valid one.
// locale is an ICU locale id ("en_US", "de_DE"); null means the user's default locale.
std::optional<std::u16string> formatDatePicture(std::u16string_view picture, const SystemTime &time,
                                                const char *locale = nullptr);
std::optional<std::u16string> formatTimePicture(std::u16string_view picture, const SystemTime &time,
                                                const char *locale = nullptr);

// The locale's long date and its time format, as Windows pictures.
std::u16string longDatePicture(const char *locale = nullptr);
std::u16string timePicture(const char *locale = nullptr);

} // namespace vlm
