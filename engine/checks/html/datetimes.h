// The date, time and duration microsyntaxes of HTML attribute values (time and ins/del
// "datetime", the min and max of date and time inputs).
#pragma once

#include <string_view>

namespace vlmengine {

bool isDateString(std::string_view s);           // 2024-02-29
bool isMonthString(std::string_view s);          // 2024-02
bool isWeekString(std::string_view s);           // 2020-W53
bool isTimeString(std::string_view s);           // 14:30, 14:30:15, 14:30:15.250
bool isLocalDateTimeString(std::string_view s);  // 2024-02-29T14:30 or with a space
bool isGlobalDateTimeString(std::string_view s); // a local date and time, then Z or +01:00
bool isDurationString(std::string_view s);       // PT4H18M3S, or 4h 18m 3s

// Any value a time element's datetime takes: the above, a year, a yearless date (--02-29 or
// 02-29) and a time-zone offset alone.
bool isTimeElementValue(std::string_view s);
// A date, or a date and time with a time-zone offset (ins and del).
bool isDateWithOptionalTime(std::string_view s);

}  // namespace vlmengine
