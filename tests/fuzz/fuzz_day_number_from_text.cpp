// Any picture and date text (split at the first newline), any start year and month: the
// result is NoDate or a valid day, and that day is the date that was read. The check counts the
// day back to a calendar date by an algorithm of its own (days from civil, in reverse), not by
// the code under test.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "support/date_picture.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

struct Civil {
  int year, month, day;
};

// The calendar date of a day counted from 1 January 1900, through days since 1 March 0000
// in 400-year eras of 146,097 days.
Civil CivilFromDayNumber(int day_number) {
  const int z = day_number + 693901;  // 1 January 1900 is day 693,901 from 1 March 0000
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

Text255 TextOf(const std::uint8_t* chars, std::size_t count) {
  return MakeCountedString<255>(chars, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  SetStartDate(static_cast<std::uint16_t>(data[0] | (data[1] << 8)), data[2]);
  data += 3;
  size -= 3;
  const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
  const std::size_t picture_size = split ? static_cast<std::size_t>(split - data) : size / 2;
  const Text255 picture = TextOf(data, picture_size);
  const std::size_t text_start = split ? picture_size + 1 : picture_size;
  const Text255 text = TextOf(data + text_start, size - text_start);

  const DayNumber result = DayNumberFromText(picture, text);
  Require(result <= 65378 || result == NoDate);
  std::int16_t day = 0, month = 0, year = 0;
  const bool valid = ReadDateByPicture(picture, text, day, month, year);
  Require(valid == (result != NoDate));
  // The date reader finds the three fields in one pass; each must be what reading that field
  // alone gives.
  const PictureText cut_picture = CutText<20>(picture), cut_text = CutText<20>(text);
  std::int16_t alone = 0;
  ReadPictureField(cut_picture, cut_text, 'd', alone, -1, 1);
  Require(alone == day);
  ReadPictureField(cut_picture, cut_text, 'm', alone, -1, static_cast<std::int16_t>(StartMonth()));
  Require(alone == month);
  ReadPictureField(cut_picture, cut_text, 'y', alone, -1, static_cast<std::int16_t>(StartYear()));
  Require(alone == year);
  if (!valid) return 0;
  Require(DayNumberOf(day, month, year) == result);
  const int full_year = (year >= 0 && year < 100) ? 1900 + year : year;
  const Civil civil = CivilFromDayNumber(result);
  Require(civil.year == full_year && civil.month == month && civil.day == day);
  return 0;
}
