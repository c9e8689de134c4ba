// Windows date and time pictures interpreted by our own code; names and default patterns from ICU.
#include "platform/base/datetimeformat.h"

#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <ctime>
#include <memory>

namespace vlm {
namespace {

// A null locale falls back to ICU's default locale, so every formatting and pattern function below
// treats null as "the user's locale".
icu::Locale localeOf(const char *locale)
{
  return locale ? icu::Locale(locale) : icu::Locale::getDefault();
}

std::u16string fromIcu(const icu::UnicodeString &s)
{
  return std::u16string(s.getBuffer(), static_cast<std::size_t>(s.length()));
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 and 2023 are not.
bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1..12 because it indexes the table directly; formatPicture checks the month before
// calling this.
int daysInMonth(int y, int m)
{
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// 0 = Sunday (Sakamoto's method, Gregorian calendar).
int dayOfWeek(int y, int m, int d)
{
  static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as months of the previous year, so a leap day falls at the end of
  // that year; for 2024-01-01, y becomes 2023 and (2023 + 505 - 20 + 5 + 0 + 1) % 7 = 1, a Monday.
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

// Pads with leading zeros up to minDigits and never truncates: 7 with 2 digits gives "07", and
// 2024 with 2 digits stays "2024".
void appendNumber(std::u16string &out, long value, int minDigits)
{
  std::string digits = std::to_string(value);
  while (static_cast<int>(digits.size()) < minDigits) digits.insert(digits.begin(), '0');
  out.append(digits.begin(), digits.end());
}

enum class Kind { Date, Time };

// Only the letters of the picture's own kind are fields; every other character, including the
// other kind's letters, is copied unchanged.
bool isCodeLetter(char16_t c, Kind kind)
{
  if (kind == Kind::Date) return c == u'd' || c == u'M' || c == u'y' || c == u'g';
  return c == u'h' || c == u'H' || c == u'm' || c == u's' || c == u't';
}

std::optional<std::u16string> formatPicture(std::u16string_view picture, const SystemTime &t,
                                            const char *locale, Kind kind)
{
  // A date outside the years 1601..30827 or a day past the month's end (2023-02-29) gives nothing;
  // a time picture never checks the date fields.
  if (kind == Kind::Date &&
      (t.year < 1601 || t.year > 30827 || t.month < 1 || t.month > 12 || t.day < 1 ||
       t.day > daysInMonth(t.year, t.month)))
    return std::nullopt;
  if (kind == Kind::Time && (t.hour > 23 || t.minute > 59 || t.second > 59)) return std::nullopt;

  UErrorCode err = U_ZERO_ERROR;
  // The symbols are built again on every call, from the locale named by each call.
  icu::DateFormatSymbols symbols(localeOf(locale), err);
  if (U_FAILURE(err)) return std::nullopt;
  // Names by index from one of the symbol lists (the getter sets the count it is given).
  using Getter = const icu::UnicodeString *(icu::DateFormatSymbols::*)(int32_t &) const;
  // An index outside the list gives an empty name instead of reading past it.
  auto name = [&symbols](Getter get, int index) {
    int32_t count = 0;
    const icu::UnicodeString *list = (symbols.*get)(count);
    return index >= 0 && index < count ? fromIcu(list[index]) : std::u16string();
  };

  std::u16string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    const char16_t c = picture[i];
    // An unterminated quote copies the rest of the picture; "'o''clock'" gives "o'clock".
    if (c == u'\'') { // quoted literal; '' inside or outside stands for one apostrophe
      ++i;
      if (i < picture.size() && picture[i] == u'\'') {
        out += u'\'';
        ++i;
        continue;
      }
      while (i < picture.size()) {
        if (picture[i] == u'\'') {
          if (i + 1 < picture.size() && picture[i + 1] == u'\'') {
            out += u'\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        out += picture[i++];
      }
      continue;
    }
    if (!isCodeLetter(c, kind)) {
      out += c;
      ++i;
      continue;
    }
    // The run of identical letters picks the form, e.g. "dddd" is run 4, the full day name.
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    switch (c) {
    case u'd':
      // The weekday lists of ICU start with Sunday at index 1, hence the +1; four or more d's also
      // give the full name.
      if (run <= 2) appendNumber(out, t.day, static_cast<int>(run));
      else if (run == 3)
        out += name(&icu::DateFormatSymbols::getShortWeekdays, dayOfWeek(t.year, t.month, t.day) + 1);
      else out += name(&icu::DateFormatSymbols::getWeekdays, dayOfWeek(t.year, t.month, t.day) + 1);
      break;
    case u'M':
      // The month name lists start at index 0, hence month - 1; four or more M's give the full
      // name.
      if (run <= 2) appendNumber(out, t.month, static_cast<int>(run));
      else if (run == 3) out += name(&icu::DateFormatSymbols::getShortMonths, t.month - 1);
      else out += name(&icu::DateFormatSymbols::getMonths, t.month - 1);
      break;
    case u'y':
      // For 2005, "y" gives "5", "yy" gives "05", "yyy" and "yyyy" give "2005", and five or more
      // y's give "02005".
      if (run == 1) appendNumber(out, t.year % 100, 1);
      else if (run == 2) appendNumber(out, t.year % 100, 2);
      else appendNumber(out, t.year, run >= 5 ? 5 : 4);
      break;
    case u'g':
      out += name(&icu::DateFormatSymbols::getEras, 1); // the current era of the Gregorian calendar
      break;
    case u'h':
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      appendNumber(out, t.hour % 12 == 0 ? 12 : t.hour % 12, run >= 2 ? 2 : 1);
      break;
    case u'H':
      appendNumber(out, t.hour, run >= 2 ? 2 : 1);
      break;
    case u'm':
      appendNumber(out, t.minute, run >= 2 ? 2 : 1);
      break;
    case u's':
      appendNumber(out, t.second, run >= 2 ? 2 : 1);
      break;
    case u't': {
      std::u16string designator = name(&icu::DateFormatSymbols::getAmPmStrings, t.hour < 12 ? 0 : 1);
      // "t" keeps only the designator's first unit ("AM" gives "A"); an empty designator stays
      // empty.
      out += run == 1 ? designator.substr(0, designator.empty() ? 0 : 1) : designator;
      break;
    }
    }
  }
  return out;
}

// Turns an ICU date pattern ("EEEE, MMMM d, y") into a Windows picture ("dddd, MMMM d, yyyy").
std::u16string pictureFromIcuPattern(const icu::UnicodeString &pattern)
{
  const std::u16string p = fromIcu(pattern);
  std::u16string out;
  std::size_t i = 0;
  while (i < p.size()) {
    const char16_t c = p[i];
    if (c == u'\'') { // quoted literal: same syntax in both
      // The quoted part is copied with its apostrophes; without a closing one the rest of the
      // pattern is copied and the loop ends.
      std::size_t end = i + 1;
      while (end < p.size() && p[end] != u'\'') ++end;
      out.append(p, i, end + 1 - i);
      i = end + 1;
      continue;
    }
    // Only ASCII letters are pattern fields; digits, punctuation and other characters pass
    // through.
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    if (!letter) {
      out += c;
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < p.size() && p[i + run] == c) ++run;
    i += run;
    switch (c) {
    case u'G': out += u"gg"; break;
    // Only a run of two keeps the two-digit year; "y" and "yyyy" both become "yyyy".
    case u'y': case u'u': out += run == 2 ? u"yy" : u"yyyy"; break;
    // Five or more M or L are capped at three, so "MMMMM" becomes "MMM".
    case u'M': case u'L': out += std::u16string(run >= 5 ? 3 : run, u'M'); break;
    case u'd': out += std::u16string(run >= 2 ? 2 : 1, u'd'); break;
    // Four or more give the full day name, one to three the short one.
    case u'E': case u'c': case u'e': out += run >= 4 ? u"dddd" : u"ddd"; break;
    case u'h': case u'K': out += std::u16string(run >= 2 ? 2 : 1, u'h'); break;
    case u'H': case u'k': out += std::u16string(run >= 2 ? 2 : 1, u'H'); break;
    case u'm': out += std::u16string(run >= 2 ? 2 : 1, u'm'); break;
    case u's': out += std::u16string(run >= 2 ? 2 : 1, u's'); break;
    case u'a': case u'b': case u'B': out += u"tt"; break;
    default: break; // time zones, weeks and the like have no Windows picture letter
    }
  }
  // A dropped field can leave separators at either end ("h:mm:ss a z" -> "h:mm:ss tt ").
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

// Only a SimpleDateFormat exposes its pattern; any other format gives an empty picture, which the
// callers replace with their defaults.
std::u16string patternOf(icu::DateFormat *format)
{
  auto *simple = dynamic_cast<icu::SimpleDateFormat *>(format);
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return pictureFromIcuPattern(pattern);
}

} // namespace

SystemTime localTimeNow()
{
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  // Converts the seconds in the local time zone; tm_year counts from 1900 and tm_mon from 0, hence
  // the adjustments below.
  localtime_r(&ts.tv_sec, &local);
  SystemTime t;
  t.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  t.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  t.dayOfWeek = static_cast<std::uint16_t>(local.tm_wday);
  t.day = static_cast<std::uint16_t>(local.tm_mday);
  t.hour = static_cast<std::uint16_t>(local.tm_hour);
  t.minute = static_cast<std::uint16_t>(local.tm_min);
  t.second = static_cast<std::uint16_t>(local.tm_sec);
  // The milliseconds come from the nanoseconds of the same reading, so they match the seconds
  // above.
  t.milliseconds = static_cast<std::uint16_t>(ts.tv_nsec / 1000000);
  return t;
}

std::optional<std::u16string> formatDatePicture(std::u16string_view picture, const SystemTime &time,
                                                const char *locale)
{
  return formatPicture(picture, time, locale, Kind::Date);
}

std::optional<std::u16string> formatTimePicture(std::u16string_view picture, const SystemTime &time,
                                                const char *locale)
{
  return formatPicture(picture, time, locale, Kind::Time);
}

std::u16string longDatePicture(const char *locale)
{
  std::unique_ptr<icu::DateFormat> f(
    icu::DateFormat::createDateInstance(icu::DateFormat::kFull, localeOf(locale)));
  std::u16string picture = f ? patternOf(f.get()) : std::u16string();
  // When ICU gives no format or no usable pattern, a fixed English-style long date is used.
  return picture.empty() ? u"dddd, MMMM d, yyyy" : picture;
}

std::u16string timePicture(const char *locale)
{
  std::unique_ptr<icu::DateFormat> f(
    icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, localeOf(locale)));
  std::u16string picture = f ? patternOf(f.get()) : std::u16string();
  // Same fallback for the time, as a 24-hour picture.
  return picture.empty() ? u"HH:mm:ss" : picture;
}

} // namespace vlm
