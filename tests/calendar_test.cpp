/*
 * Checks the calendar in both directions, date to day number and back, with picked dates and then
 * over every day from 1900 through 2078. The tables name results outright, a running count shows
 * that no day is skipped or shared, and ReferenceDateOf and ReferenceDayNumber supply a second
 * calculation to compare with. Dates that do not exist must give NoDate, and numbers past the last
 * day an empty optional.
 */
#include "support/calendar.h"

#include <gtest/gtest.h>

#include "reference_calendar.h"

namespace {

// The tables below give a date as day, month and year, in that order.
constexpr bool DateIsValid(std::int16_t day, std::int16_t month, std::int16_t year) {
  // The name declared in this namespace hides the one outside it, so the CivilDate overload is
  // found through its argument's type.
  return DateIsValid(CivilDate{.year = year, .month = month, .day = day});
}
constexpr DayNumber DayNumberOf(std::int16_t day, std::int16_t month, std::int16_t year) {
  return DayNumberOf(CivilDate{.year = year, .month = month, .day = day});
}

}  // namespace

// Centuries need a multiple of 400, yet multiples of 4000, 0 among them, are not leap. The sign
// makes no difference: -400 is leap and -100 is not.
TEST(YearIsLeap, FollowsTheFourHundredAndFourThousandRules) {
  struct Case {
    std::int16_t year;
    bool leap;
  } cases[] = {{1900, false}, {1988, true}, {2000, true}, {2100, false}, {4000, false},
               {8000, false}, {4, true},    {0, false},   {1, false},    {-4, true},
               {-100, false}, {-400, true}, {1904, true}, {2078, false}};
  for (const auto& c : cases) EXPECT_EQ(YearIsLeap(c.year), c.leap) << c.year;
}

// Year 88 means 1988 and 0 means 1900, hence 29 and 28 days in February. A month outside 1 to 12
// has length 0.
TEST(MonthLength, TakesTwoDigitYears) {
  struct Case {
    std::int16_t month, year, days;
  } cases[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 0, 28},    {2, 88, 29},   {4, 1990, 30},
               {0, 1990, 0},  {13, 1990, 0}, {-1, 1990, 0}, {1, 1990, 31}, {12, 1990, 31},
               {9, 1990, 30}, {2, 2400, 29}, {2, 4000, 28}};
  for (const auto& c : cases)
    EXPECT_EQ(MonthLength(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(DateIsValid, BoundsTheRangeTo1900Through2078) {
  EXPECT_TRUE(DateIsValid(1, 1, 1900));
  EXPECT_TRUE(DateIsValid(31, 12, 2078));
  EXPECT_FALSE(DateIsValid(1, 1, 2079));
  EXPECT_FALSE(DateIsValid(31, 12, 1899));
  EXPECT_FALSE(DateIsValid(1, 1, -1));  // a negative year is no two-digit year
  EXPECT_TRUE(DateIsValid(29, 2, 88));
  EXPECT_FALSE(DateIsValid(29, 2, 0));
  EXPECT_FALSE(DateIsValid(1, 0, 1990));
  EXPECT_FALSE(DateIsValid(-1, 1, 1990));
}

TEST(DayNumberOf, CountsDaysFromFirstJanuary1900) {
  // 19 September 1989 is day 32,768, the first number that a signed 16-bit value cannot hold. Year
  // 99 reads as 1999, but 100 is neither a two-digit year nor in range.
  struct Case {
    std::int16_t day, month, year;
    DayNumber result;
  } cases[] = {
      {1, 1, 1900, 0},       {1, 2, 1900, 31},      {28, 2, 1900, 58},     {29, 2, 1900, NoDate},
      {1, 3, 1900, 59},      {31, 12, 1900, 364},   {1, 1, 1901, 365},     {29, 2, 1904, 1519},
      {17, 5, 1989, 32643},  {19, 9, 1989, 32768},  {31, 12, 1999, 36523}, {1, 1, 2000, 36524},
      {29, 2, 2000, 36583},  {31, 12, 2078, 65378}, {1, 1, 2079, NoDate},  {31, 12, 1899, NoDate},
      {17, 5, 89, 32643},    {1, 1, 0, 0},          {1, 1, 99, 36159},     {1, 1, 100, NoDate},
      {31, 4, 1990, NoDate}, {0, 1, 1990, NoDate},  {1, 6, 2024, 45442},   {1, 3, 2025, 45715},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DayNumberOf(c.day, c.month, c.year), c.result)
        << c.day << "." << c.month << "." << c.year;
  }
}

// The total is 179 years of 365 days, 65,335, plus the 44 leap days from 1904 to 2076.
TEST(DayNumberOf, IsOneMoreForEachLaterDayOverTheWholeRange) {
  DayNumber expected = 0;
  for (std::int16_t year = 1900; year <= 2078; ++year) {
    for (std::int16_t month = 1; month <= 12; ++month) {
      for (std::int16_t day = 1; day <= MonthLength(month, year); ++day) {
        ASSERT_EQ(DayNumberOf(day, month, year), expected) << day << "." << month << "." << year;
        ++expected;
      }
    }
  }
  EXPECT_EQ(expected, 65379);  // so 65379 to 65534 never occur
}

TEST(DateOfDayNumber, CountsBackEveryDayOfTheRange) {
  for (int n = 0; n <= 65378; ++n) {
    const std::optional<CivilDate> date = DateOfDayNumber(static_cast<DayNumber>(n));
    ASSERT_TRUE(date.has_value()) << n;
    const ReferenceDate expected = ReferenceDateOf(n);
    ASSERT_EQ(date->year, expected.year) << n;
    ASSERT_EQ(date->month, expected.month) << n;
    ASSERT_EQ(date->day, expected.day) << n;
  }
  EXPECT_EQ(DateOfDayNumber(32865), (CivilDate{.year = 1989, .month = 12, .day = 25}));
  EXPECT_FALSE(DateOfDayNumber(65379).has_value());
  EXPECT_FALSE(DateOfDayNumber(NoDate).has_value());
}

TEST(DayNumberOf, AgreesWithAnotherCountOfTheDays) {
  for (int year = 1900; year <= 2078; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        const CivilDate date{.year = static_cast<std::int16_t>(year),
                             .month = static_cast<std::int16_t>(month),
                             .day = static_cast<std::int16_t>(day)};
        // A day past the month's end overruns by at most three days, so it lands in the next month
        // and comparing months is enough. December has all 31 days, so the year needs no check.
        const ReferenceDate back = ReferenceDateOf(ReferenceDayNumber(year, month, day));
        const bool real = back.month == month;  // 31 April counts on into May
        ASSERT_EQ(DateIsValid(date), real) << day << "." << month << "." << year;
        if (real) {
          ASSERT_EQ(DayNumberOf(date), ReferenceDayNumber(year, month, day));
        }
      }
    }
  }
}
