// Update-check day numbers.
#include "app/update/daynumber.h"

#include <QDate>

#include <cmath>

int UpdateCheckDayNumber(int year, int month, int day)
{
  // Months count as 30.44 days and years as 365.24, so the difference of two numbers approximates
  // the days between them. Adding 0.5 before trunc rounds positive values to the nearest whole
  // number.
  return static_cast<int>(std::trunc(year * 365.24 + month * 30.44 + day + 0.5));
}

int TodayDayNumber()
{
  const QDate today = QDate::currentDate();
  return UpdateCheckDayNumber(today.year(), today.month(), today.day());
}
