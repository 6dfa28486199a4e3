// A calendar of the tests' own, to check day numbers against: days counted from 1 March of the
// year 0 in eras of 400 years (146,097 days), by another algorithm than the program's, which
// counts from 1 March 1900 in four-year steps. 1 January 1900 is day 693,901 of this count.
#pragma once

struct ReferenceDate {
  int year, month, day;
};

inline constexpr int kDaysTo1900 = 693901;

// Days from 1 January 1900 to the date (negative before it), for any year from 0 on.
constexpr int ReferenceDayNumber(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;  // the year counted from 1 March
  const int era = y / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - kDaysTo1900;
}

// The date of a day counted from 1 January 1900 (0 or later).
constexpr ReferenceDate ReferenceDateOf(int day_number) {
  const int z = day_number + kDaysTo1900;
  const int era = z / 146097;
  const int day_of_era = z - era * 146097;
  const int year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int month_index = (5 * day_of_year + 2) / 153;  // 0 = March
  const int day = day_of_year - (153 * month_index + 2) / 5 + 1;
  const int month = month_index < 10 ? month_index + 3 : month_index - 9;
  return {year_of_era + era * 400 + (month <= 2), month, day};
}

static_assert(ReferenceDayNumber(1900, 1, 1) == 0);
static_assert(ReferenceDayNumber(1989, 9, 19) == 32768);
static_assert(ReferenceDayNumber(2078, 12, 31) == 65378);
