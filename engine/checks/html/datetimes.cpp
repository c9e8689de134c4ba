// The date, time and duration microsyntaxes of HTML attribute values.
#include "engine/checks/html/datetimes.h"

#include <cstdint>

namespace vlmengine {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Reads exactly `count` digits (or at least `count` with `orMore`) at `at`; -1 when absent.
int64_t digits(std::string_view s, size_t& at, size_t count, bool orMore = false) {
  // Scans at most `count` digits unless `orMore`, so a longer run is left for the caller's next
  // check ("123" as a month reads 12 and leaves '3'). More than 18 digits is refused so the value
  // fits in int64_t; on -1, `at` does not move.
  size_t end = at;
  while (end < s.size() && isDigit(s[end]) && (orMore || end - at < count)) ++end;
  if (end - at < count || end - at > 18) return -1;
  int64_t value = 0;
  for (size_t k = at; k < end; ++k) value = value * 10 + (s[k] - '0');
  at = end;
  return value;
}

bool take(std::string_view s, size_t& at, char c) {
  if (at >= s.size() || s[at] != c) return false;
  ++at;
  return true;
}

bool isLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysIn(int64_t year, int64_t month) {
  // Indexed by month - 1, so `month` must be 1 to 12; each caller checks that range before
  // calling.
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Year (four or more digits, above zero) and month.
bool yearMonth(std::string_view s, size_t& at, int64_t& year, int64_t& month) {
  // Four or more digits, so year 12345 passes; "0000" gives 0 and is refused.
  year = digits(s, at, 4, true);
  if (year <= 0 || !take(s, at, '-')) return false;
  month = digits(s, at, 2);
  return month >= 1 && month <= 12;
}

bool date(std::string_view s, size_t& at) {
  int64_t year = 0, month = 0;
  if (!yearMonth(s, at, year, month) || !take(s, at, '-')) return false;
  const int64_t day = digits(s, at, 2);
  return day >= 1 && day <= daysIn(year, month);
}

bool time(std::string_view s, size_t& at) {
  const int64_t hour = digits(s, at, 2);
  if (hour < 0 || hour > 23 || !take(s, at, ':')) return false;
  const int64_t minute = digits(s, at, 2);
  if (minute < 0 || minute > 59) return false;
  // Seconds are optional: with no second colon the time ends after the minutes, and whole() then
  // demands the end of the text.
  if (!take(s, at, ':')) return true;
  const int64_t second = digits(s, at, 2);
  if (second < 0 || second > 59) return false;
  if (!take(s, at, '.')) return true;
  // All the fraction's digits are consumed before the count is checked, so "15.2500" fails here
  // instead of leaving a digit over.
  const size_t begin = at;
  while (at < s.size() && isDigit(s[at])) ++at;
  return at - begin >= 1 && at - begin <= 3;
}

bool localDateTime(std::string_view s, size_t& at) {
  if (!date(s, at)) return false;
  if (!take(s, at, 'T') && !take(s, at, ' ')) return false;
  return time(s, at);
}

// Z, or a sign, hours 00-23, an optional colon and minutes 00-59.
bool zoneOffset(std::string_view s, size_t& at) {
  if (take(s, at, 'Z')) return true;
  if (!take(s, at, '+') && !take(s, at, '-')) return false;
  const int64_t hours = digits(s, at, 2);
  if (hours < 0 || hours > 23) return false;
  // The colon is optional: "+0100" and "+01:00" both pass.
  take(s, at, ':');
  const int64_t minutes = digits(s, at, 2);
  return minutes >= 0 && minutes <= 59;
}

template <typename Part>
bool whole(std::string_view s, Part part) {
  size_t at = 0;
  // The part must consume the whole text: "2024-02-290" reads day 29 but stops at 10 of 11
  // characters, so it fails.
  return part(s, at) && at == s.size();
}

// The ISO 8601 form: P, days, then T with hours, minutes and seconds, each optional, at least one.
bool isoDuration(std::string_view s) {
  size_t at = 0;
  if (!take(s, at, 'P')) return false;
  bool any = false;
  // Works on a copy of the position, so a failed try leaves `at` where it was for the next unit.
  const auto number = [&](char unit, bool fraction) {
    size_t k = at;
    if (digits(s, k, 1, true) < 0) return false;
    if (fraction && k < s.size() && s[k] == '.') {
      const size_t begin = ++k;
      while (k < s.size() && isDigit(s[k])) ++k;
      if (k - begin < 1 || k - begin > 3) return false;
    }
    if (k >= s.size() || s[k] != unit) return false;
    at = k + 1;
    any = true;
    return true;
  };
  // Units come in the fixed order D, H, M, S, each once: in "PT3S4H", S takes "3S" and "4H" is
  // left over, so it fails.
  number('D', false);
  if (take(s, at, 'T')) {
    bool timePart = false;
    // `|=` does not short-circuit, so all three units are tried even after one matches.
    for (const auto& [unit, fraction] : {std::pair{'H', false}, std::pair{'M', false}, std::pair{'S', true}})
      timePart |= number(unit, fraction);
    if (!timePart) return false;
  }
  // `any` refuses a bare "P"; "PT" and "P1DT" already failed above, a T with no time unit.
  return any && at == s.size();
}

// Components such as "4h 18m 3s": each scale once, in any order, blanks around them.
bool componentDuration(std::string_view s) {
  size_t at = 0;
  unsigned seen = 0;
  bool any = false;
  while (true) {
    while (at < s.size() && isSpace(s[at])) ++at;
    // At the end of the text after blanks, the value passes only if a component was read, so an
    // empty or blank text fails.
    if (at == s.size()) return any;
    if (digits(s, at, 1, true) < 0) return false;
    bool fraction = false;
    if (take(s, at, '.')) {
      const size_t begin = at;
      while (at < s.size() && isDigit(s[at])) ++at;
      if (at - begin < 1 || at - begin > 3) return false;
      fraction = true;
    }
    while (at < s.size() && isSpace(s[at])) ++at;
    if (at == s.size()) return false;
    // Setting bit 0x20 folds ASCII upper-case letters, so "4H" reads as "4h".
    const char unit = static_cast<char>(s[at] | 0x20);
    const size_t scale = std::string_view("wdhms").find(unit);
    // The unit's place in "wdhms" is its bit in `seen`: "3s 4s" fails on the repeated bit, "1.5h"
    // because only seconds take a fraction. No blank is needed between components: "4h18m" passes.
    if (scale == std::string_view::npos || (fraction && unit != 's') || (seen & (1u << scale))) return false;
    seen |= 1u << scale;
    ++at;
    any = true;
  }
}

// Weeks in an ISO year: 53 when it starts on a Thursday, or on a Wednesday in a leap year.
int weeksIn(int64_t year) {
  const int64_t y = year - 1;  // weekday of 1 January, 0 = Sunday (Gregorian)
  // For 2020, y = 2019 gives 1 + 15 + 76 + 114 = 206, and 206 % 7 = 3: a Wednesday in a leap year,
  // so 53 weeks.
  const int64_t weekday = (1 + 5 * (y % 4) + 4 * (y % 100) + 6 * (y % 400)) % 7;
  return weekday == 4 || (weekday == 3 && isLeap(year)) ? 53 : 52;
}

}  // namespace

bool isDateString(std::string_view s) { return whole(s, date); }

bool isMonthString(std::string_view s) {
  return whole(s, [](std::string_view v, size_t& at) {
    int64_t year = 0, month = 0;
    return yearMonth(v, at, year, month);
  });
}

bool isWeekString(std::string_view s) {
  return whole(s, [](std::string_view v, size_t& at) {
    const int64_t year = digits(v, at, 4, true);
    // The 'W' matches in upper case only, and the week is checked against that year's count:
    // 2020-W53 passes, 2021-W53 fails.
    if (year <= 0 || !take(v, at, '-') || !take(v, at, 'W')) return false;
    const int64_t week = digits(v, at, 2);
    return week >= 1 && week <= weeksIn(year);
  });
}

bool isTimeString(std::string_view s) { return whole(s, time); }
bool isLocalDateTimeString(std::string_view s) { return whole(s, localDateTime); }

bool isGlobalDateTimeString(std::string_view s) {
  return whole(s, [](std::string_view v, size_t& at) { return localDateTime(v, at) && zoneOffset(v, at); });
}

bool isDurationString(std::string_view s) { return isoDuration(s) || componentDuration(s); }

bool isTimeElementValue(std::string_view s) {
  const bool year = whole(s, [](std::string_view v, size_t& at) { return digits(v, at, 4, true) > 0; });
  const bool yearless = whole(s, [](std::string_view v, size_t& at) {
    // An optional "--" prefix: one '-' alone fails, so "-02-29" is refused while "--02-29" and
    // "02-29" pass.
    if (take(v, at, '-') && !take(v, at, '-')) return false;
    const int64_t month = digits(v, at, 2);
    if (month < 1 || month > 12 || !take(v, at, '-')) return false;
    const int64_t day = digits(v, at, 2);
    return day >= 1 && day <= daysIn(2000, month);  // a leap year: 29 February has no year to fail
  });
  // Each form parses the whole text again from its start; the value passes if any one form
  // matches.
  return year || yearless || isMonthString(s) || isDateString(s) || isTimeString(s) || isLocalDateTimeString(s) ||
         whole(s, zoneOffset) || isGlobalDateTimeString(s) || isWeekString(s) || isDurationString(s);
}

bool isDateWithOptionalTime(std::string_view s) { return isDateString(s) || isGlobalDateTimeString(s); }

}  // namespace vlmengine
