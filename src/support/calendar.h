// Calendar arithmetic on the dates from 1 January 1900 to 31 December 2078.
//
// Day, month and year values are signed 16-bit throughout, as the phone file's date fields
// were; a year given in two digits (0 to 99) means 1900 to 1999. Every routine is constexpr, so
// the calendar's landmarks are checked as the program is compiled.
#pragma once

#include <cstdint>
#include <optional>

// Days since 1 January 1900 (day 0). 31 December 2078 is 65378, the last valid day; NoDate
// marks no valid date. Dates from 19 September 1989 on are 32768 and above, so a DayNumber is
// unsigned wherever it is held or compared.
using DayNumber = std::uint16_t;
inline constexpr DayNumber NoDate = 0xFFFF;
inline constexpr DayNumber kLastDayNumber = 65378;  // 31 December 2078

// Two-digit years are taken as this year plus the two digits (and a century later if that
// fell below it, which at 1900 never happens).
inline constexpr std::int16_t CenturyPivot = 1900;

// A calendar date as read or given: the values stand as they are, so a date read from "05/17/89"
// has the year 89, and nothing makes it valid. Designated initializers name the fields:
// CivilDate{.year = 1989, .month = 5, .day = 17}.
struct CivilDate {
  std::int16_t year = 0;
  std::int16_t month = 0;
  std::int16_t day = 0;

  constexpr bool operator==(const CivilDate&) const = default;
};

// A year whose unsigned value is below 100 is a two-digit year of the century that starts at
// CenturyPivot. A negative year is no two-digit year: it stays, and fails validity.
constexpr std::int16_t ExpandTwoDigitYear(std::int16_t year) {
  if (static_cast<std::uint16_t>(year) < 100) {
    year = static_cast<std::int16_t>(1900 + year);
    if (year < CenturyPivot) year = static_cast<std::int16_t>(year + 100);
  }
  return year;
}

// The first test that applies decides. A multiple of 4000 is no leap year (so neither is 0);
// only divisibility is tested, so the sign does not matter. Takes no two-digit years.
constexpr bool YearIsLeap(std::int16_t year) {
  if (year % 4 != 0) return false;
  if (year % 4000 == 0) return false;
  if (year % 100 != 0) return true;
  return year % 400 == 0;
}

// Days in the month of that year, 0 for a month outside 1 to 12. Takes two-digit years.
constexpr std::int16_t MonthLength(std::int16_t month, std::int16_t year) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return YearIsLeap(ExpandTwoDigitYear(year)) ? 29 : 28;
    default:
      return month >= 1 && month <= 12 ? 31 : 0;
  }
}

// True for a real date from 1 January 1900 to 31 December 2078. Takes two-digit years. The
// upper bound keeps every valid DayNumber below NoDate.
constexpr bool DateIsValid(CivilDate date) {
  const std::int16_t year = ExpandTwoDigitYear(date.year);
  return date.day >= 1 && year >= 1900 && year <= 2078 && date.month >= 1 && date.month <= 12 &&
         date.day <= MonthLength(date.month, year);
}

// Dates after February 1900 are counted in years that begin on 1 March, so the leap day is
// the last day of its year and each month's offset is a fixed function of its place:
//   y = years since March 1900, m = months since March (0 to 11),
//   A = y * 1461 / 4           days before 1 March of year y (every 4th year has 366 days:
//                              every multiple of 4 from 1904 to 2076 is a leap year),
//   B = (153 * m + 2) / 5      days before month m: 0, 31, 61, 92, ... 306, 337,
//   result = A + B + day + 58  since 1 March 1900 is day 59.
// January and February 1900 come before the first March-based year and are counted directly.
// The date must be valid (DateIsValid); it is not tested again.
constexpr DayNumber DayNumberOfValidDate(CivilDate date) {
  const std::int16_t year = ExpandTwoDigitYear(date.year), month = date.month, day = date.day;
  if (year == 1900 && month == 1) return static_cast<DayNumber>(day - 1);
  if (year == 1900 && month == 2) return static_cast<DayNumber>(day + 30);
  const std::int32_t m = month > 2 ? month - 3 : month + 9;
  const std::int32_t y = month > 2 ? year - 1900 : year - 1901;
  const std::uint32_t a = static_cast<std::uint32_t>(y * 1461) / 4;
  const std::uint16_t b = static_cast<std::uint16_t>((153 * m + 2) / 5);
  return static_cast<DayNumber>(a + b + static_cast<std::uint32_t>(day) + 58);
}

// The DayNumber of the date, or NoDate when it is not valid. Takes two-digit years.
constexpr DayNumber DayNumberOf(CivilDate date) {
  return DateIsValid(date) ? DayNumberOfValidDate(date) : NoDate;
}

// The date of a DayNumber, its year in four digits, counted back the way DayNumberOf counts
// forward; nothing for NoDate and the numbers past 31 December 2078. With k the days since
// 1 March 1900,
//   y   = (4k + 3) / 1461        whole March-based years since 1900,
//   doy = k - 1461y / 4          the day of that year, 0 = 1 March,
//   m   = (5 doy + 2) / 153      months since March, since month m starts on (153m + 2) / 5.
// January and February belong to the March-based year before theirs.
constexpr std::optional<CivilDate> DateOfDayNumber(DayNumber day_number) {
  if (day_number > kLastDayNumber) return std::nullopt;
  if (day_number < 59) {
    return day_number < 31
               ? CivilDate{.year = 1900,
                           .month = 1,
                           .day = static_cast<std::int16_t>(day_number + 1)}
               : CivilDate{
                     .year = 1900, .month = 2, .day = static_cast<std::int16_t>(day_number - 30)};
  }
  const std::uint32_t k = day_number - 59u;
  const std::uint32_t y = (4 * k + 3) / 1461;
  const std::uint32_t day_of_year = k - 1461 * y / 4;
  const std::uint32_t m = (5 * day_of_year + 2) / 153;
  return CivilDate{.year = static_cast<std::int16_t>(1900 + y + (m >= 10 ? 1 : 0)),
                   .month = static_cast<std::int16_t>(m < 10 ? m + 3 : m - 9),
                   .day = static_cast<std::int16_t>(day_of_year - (153 * m + 2) / 5 + 1)};
}

// The calendar's landmarks.
static_assert(DayNumberOf(CivilDate{.year = 1900, .month = 1, .day = 1}) == 0);
static_assert(DayNumberOf(CivilDate{.year = 1989, .month = 9, .day = 19}) == 32768);
static_assert(DayNumberOf(CivilDate{.year = 2078, .month = 12, .day = 31}) == kLastDayNumber);
static_assert(kLastDayNumber == 65378 && kLastDayNumber < NoDate);
static_assert(DayNumberOf(CivilDate{.year = 2079, .month = 1, .day = 1}) == NoDate);
static_assert(DateOfDayNumber(32768) == CivilDate{.year = 1989, .month = 9, .day = 19});
static_assert(DateOfDayNumber(kLastDayNumber) == CivilDate{.year = 2078, .month = 12, .day = 31});
static_assert(!DateOfDayNumber(kLastDayNumber + 1).has_value());
