// Any picture and date text (split at the first newline), any start year and month: the
// result is NoDate or a valid day, and that day is the date that was read. The check counts the
// day back to a calendar date by an algorithm of its own (tests/reference_calendar.h), not by
// the code under test.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "../reference_calendar.h"
#include "support/date_picture.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// The reading routines take texts already cut to their first 20 characters.
PictureText TextOf(const std::uint8_t* chars, std::size_t count) {
  return MakeCountedString<20>(chars, count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  SetStartDate(static_cast<std::uint16_t>(data[0] | (data[1] << 8)), data[2]);
  data += 3;
  size -= 3;
  const std::uint8_t* split = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
  const std::size_t picture_size = split ? static_cast<std::size_t>(split - data) : size / 2;
  const PictureText picture = TextOf(data, picture_size);
  const std::size_t text_start = split ? picture_size + 1 : picture_size;
  const PictureText text = TextOf(data + text_start, size - text_start);

  const DayNumber result = DayNumberFromText(picture, text);
  Require(result <= 65378 || result == NoDate);
  CivilDate read;
  const bool valid = ReadDateByPicture(picture, text, read);
  Require(valid == (result != NoDate));
  if (!valid) return 0;
  Require(DayNumberOf(read) == result);
  const int full_year = (read.year >= 0 && read.year < 100) ? 1900 + read.year : read.year;
  const ReferenceDate reference = ReferenceDateOf(result);
  Require(reference.year == full_year && reference.month == read.month &&
          reference.day == read.day);
  return 0;
}
