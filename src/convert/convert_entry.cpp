#include "convert/convert_entry.h"

#include "support/date_picture.h"
#include "support/text.h"

PictureText DatePicture(std::uint8_t separator) {
  const std::uint8_t picture[8] = {'m', 'm', separator, 'd', 'd', separator, 'y', 'y'};
  return MakeCountedString<20>(picture, sizeof picture);
}

namespace {

// m, d or y in either case: a letter of the picture.
bool IsPictureLetter(std::uint8_t c) {
  const std::uint8_t lower = c | 0x20;
  return lower == 'm' || lower == 'd' || lower == 'y';
}

bool IsDigit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

// A field of two characters that are not both digits (blanks, signs, a dollar sign), read as
// the general reader reads it. Rare, so kept out of line, away from the usual entry's path.
[[gnu::noinline]] std::int16_t ReadUnusualTwoPlaceField(const std::uint8_t* chars) {
  std::int16_t value = 0;
  ReadFieldChars(chars, 2, value, -1);
  return value;
}

// A field of two characters: two digits in the usual entry, read here in line; any other pair
// by the general reader.
std::int16_t ReadTwoPlaceField(const std::uint8_t* chars) {
  if (IsDigit(chars[0]) && IsDigit(chars[1]))
    return static_cast<std::int16_t>((chars[0] - '0') * 10 + (chars[1] - '0'));
  return ReadUnusualTwoPlaceField(chars);
}

// The day numbers of the first of each month of each year a two-digit year can name, 1900 to
// 1999, made at compile time by DayNumberOf itself; month 13 is the first of the next January,
// so that a month's days are those below its successor's first.
struct MonthsOf1900s {
  DayNumber first[100][14];
};
constexpr MonthsOf1900s kMonthsOf1900s = [] {
  MonthsOf1900s months{};
  for (int year = 0; year < 100; ++year) {
    for (int month = 1; month <= 12; ++month) {
      months.first[year][month] = DayNumberOf(CivilDate{.year = static_cast<std::int16_t>(year),
                                                        .month = static_cast<std::int16_t>(month),
                                                        .day = 1});
    }
    months.first[year][13] = DayNumberOf(
        CivilDate{.year = static_cast<std::int16_t>(1901 + year), .month = 1, .day = 1});
  }
  return months;
}();

// The usual date, six digits: DayNumberOf of a two-digit day, month and year, from the table.
DayNumber DayNumberOfDigits(int day, int month, int year) {
  if (month < 1 || month > 12 || day < 1) return NoDate;
  const unsigned number = kMonthsOf1900s.first[year][month] + static_cast<unsigned>(day) - 1u;
  return number < kMonthsOf1900s.first[year][month + 1] ? static_cast<DayNumber>(number) : NoDate;
}

int TwoDigits(const std::uint8_t* chars) {
  return (chars[0] - '0') * 10 + (chars[1] - '0');
}

// What DayNumberFromText(DatePicture(separator), DateText70(e)) gives, with the picture's
// fields at the places the entry's picture always puts them.
DayNumber EntryDate(const PhoneEntry4x& e) {
  // A date text not as long as the picture is not read: every field takes its default.
  if (DateLength70(e) != 8) return StartMonthDayNumber();
  // A separator that is one of the picture's letters lengthens or starts a field's run (mmM,
  // dDDd or the y of mmy) and stands in the text under it, where no number has a letter m, d
  // or y: the field reads as -1, and the date is no date.
  const std::uint8_t separator = DateSeparator73(e);
  if (IsPictureLetter(separator)) return NoDate;
  // Otherwise the runs are the text's places 1-2, 4-5 and 7-8.
  const std::uint8_t* const chars = DateChars71(e);
  if (IsDigit(chars[0]) && IsDigit(chars[1]) && IsDigit(chars[3]) && IsDigit(chars[4]) &&
      IsDigit(chars[6]) && IsDigit(chars[7]))
    return DayNumberOfDigits(TwoDigits(chars + 3), TwoDigits(chars), TwoDigits(chars + 6));
  return DayNumberOf(CivilDate{.year = ReadTwoPlaceField(chars + 6),
                               .month = ReadTwoPlaceField(chars),
                               .day = ReadTwoPlaceField(chars + 3)});
}

}  // namespace

void ConvertEntry(const PhoneEntry4x& old_entry, PhoneEntry42& new_entry) {
  // Text0 and Text87 are cut to 27 and 14 characters, then stripped of blanks: leading blanks
  // count toward the characters taken, and a blank that the cut brings to the end is stripped.
  // Text30 and Text57 keep at most 19 and 12 characters, blanks and all. The moves do what
  // SetText0(new_entry, StripBlanks(Text0(old_entry))) and its like do, in fixed-size blocks.
  MoveStrippedEntryText<0, 27>(old_entry.bytes, new_entry.bytes);
  MoveEntryText<30, 19>(old_entry.bytes, new_entry.bytes);
  MoveEntryText<57, 12>(old_entry.bytes, new_entry.bytes);
  MoveStrippedEntryText<87, 14>(old_entry.bytes, new_entry.bytes);

  SetLong111(new_entry, Word50(old_entry));
  SetWord52(new_entry, Word52(old_entry));
  SetWord54(new_entry, Word54(old_entry));
  SetWord107(new_entry, Word107(old_entry));
  SetByte85(new_entry, Byte85(old_entry));
  SetByte86(new_entry, Byte86(old_entry));

  // Set for every code, 0 included, so that every entry sets the same bytes.
  static constexpr std::uint8_t kLetterOfCode[3] = {'N', 'E', 'O'};
  SetLetter56(new_entry, Code56(old_entry) < 3 ? kLetterOfCode[Code56(old_entry)] : 0);

  // Each entry's date is read by a picture built from its own separator, so 12/25/89,
  // 12-25-89 and 12 25 89 all read; a date text not 8 long takes day 1 of the start month.
  SetDate70(new_entry, EntryDate(old_entry));

  SetLong79(new_entry, Long79(old_entry));
  SetByte104(new_entry, 0);
  SetByte106(new_entry, 0);
}
