// The update check's day numbers: comparable counts of days, not calendar dates.
#pragma once

// truncate(year × 365.24 + month × 30.44 + day + 0.5), in floating point; month 1-12.
int UpdateCheckDayNumber(int year, int month, int day);
// Today's day number from the local date.
int TodayDayNumber();
