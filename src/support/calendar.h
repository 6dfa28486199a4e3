// Calendar arithmetic on the dates from 1 January 1900 to 31 December 2078.
//
// Day, month and year values are signed 16-bit throughout, as the phone file's date fields
// were; a year given in two digits (0 to 99) means 1900 to 1999.
#pragma once

#include <cstdint>

// Days since 1 January 1900 (day 0). 31 December 2078 is 65378, the last valid day; NoDate
// marks no valid date. Dates from 19 September 1989 on are 32768 and above, so a DayNumber is
// unsigned wherever it is held or compared.
using DayNumber = std::uint16_t;
inline constexpr DayNumber NoDate = 0xFFFF;

// Two-digit years are taken as this year plus the two digits (and a century later if that
// fell below it, which at 1900 never happens).
inline constexpr std::int16_t CenturyPivot = 1900;

bool YearIsLeap(std::int16_t year);

// Days in the month of that year, 0 for a month outside 1 to 12. Takes two-digit years.
std::int16_t MonthLength(std::int16_t month, std::int16_t year);

// True for a real date from 1 January 1900 to 31 December 2078. Takes two-digit years.
bool DateIsValid(std::int16_t day, std::int16_t month, std::int16_t year);

// The DayNumber of the date, or NoDate when it is not valid. Takes two-digit years.
DayNumber DayNumberOf(std::int16_t day, std::int16_t month, std::int16_t year);

// DayNumberOf of a date already found valid by DateIsValid, which is not tested again.
DayNumber DayNumberOfValidDate(std::int16_t day, std::int16_t month, std::int16_t year);

// The day, month and year (in four digits) of a DayNumber, counted back the way DayNumberOf
// counts forward. False for NoDate and for the numbers past 31 December 2078.
bool DateOfDayNumber(DayNumber day_number, std::int16_t& day, std::int16_t& month,
                     std::int16_t& year);
