// Reading a date out of a text by a picture.
//
// A picture is laid over the date text position by position. Runs of the letters m, d and y
// (in either case) mark where the month, the day and the year stand; every other character of
// the picture only holds a place, and the date text's characters there are never looked at.
// Only the first 20 characters of a picture and of a date text are ever used.
#pragma once

#include <cstdint>

#include "base/counted_string.h"
#include "support/calendar.h"

// A picture or date text as the reading routines see it: cut to its first 20 characters.
using PictureText = CountedString<20>;

// Reads the date as it stands (a two-digit year stays two-digit); true when it is a valid
// date. Missing fields take the first day of the start month and year. Each field is set from
// the first run of its letter in the picture: the default when the letter is absent or the two
// texts differ in length, -1 when the characters under the run do not read as a number,
// otherwise their number's low 16 bits. The texts are already cut to 20 characters.
bool ReadDateByPicture(const PictureText& picture, const PictureText& date_text, CivilDate& date);

// The DayNumber of the date that `date_text` gives by `picture`, or NoDate. The texts are
// already cut to 20 characters.
DayNumber DayNumberFromText(const PictureText& picture, const PictureText& date_text);

// Takes the current year and month from the system clock, once at start. They stand in for a
// month or year that a date text does not give, for the whole run.
void CaptureStartDate();

// The year and month taken at start, and the one way to set them other than from the clock
// (for tests, and for tools that convert as of a given month).
std::uint16_t StartYear();
std::uint8_t StartMonth();
void SetStartDate(std::uint16_t year, std::uint8_t month);

// The StartYear for a year in full from the clock. A year outside 1900 to 2078 becomes 1899 or
// 2079, which stay outside the calendar's range, so that every date that falls back on the
// start year is no date: kept as it is, a year from 1 to 99 would be taken as a two-digit year
// of the 1900s, and a year past 65,535 would wrap into the range.
std::uint16_t StartYearOfClock(std::int64_t year);

// What a date text of another length than its picture gives: day 1 of the start month and
// year, or NoDate when they are no date.
DayNumber StartMonthDayNumber();
