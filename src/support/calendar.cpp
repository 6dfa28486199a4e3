#include "support/calendar.h"

namespace {

// A year whose unsigned value is below 100 is a two-digit year of the century that starts at
// CenturyPivot. A negative year is no two-digit year: it stays, and fails validity.
std::int16_t ExpandTwoDigitYear(std::int16_t year) {
  if (static_cast<std::uint16_t>(year) < 100) {
    year = static_cast<std::int16_t>(1900 + year);
    if (year < CenturyPivot) year = static_cast<std::int16_t>(year + 100);
  }
  return year;
}

}  // namespace

// The first test that applies decides. A multiple of 4000 is no leap year (so neither is 0);
// only divisibility is tested, so the sign does not matter.
bool YearIsLeap(std::int16_t year) {
  if (year % 4 != 0) return false;
  if (year % 4000 == 0) return false;
  if (year % 100 != 0) return true;
  return year % 400 == 0;
}

std::int16_t MonthLength(std::int16_t month, std::int16_t year) {
  year = ExpandTwoDigitYear(year);
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return YearIsLeap(year) ? 29 : 28;
    default:
      return 0;
  }
}

// The upper bound keeps every valid DayNumber below NoDate: 31 December 2078 is 65378.
bool DateIsValid(std::int16_t day, std::int16_t month, std::int16_t year) {
  year = ExpandTwoDigitYear(year);
  return day >= 1 && year >= 1900 && year <= 2078 && month >= 1 && month <= 12 &&
         day <= MonthLength(month, year);
}

DayNumber DayNumberOf(std::int16_t day, std::int16_t month, std::int16_t year) {
  if (!DateIsValid(day, month, year)) return NoDate;
  return DayNumberOfValidDate(day, month, year);
}

// Dates after February 1900 are counted in years that begin on 1 March, so the leap day is
// the last day of its year and each month's offset is a fixed function of its place:
//   y = years since March 1900, m = months since March (0 to 11),
//   A = y * 1461 / 4           days before 1 March of year y (every 4th year has 366 days:
//                              every multiple of 4 from 1904 to 2076 is a leap year),
//   B = (153 * m + 2) / 5      days before month m: 0, 31, 61, 92, ... 306, 337,
//   result = A + B + day + 58  since 1 March 1900 is day 59.
// January and February 1900 come before the first March-based year and are counted directly.
DayNumber DayNumberOfValidDate(std::int16_t day, std::int16_t month, std::int16_t year) {
  year = ExpandTwoDigitYear(year);
  if (year == 1900 && month == 1) return static_cast<DayNumber>(day - 1);
  if (year == 1900 && month == 2) return static_cast<DayNumber>(day + 30);
  std::int32_t m = month > 2 ? month - 3 : month + 9;
  std::int32_t y = month > 2 ? year - 1900 : year - 1901;
  std::uint32_t a = static_cast<std::uint32_t>(y * 1461) / 4;
  std::uint16_t b = static_cast<std::uint16_t>((153 * m + 2) / 5);
  return static_cast<DayNumber>(a + b + static_cast<std::uint32_t>(day) + 58);
}

// The inverse of the March-based count above: with k the days since 1 March 1900,
//   y   = (4k + 3) / 1461        whole March-based years since 1900,
//   doy = k - 1461y / 4          the day of that year, 0 = 1 March,
//   m   = (5 doy + 2) / 153      months since March, since month m starts on (153m + 2) / 5.
// January and February belong to the March-based year before theirs.
bool DateOfDayNumber(DayNumber day_number, std::int16_t& day, std::int16_t& month,
                     std::int16_t& year) {
  if (day_number > 65378) return false;
  if (day_number < 59) {
    year = 1900;
    month = day_number < 31 ? 1 : 2;
    day = static_cast<std::int16_t>(day_number < 31 ? day_number + 1 : day_number - 30);
    return true;
  }
  const std::uint32_t k = day_number - 59u;
  const std::uint32_t y = (4 * k + 3) / 1461;
  const std::uint32_t day_of_year = k - 1461 * y / 4;
  const std::uint32_t m = (5 * day_of_year + 2) / 153;
  day = static_cast<std::int16_t>(day_of_year - (153 * m + 2) / 5 + 1);
  month = static_cast<std::int16_t>(m < 10 ? m + 3 : m - 9);
  year = static_cast<std::int16_t>(1900 + y + (m >= 10 ? 1 : 0));
  return true;
}
